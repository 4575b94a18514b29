#pragma once

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"
#include "slots/engine/CSCell.h"
#include "slots/engine/CSSymbolData.h"
#include "shared/CSSymbolType.h"

#include <array>
#include <map>
#include <memory>
#include <string>

class CSPayline;
class CSSymbolTemplate;

namespace engine {
class Image;
}

// One symbol cell on a reel: which kind it shows and where it sits in the grid. Lives with its
// reel. Showing SymbolNone hides the picture but keeps reporting the previous type.
class CSSymbol : public engine::Component {
public:
    std::shared_ptr<CSSymbolTemplate> symbolTemplate;
    const CSSymbolData* curr = nullptr;
    std::map<CSSymbolType, const CSSymbolData*> dictionaryData;
    CSSymbolType type = CSSymbolType::SymbolNone;
    CSCell cell;
    // The expanding wild covering this cell while the reel is all wild.
    engine::Handle<CSSymbol> replacement;
    bool isRandomConfigReceived = false;
    std::string EAP;

    void StartWith(CSSymbolType symbolType, CSCell symbolCell, engine::Vec3 position);
    void SetType(CSSymbolType t);
    // The pay rule of the current kind; an empty rule when the kind has no data.
    const CSRule& Rule() const;
    std::string GetIconForSymbolType(CSSymbolType t) const;
    engine::Image* Picture() const;

    // The presentation of a winning run.
    virtual void AddParticle(const CSPayline& payline, float mult);
    virtual void DestroyParticle();
    virtual void StartAnimation(const CSPayline& payline, float multiplier);
    virtual void StopAnimation();

    engine::TaskId animationId() const { return _animationId; }

protected:
    void Awake() override;
    void OnDestroy() override;

    engine::TaskId _animationId;
    engine::Handle<engine::GameObject> _particle;

private:
    // Each kind's picture once looked up (a rolling reel changes kinds many times a second),
    // kept with the data it came from so that new data looks it up again.
    struct KnownSprite {
        const CSSymbolData* data = nullptr;
        engine::SpritePtr sprite;
    };
    std::array<KnownSprite, kSymbolTypeCount> _sprites {};
};
