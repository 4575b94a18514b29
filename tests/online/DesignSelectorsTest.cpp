// The design variants: the blue one shows unless a design type says otherwise; a type outside
// the two leaves the picture and blanks the label.

#include "support/FrameFixture.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "online/DesignSelectors.h"
#include "online/FirebaseManager.h"

namespace {

class DesignSelectorsTest : public testing_support::FrameFixture {
protected:
    struct Made {
        engine::Image* image;
        engine::Text* label;
    };
    Made Make()
    {
        auto& object = World().CreateObject("Variant");
        auto& image = object.AddComponent<engine::Image>();
        image.SetSprite(engine::SpritePtr {});
        auto& pictures = object.AddComponent<SpriteSelector>();
        pictures.sprites = { "ui/lobby_background", "ui/logo" };
        auto& labelObject = World().CreateObject("Label");
        auto& label = labelObject.AddComponent<engine::Text>();
        label.SetText("before");
        label.style.size = 30;
        auto& texts = labelObject.AddComponent<TextSelector>();
        texts.textSettings = { TextSettings { "BLACK", 20, { 0, 0, 0, 1 } }, TextSettings { "", 26, { 0, 0, 1, 1 } } };
        return { &image, &label };
    }
};

} // namespace

TEST_F(DesignSelectorsTest, TheBlueVariantShowsAndAnEmptyTextKeepsTheLabelsOwn)
{
    World().CreateObject("Services").AddComponent<FirebaseManager>();
    auto const made = Make();
    StepFrames(1);
    ASSERT_TRUE(made.image->sprite);
    EXPECT_EQ(made.image->sprite->name, "ui/logo");
    EXPECT_EQ(made.label->String(), "before");
    EXPECT_EQ(made.label->style.size, 26);
    EXPECT_EQ(made.label->style.top.b, 1);
}

TEST_F(DesignSelectorsTest, ADesignTypeOutsideTheTwoLeavesThePictureAndBlanksTheLabel)
{
    World().CreateObject("Services").AddComponent<FirebaseManager>().designType = static_cast<DesignType>(5);
    auto const made = Make();
    StepFrames(1);
    EXPECT_FALSE(made.image->sprite);
    EXPECT_EQ(made.label->style.size, 0);
    EXPECT_EQ(made.label->style.top.a, 0);
}
