#pragma once

#include "ads/IRewardedAds.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"

#include <functional>

namespace engine {
class Image;
class Text;
} // namespace engine

// The rewarded advertisement until the ad networks are wired: a full-screen placeholder
// "Advertisement" with a countdown; when it has run to its end a close button appears, and
// closing then reports the advertisement as watched. Closing it earlier (its skip button)
// reports nothing. A persistent service, made in the start scene; it installs itself as
// IRewardedAds::Current(). Runs on unscaled time, so a paused game does not stop it.
class RewardedAdsStandIn final : public engine::Component, public engine::Service<RewardedAdsStandIn>, public IRewardedAds {
public:
    float length = 5; // seconds before the close button appears

    void ShowAds(CSAdReason reason, std::function<void()> onWatched) override;

    bool IsShowing() const { return static_cast<bool>(_panel); }
    bool HasEnded() const { return _ended; }
    double SecondsLeft() const;
    // The close button (after the end: watched) or the skip button (before it: not watched).
    void Close();
    engine::GameObject* Panel() const { return _panel.Get(); }
    engine::GameObject* CloseButton() const { return _closeButton.Get(); }
    engine::GameObject* SkipButton() const { return _skipButton.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void Build();

    engine::Handle<engine::GameObject> _panel;
    engine::Handle<engine::GameObject> _closeButton;
    engine::Handle<engine::GameObject> _skipButton;
    engine::Handle<engine::Text> _countdown;
    engine::Handle<engine::Text> _message;
    engine::Handle<engine::Image> _ring;
    std::function<void()> _onWatched;
    double _endsAt = 0;
    bool _ended = false;
    bool _claimed = false;
};
