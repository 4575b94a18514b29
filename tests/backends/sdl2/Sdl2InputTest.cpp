#include "backends/sdl2/Sdl2Input.h"

#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace sdl2_tests {
namespace {

SDL_Event Button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = button;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event KeyEvent(Uint32 type, SDL_Keycode key, bool repeat = false)
{
    SDL_Event event {};
    event.type = type;
    event.key.keysym.sym = key;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

TEST(Sdl2InputTest, LeftButtonBecomesAPointerPressWithYFlipped)
{
    engine::World world;
    // SDL reports logical pixels from the top; the engine counts up from the bottom.
    EXPECT_TRUE(backends::ForwardInputEvent(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 20), world.GetInput(), world.LogicalSize()));
    world.Step(1.0 / 60);
    EXPECT_TRUE(world.GetInput().GetMouseButtonDown());
    EXPECT_EQ(world.GetInput().MousePosition(), (engine::Vec2 { 100.5f, 699.5f }));

    backends::ForwardInputEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 5), world.GetInput(), world.LogicalSize());
    world.Step(1.0 / 60);
    EXPECT_TRUE(world.GetInput().GetMouseButton()); // the right button changes nothing
    EXPECT_FALSE(world.GetInput().GetMouseButtonUp());

    backends::ForwardInputEvent(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1279, 719), world.GetInput(), world.LogicalSize());
    world.Step(1.0 / 60);
    EXPECT_TRUE(world.GetInput().GetMouseButtonUp());
    EXPECT_EQ(world.GetInput().MousePosition(), (engine::Vec2 { 1279.5f, 0.5f }));
}

TEST(Sdl2InputTest, KeysArriveOnceWithoutAutoRepeatAndEscapeIsTheBackKey)
{
    engine::World world;
    int escapes = 0;
    auto subscription = world.GetInput().keyPressed.Subscribe([&](engine::Key key) { escapes += key == engine::Key::Escape ? 1 : 0; });
    auto& input = world.GetInput();
    backends::ForwardInputEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE), input, world.LogicalSize());
    backends::ForwardInputEvent(KeyEvent(SDL_KEYDOWN, SDLK_ESCAPE, true), input, world.LogicalSize());
    world.Step(1.0 / 60);
    EXPECT_TRUE(input.GetKeyDown(engine::Key::Escape));
    EXPECT_EQ(escapes, 1);

    backends::ForwardInputEvent(KeyEvent(SDL_KEYUP, SDLK_ESCAPE), input, world.LogicalSize());
    backends::ForwardInputEvent(KeyEvent(SDL_KEYDOWN, SDLK_AC_BACK), input, world.LogicalSize());
    world.Step(1.0 / 60);
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(backends::KeyFromSdl(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER), engine::Key::Enter);
    EXPECT_EQ(backends::KeyFromSdl(SDLK_q, SDL_SCANCODE_Q), engine::Key::Unknown);
}

TEST(Sdl2InputTest, OtherEventsAreNotInput)
{
    engine::World world;
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    EXPECT_FALSE(backends::ForwardInputEvent(event, world.GetInput(), world.LogicalSize()));
}

} // namespace
} // namespace sdl2_tests
