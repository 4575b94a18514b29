#include "SoundFixture.h"

#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "social/CSButtonTap.h"
#include "social/CSToggleTap.h"

#include <gtest/gtest.h>

namespace {

using TapTest = SoundFixture;

TEST_F(TapTest, ButtonsAndTogglesWithTheTapComponentPlayTheTapOnEveryPress)
{
    engine::Button* button = nullptr;
    engine::Toggle* toggle = nullptr;
    engine::Button* plain = nullptr;
    engine::Template screen { "Screen", [&](engine::GameObject& root) {
                                 root.Rect().Stretch();
                                 auto& b = Node(&root, "Button", { -300, 0 }, { 100, 60 });
                                 b.AddComponent<engine::Image>();
                                 button = &b.AddComponent<engine::Button>();
                                 b.AddComponent<CSButtonTap>();
                                 auto& t = Node(&root, "Toggle", { 0, 0 }, { 100, 60 });
                                 t.AddComponent<engine::Image>();
                                 toggle = &t.AddComponent<engine::Toggle>();
                                 t.AddComponent<CSToggleTap>();
                                 auto& p = Node(&root, "Plain", { 300, 0 }, { 100, 60 });
                                 p.AddComponent<engine::Image>();
                                 plain = &p.AddComponent<engine::Button>();
                             } };
    World().Instantiate(screen);
    StepFrames(1);

    Tap(button->Owner());
    Tap(button->Owner());
    EXPECT_EQ(Plays("move"), 2u);
    Tap(toggle->Owner());
    Tap(toggle->Owner());
    EXPECT_EQ(Plays("move"), 4u) << "on and off both tap";
    Tap(plain->Owner());
    EXPECT_EQ(Plays("move"), 4u) << "a button without the component is silent";

    settings->SetSound(false);
    Tap(button->Owner());
    EXPECT_EQ(Plays("move"), 4u);
}

} // namespace
