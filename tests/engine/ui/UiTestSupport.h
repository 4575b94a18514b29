#pragma once

#include "engine/render/DrawList.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "support/FrameFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace ui_test {

// A frame fixture with a full-screen canvas and the draw list of the last Render.
class UiFixture : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        canvas = &World().CreateObject("Canvas");
        canvas->Rect().Stretch();
    }

    engine::DrawList const& Render()
    {
        World().Render(list);
        return list;
    }

    // Commands drawn by one component, in order.
    std::vector<engine::DrawCommand const*> CommandsOf(engine::Object const& source)
    {
        Render();
        std::vector<engine::DrawCommand const*> found;
        for (auto const& command : list.commands)
            if (command.source == source.Id())
                found.push_back(&command);
        return found;
    }

    engine::SpritePtr AddSprite(std::string name, engine::Vec2 size, std::array<float, 4> border = {})
    {
        engine::Sprite sprite;
        sprite.name = name;
        sprite.size = size;
        for (size_t i = 0; i < 4; ++i)
            sprite.border[i] = border[i];
        World().Sprites().Add(sprite);
        return World().Sprites().Get(name);
    }

    engine::GameObject* canvas = nullptr;
    engine::DrawList list;
};

inline void ExpectNear(engine::Vec2 actual, engine::Vec2 expected, float tolerance = 1e-3f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

inline void ExpectNear(engine::Rect actual, engine::Rect expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

// Area covered by a command's triangles (each counted unsigned).
inline float TriangleArea(engine::DrawList const& list, engine::DrawCommand const& command)
{
    float area = 0;
    for (uint32_t i = 0; i + 2 < command.vertexCount; i += 3) {
        auto const& a = list.vertices[command.firstVertex + i].position;
        auto const& b = list.vertices[command.firstVertex + i + 1].position;
        auto const& c = list.vertices[command.firstVertex + i + 2].position;
        area += 0.5f * std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    return area;
}

} // namespace ui_test
