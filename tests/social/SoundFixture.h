#pragma once

#include "engine/audio/AudioSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "player/CSGameSettings.h"
#include "social/CSSoundManager.h"
#include "support/FrameFixture.h"
#include "shared/CSTime.h"

#include <fstream>
#include <string>

// A headless world with the two services the settings rest on: the player record and the
// sound service, over a small manifest of its own. Audio() records what would be heard.
class SoundFixture : public testing_support::FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        CSTime::SetVirtualNow(DateTime::FromParts(2026, 6, 1, 12, 0, 0));
        std::ofstream(DataDir() / "manifest.json") << R"({"sounds": {
            "move": { "file": "move.wav", "seconds": 0.1 },
            "spin_start": { "file": "spin_start.wav", "seconds": 0.4 },
            "reel_spin": { "file": "reel_spin.wav", "seconds": 1 },
            "Win_1": { "file": "Win_1.wav", "seconds": 1.5 },
            "music/lobby": { "file": "lobby.ogg", "seconds": 30, "music": true },
            "music/egypt": { "file": "egypt.ogg", "seconds": 30, "music": true } }})";
        StartServices();
    }

    // The start of a run: the record loads, the sound service makes its sources.
    void StartServices()
    {
        ASSERT_TRUE(World().Sprites().LoadManifest(DataDir()).IsOk());
        auto& services = World().CreateObject("Services");
        settings = &services.AddComponent<CSGameSettings>();
        sound = &services.AddComponent<CSSoundManager>();
        sound->sounds = {
            { "move", false, 0.8f, {} },
            { "spin_start", false, 1, {} },
            { "reel_spin", true, 0.7f, {} },
            { "Win_1", false, 1, {} },
            { "music/lobby", true, 0.6f, {} },
            { "music/egypt", true, 0.6f, {} },
        };
        StepFrames(1);
        Audio().ClearCalls();
    }

    // A restart of the game: a new world, the same data directory and the same time of day.
    void Restart()
    {
        auto const now = CSTime::Now();
        RestartWorld();
        CSTime::SetVirtualNow(now);
        StartServices();
    }

    size_t Plays(std::string const& clip) const { return const_cast<SoundFixture*>(this)->Audio().CountOf("play", clip); }
    size_t Count(std::string const& op, std::string const& clip) const
    {
        return const_cast<SoundFixture*>(this)->Audio().CountOf(op, clip);
    }
    bool Sounding(std::string const& clip)
    {
        for (auto const& name : Audio().Playing())
            if (name == clip)
                return true;
        return false;
    }
    float Master() { return Audio().MasterVolume(); }

    // A screen object at a position (from the screen centre) and size, under parent or a
    // new screen-sized root.
    engine::GameObject& Node(engine::GameObject* parent, std::string name, engine::Vec2 position, engine::Vec2 size)
    {
        engine::GameObject* object = nullptr;
        if (parent) {
            object = &parent->CreateChild(std::move(name));
        } else {
            object = &World().CreateObject(std::move(name));
        }
        auto& rect = object->Rect();
        rect.anchorMin = rect.anchorMax = rect.pivot = { 0.5f, 0.5f };
        rect.sizeDelta = size;
        rect.anchoredPosition = position;
        return *object;
    }
    engine::GameObject& Screen(std::string name, int sortingOrder = 0)
    {
        auto& root = World().CreateObject(std::move(name));
        root.Rect().Stretch();
        root.SetSortingOrder(sortingOrder);
        return root;
    }

    CSGameSettings* settings = nullptr;
    CSSoundManager* sound = nullptr;
};
