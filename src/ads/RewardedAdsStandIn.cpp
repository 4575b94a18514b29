/*
 * Plays a timed placeholder in place of a rewarded advertisement and runs the caller's callback if
 * it was watched to the end. ShowAds stores the callback and end time, Build creates the overlay,
 * Update drives the countdown, and Close removes the overlay and decides on the reward. Both the
 * close and the skip button lead to Close, which tells them apart only by whether the countdown
 * had ended. Time is unscaled throughout, so a paused or slowed game does not hold up the
 * advertisement.
 */
#include "ads/RewardedAdsStandIn.h"

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kSortingOrder = 1000; // over every screen and window

// Creates a child anchored and pivoted at its parent's centre, so positions in Build are offsets
// from the middle of the screen.
engine::GameObject& Placed(engine::GameObject& parent, std::string name, engine::Vec2 position, engine::Vec2 size)
{
    auto& object = parent.CreateChild(std::move(name));
    auto& rect = object.Rect();
    rect.anchorMin = rect.anchorMax = { 0.5f, 0.5f };
    rect.pivot = { 0.5f, 0.5f };
    rect.sizeDelta = size;
    rect.anchoredPosition = position;
    return object;
}

// Pictures ignore presses by default; one that serves as a button must turn raycastTarget on
// again.
engine::Image& Picture(engine::GameObject& parent, std::string name, std::string const& sprite, engine::Vec2 position, engine::Vec2 size)
{
    auto& image = Placed(parent, std::move(name), position, size).AddComponent<engine::Image>();
    image.SetSprite(parent.GetWorld().Sprites().Get(sprite));
    if (image.sprite && image.sprite->IsSliced())
        image.type = engine::ImageType::Sliced;
    image.raycastTarget = false;
    return image;
}

// Text wraps and shrinks to stay inside the given size, so fontSize is an upper limit. Like
// pictures, labels ignore presses unless told otherwise.
engine::Text& Label(engine::GameObject& parent, std::string name, std::string text, engine::Vec2 position, engine::Vec2 size,
    float fontSize, char const* preset, char const* font = "bold")
{
    auto& label = Placed(parent, std::move(name), position, size).AddComponent<engine::Text>();
    label.style.font = font;
    label.style.size = fontSize;
    label.style.autoShrink = true;
    label.style.wrap = true;
    label.SetGradientPreset(preset);
    label.SetText(std::move(text));
    label.raycastTarget = false;
    return label;
}

} // namespace

void RewardedAdsStandIn::Awake()
{
    // An instance that fails to claim the role stays inactive: it neither installs itself as the
    // service nor cleans up in OnDestroy.
    if (!ClaimInstance(this))
        return;
    _claimed = true;
    IRewardedAds::Current() = this;
}

void RewardedAdsStandIn::OnDestroy()
{
    if (!_claimed)
        return;
    // Clears the slot only if it still points here, so a service installed since then is kept.
    if (IRewardedAds::Current() == this)
        IRewardedAds::Current() = nullptr;
    // The panel is a separate object that survives scene changes, so it would remain on screen if
    // it were not destroyed here.
    if (auto* panel = _panel.Get())
        GetWorld().Destroy(panel);
}

double RewardedAdsStandIn::SecondsLeft() const
{
    if (!IsShowing())
        return 0;
    return std::max(0.0, _endsAt - GetWorld().GetTime().unscaledTime);
}

void RewardedAdsStandIn::ShowAds(CSAdReason reason, std::function<void()> onWatched)
{
    // The second request's callback is dropped with it, and the running advertisement keeps its
    // own.
    if (IsShowing()) {
        LOG_WARNING("An advertisement is on screen already; the ", AdReasonName(reason), " request is dropped");
        return;
    }
    LOG_INFO("Rewarded advertisement (", AdReasonName(reason), "): the placeholder plays for ", length, " s");
    // The callback, flag and end time must be set before Build, which calls Update at its end and
    // so reads them at once.
    _onWatched = std::move(onWatched);
    _ended = false;
    _endsAt = GetWorld().GetTime().unscaledTime + length;
    Build();
}

void RewardedAdsStandIn::Build()
{
    auto& world = GetWorld();
    auto& root = world.CreateObject("Advertisement");
    // Keeps the overlay alive if the scene changes while the advertisement plays.
    world.DontDestroyOnLoad(root);
    root.SetSortingOrder(kSortingOrder);
    root.Rect().Stretch();
    // The backdrop takes every press: nothing under the advertisement can be touched.
    auto& shade = root.AddComponent<engine::Image>();
    shade.color = engine::Color::Rgb(0x020108, 0.94f);
    shade.raycastTarget = true;
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.alpha = 0;
    world.Tweens().Fade(group, 1, 0.25f).SetIgnoreTimeScale();

    // The placeholder "video": the themed advertisement panel with a gentle pulse.
    auto& screen = Picture(root, "Screen", "ui/ad_panel", { 0, 20 }, { 800, 450 });
    world.Tweens()
        .Scale(screen.Owner(), 1.015f, 1.4f)
        .SetEase(engine::Ease::InOutSine)
        .SetLoops(-1, engine::LoopType::Yoyo)
        .SetIgnoreTimeScale();
    auto& glow = Picture(root, "Glow", "ui/glow", { 0, 20 }, { 1100, 640 });
    glow.color = engine::Color::Rgb(0x6080FF, 0.18f);
    // Created after the screen but moved to the front of the sibling list, which puts the glow
    // behind the panel.
    glow.Owner().SetAsFirstSibling();

    // The countdown in the panel's corner: a ring running out and the seconds left.
    auto& ring = Picture(root, "Ring", "ui/glow", { 330, 200 }, { 84, 84 });
    ring.color = engine::Color::Rgb(0xFFD24A, 0.9f);
    // The fill amount is the share of time left, set by Update; 1 is the full circle.
    ring.type = engine::ImageType::Filled;
    ring.fillMethod = engine::FillMethod::Radial360;
    ring.fillAmount = 1;
    _ring = engine::Handle<engine::Image>(&ring);
    auto& countdown = Label(root, "Countdown", "", { 330, 200 }, { 80, 60 }, 40, "White");
    _countdown = engine::Handle<engine::Text>(&countdown);
    auto& message = Label(root, "Message", "Watch to the end to double your reward", { 0, -240 }, { 760, 44 }, 28, "Gold");
    _message = engine::Handle<engine::Text>(&message);

    auto& close = Picture(root, "Close", "ui/button_close", { 396, 232 }, { 72, 72 });
    close.raycastTarget = true;
    auto& button = close.Owner().AddComponent<engine::Button>();
    button.scaleOnPress = true;
    // The buttons hold a handle instead of a plain pointer, so a press after this component is
    // gone finds nothing and does nothing.
    engine::Handle<RewardedAdsStandIn> self(this);
    button.onClick.SubscribeForever(
        [self] {
            if (auto* ads = self.Get())
                ads->Close();
        },
        &button);
    // Hidden until the countdown ends; Update then shows it and hides the skip button.
    close.Owner().SetActive(false);

    // Leaving before the end is allowed, and earns nothing.
    auto& skip = Label(root, "Skip", "SKIP (NO REWARD)", { 0, -295 }, { 300, 40 }, 22, "Silver");
    skip.raycastTarget = true;
    auto& skipButton = skip.Owner().AddComponent<engine::Button>();
    skipButton.onClick.SubscribeForever(
        [self] {
            if (auto* ads = self.Get())
                ads->Close();
        },
        &skipButton);
    _skipButton = engine::Handle<engine::GameObject>(&skip.Owner());

    _panel = engine::Handle<engine::GameObject>(&root);
    _closeButton = engine::Handle<engine::GameObject>(&close.Owner());
    // Fills in the countdown at once, so it is not blank until the next frame. It comes after the
    // handles are stored because Update works through them.
    Update();
}

void RewardedAdsStandIn::Update()
{
    if (!IsShowing())
        return;
    double const left = SecondsLeft();
    // With 4 of 10 seconds left the ring is 0.4 full. The test on length avoids a division by
    // zero.
    if (auto* ring = _ring.Get())
        ring->fillAmount = length > 0 ? static_cast<float>(left / length) : 0;
    // The _ended flag lets this run only once; without it the close button would restart its
    // pop-in each frame.
    if (!_ended && left <= 0) {
        _ended = true;
        if (auto* close = _closeButton.Get()) {
            close->SetActive(true);
            close->Rect().localScale = { 0.3f, 0.3f };
            GetWorld().Tweens().Scale(*close, 1.0f, 0.3f).SetEase(engine::Ease::OutBack).SetIgnoreTimeScale();
        }
        if (auto* skip = _skipButton.Get())
            skip->SetActive(false);
    }
    // Rounds up, so 4.2 seconds left shows 5, and 1 stays visible until the time is really over.
    if (auto* label = _countdown.Get())
        label->SetText(_ended ? "" : std::to_string(static_cast<int>(std::ceil(left))));
    if (_ended)
        if (auto* message = _message.Get())
            message->SetText("Reward earned! Close the advertisement to collect it.");
}

void RewardedAdsStandIn::Close()
{
    if (!IsShowing())
        return;
    // The reward depends on the flag set by Update, not on which button was pressed.
    bool const watched = _ended;
    // The callback is moved out now but run last, when the panel and handles are gone. It may
    // therefore ask for another advertisement without having its new state wiped by the resets
    // below.
    auto callback = std::move(_onWatched);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    _onWatched = nullptr;
    if (auto* panel = _panel.Get())
        GetWorld().Destroy(panel);
    _panel.Reset();
    _closeButton.Reset();
    _skipButton.Reset();
    _countdown.Reset();
    _message.Reset();
    _ring.Reset();
    if (!watched) {
        LOG_INFO("Rewarded advertisement closed before its end: no reward");
        return;
    }
    if (callback)
        callback();
}
