#include "alerts/CSAnimator.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Image.h"
#include "support/FrameFixture.h"

#include <gtest/gtest.h>

namespace {

class CSAnimatorTest : public testing_support::FrameFixture {
protected:
    CSAnimatorWithBG& Make()
    {
        CSAnimatorWithBG* made = nullptr;
        World().Instantiate(engine::Template {
            "Coins", [&made](engine::GameObject& root) {
                auto& animator = root.AddComponent<CSAnimatorWithBG>();
                auto& picture = root.CreateChild("Picture").AddComponent<engine::Image>();
                picture.SetEnabled(false);
                auto& background = root.CreateChild("Background").AddComponent<engine::Image>();
                background.SetEnabled(false);
                animator.image = engine::Handle<engine::Image>(&picture);
                animator.BG = engine::Handle<engine::Image>(&background);
                animator.animationData.frames = { "ui/particle_spark", "ui/particle_star", "ui/particle_coin", "ui/icon_coin" };
                animator.animationData.duration = 1;
                made = &animator;
            } });
        StepFrames(1);
        return *made;
    }
    static std::string Frame(CSAnimator& animator)
    {
        auto const& sprite = animator.image->sprite;
        return sprite ? sprite->name : std::string();
    }
};

} // namespace

TEST_F(CSAnimatorTest, AppearsForwardsWithItsBackgroundAndGoesBackwards)
{
    auto& animator = Make();
    animator.SetAppear(true);
    EXPECT_TRUE(animator.image->Enabled());
    EXPECT_TRUE(animator.BG->Enabled());
    Step(0.1);
    EXPECT_EQ(Frame(animator), "ui/particle_spark");
    Step(1.0);
    EXPECT_EQ(Frame(animator), "ui/icon_coin"); // the last frame at the end
    animator.SetAppear(false);
    EXPECT_TRUE(LogContains("Remove animation"));
    EXPECT_FALSE(animator.BG->Enabled());
    Step(0.1);
    EXPECT_EQ(Frame(animator), "ui/particle_coin"); // backwards from the end
    Step(1.0);
    EXPECT_EQ(Frame(animator), "ui/particle_spark");
}

TEST_F(CSAnimatorTest, ASecondAppearCancelsTheRunningAnimationAndDestructionEndsIt)
{
    auto& animator = Make();
    animator.SetAppear(true);
    Step(0.5);
    auto const first = animator.animationId();
    animator.SetAppear(true);
    EXPECT_FALSE(World().Tweens().IsActive(first));
    auto const second = animator.animationId();
    EXPECT_TRUE(World().Tweens().IsActive(second));
    World().Destroy(&animator.Owner());
    StepFrames(2);
    EXPECT_FALSE(World().Tweens().IsActive(second));
}
