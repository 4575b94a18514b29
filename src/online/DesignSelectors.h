#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

#include <array>
#include <string>

// The design variants' pictures and label settings: each reads the remote configuration's
// design type once, when it starts. A type other than black (0) or blue (1) leaves the picture
// as it is and gives the label an empty setting (no size, transparent).
class SpriteSelector final : public engine::Component {
public:
    std::array<std::string, 2> sprites;

protected:
    void Start() override;
};

struct TextSettings {
    std::string text;
    float size = 0;
    engine::Color color { 0, 0, 0, 0 };
};

class TextSelector final : public engine::Component {
public:
    std::array<TextSettings, 2> textSettings;

protected:
    void Start() override;
};
