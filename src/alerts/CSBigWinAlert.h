#pragma once

#include "alerts/CSAnimatedAlert.h"
#include "engine/scene/Ref.h"
#include "slots/controls/ICoinBank.h"
#include "slots/engine/SlotWindows.h"

#include <deque>
#include <memory>
#include <string>

namespace engine {
class AnimatorController;
class Text;
} // namespace engine

// The big-win window: its animator plays the big, huge and mega stages, whose events count
// the win up stage by stage; collect pays it as a spin win, double doubles it through a
// rewarded advertisement, share sends a screenshot.
//
// NOTE: the stages only drive what is shown. Collect pays the whole win (doubled when the
// advertisement was watched) whatever stage the count has reached, exactly once per win; a
// win that arrives while the window is busy with another waits and gets a showing of its own.
class CSBigWinAlert : public CSAnimatedAlert, public IBigWinWindow {
public:
    engine::Ref<ICoinBank> coinPanel;
    engine::Handle<engine::Text> rewardLabel;
    engine::Handle<engine::GameObject> shareButton;
    engine::Handle<engine::GameObject> doubleButton;
    std::string bigWin = "BIG WIN";
    std::string hugeWin = "HUGE WIN";
    std::string megaWin = "MEGA WIN";
    double reward = 0;        // the count's current stage target
    double currentReward = 0; // where the next stage's count starts
    BigWinInfo winInfo;

    void AppearWithReward(BigWinInfo info, std::function<void()> onClosed) override;
    void Show() override;
    void Disappear() override;

    void ShowBigCoins();
    void ShowHugeCoins();
    void ShowMegaCoins();

    void OnCollect();
    void OnDouble();
    void OnShare();
    void EnableShareButton(bool value);

    // What a collect pays now: the whole win, twice that once doubled.
    double payable() const { return _payable; }
    bool paid() const { return _paid; }
    double Unpaid() const override;
    void PayUnpaid() override;

    void OnAnimationEvent(std::string_view name) override;

    // The stage machine the window's layout is made for: states "BG" (opening), "Big", "Huge",
    // "Mega" (each firing its Show...Coins event as it starts) and "Idle"; flags "hugeWin",
    // "megaWin"; speeds "bigSpeedMultiplier", "hugeSpeedMultiplier". It animates the children
    // "Shade", "Rays", "Content", "Content/Stage/Big", "Content/Stage/Huge", "Content/Stage/Mega"
    // (a missing child is skipped).
    static std::shared_ptr<engine::AnimatorController const> DefaultController();

private:
    struct Pending {
        BigWinInfo info;
        std::function<void()> onClosed;
    };

    void Begin(Pending pending);
    void Count(double from, double to);
    void Pay();

    std::deque<Pending> _waiting; // wins that arrived while this one was queued or open
    bool _busy = false;           // a win is queued or on screen and not yet closed
    bool _paid = false;
    bool _doubled = false;
    bool _doubling = false;
    double _payable = 0;
    unsigned _showing = 0; // counts the showings, so a late advertisement knows its own
    engine::TaskId _countTween;
};
