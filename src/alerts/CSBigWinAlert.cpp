#include "alerts/CSBigWinAlert.h"

#include "ads/IRewardedAds.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "online/CSGameDataAnalytics.h"
#include "platform/ShareSheet.h"
#include "player/CSGameManager.h"
#include "player/CSUtilities.h"
#include "quests/CSQuestManager.h"
#include "social/CSSoundManager.h"

void CSBigWinAlert::AppearWithReward(BigWinInfo info, std::function<void()> onClosed)
{
    Pending pending { info, std::move(onClosed) };
    if (_busy) {
        _waiting.push_back(std::move(pending));
        return;
    }
    Begin(std::move(pending));
}

void CSBigWinAlert::Begin(Pending pending)
{
    _busy = true;
    ++_showing;
    winInfo = pending.info;
    reward = 0;
    currentReward = 0;
    _paid = false;
    _doubled = false;
    _doubling = false;
    _payable = winInfo.WinAmount;
    // A layout left open must not swallow the Appear: the window opens through the queue.
    if (Owner().ActiveSelf())
        Owner().SetActive(false);
    CSAnimatedAlert::Appear(std::move(pending.onClosed));
}

void CSBigWinAlert::Show()
{
    CSAnimatedAlert::Show();
    // The fanfare over the count.
    if (auto* sound = CSSoundManager::Instance())
        sound->Play("big_win");
    EnableShareButton(false);
    if (auto* label = rewardLabel.Get())
        label->SetText("");
    CSQuestManager::QuestChanged(CSQuestManager::QuestChangeData(QuestType::BigWin, 1));
    bool const huge = winInfo.IsHuge();
    bool const mega = winInfo.IsMega();
    if (auto* a = animator.Get()) {
        a->SetBool("hugeWin", huge);
        a->SetBool("megaWin", mega);
        if (!huge) {
            a->SetFloat("bigSpeedMultiplier", 1);
        } else if (!mega) {
            a->SetFloat("bigSpeedMultiplier", 2);
            a->SetFloat("hugeSpeedMultiplier", 1);
        } else {
            a->SetFloat("bigSpeedMultiplier", 2);
            a->SetFloat("hugeSpeedMultiplier", 2);
        }
    }
    if (auto* manager = CSGameManager::Instance(); manager && manager->isTestGame) {
        LOG_DEBUG("Big Win");
        if (auto* stats = CSGameDataAnalytics::Instance())
            stats->StartAutoSpin();
    }
}

void CSBigWinAlert::OnAnimationEvent(std::string_view name)
{
    if (name == "ShowBigCoins")
        ShowBigCoins();
    else if (name == "ShowHugeCoins")
        ShowHugeCoins();
    else if (name == "ShowMegaCoins")
        ShowMegaCoins();
}

void CSBigWinAlert::ShowBigCoins()
{
    if (_doubled)
        return; // the doubled win is on the label already
    double const target = winInfo.IsHuge() ? static_cast<double>(winInfo.Bet) * winInfo.BigWinMultiplier : winInfo.WinAmount;
    reward = currentReward = target;
    Count(0, target);
}

void CSBigWinAlert::ShowHugeCoins()
{
    if (_doubled)
        return;
    double const target = winInfo.IsMega() ? static_cast<double>(winInfo.Bet) * winInfo.HugeWinMultiplier : winInfo.WinAmount;
    Count(currentReward, target);
    reward = target;
}

void CSBigWinAlert::ShowMegaCoins()
{
    if (_doubled)
        return;
    currentReward = reward;
    Count(currentReward, winInfo.WinAmount);
    reward = winInfo.WinAmount;
}

void CSBigWinAlert::Count(double from, double to)
{
    auto* label = rewardLabel.Get();
    if (!label)
        return;
    auto& tweens = GetWorld().Tweens();
    tweens.Cancel(_countTween);
    _countTween = CSUtilities::LabelAction(*label, from, to, 1.0f, true, false);
}

void CSBigWinAlert::Pay()
{
    if (_paid)
        return;
    _paid = true;
    auto* bank = coinPanel.Get();
    if (!bank) {
        LOG_ERROR("Error");
        return;
    }
    if (_payable > 0)
        bank->Add(_payable, EarningType::Spined, true);
}

double CSBigWinAlert::Unpaid() const
{
    double owed = _busy && !_paid ? _payable : 0;
    for (auto const& waiting : _waiting)
        owed += waiting.info.WinAmount;
    return owed;
}

void CSBigWinAlert::PayUnpaid()
{
    if (_busy)
        Pay();
    auto waiting = std::move(_waiting);
    _waiting.clear();
    auto* bank = coinPanel.Get();
    for (auto const& next : waiting)
        if (bank && next.info.WinAmount > 0)
            bank->Add(next.info.WinAmount, EarningType::Spined, false);
}

void CSBigWinAlert::OnCollect()
{
    if (!IsOpen())
        return;
    Pay();
    Disappear();
}

void CSBigWinAlert::Disappear()
{
    if (!IsOpen() || Owner().IsDestroying())
        return;
    // NOTE: a window closed by its appear time (or any path other than collect) still pays,
    // so a big win can never vanish unpaid.
    Pay();
    GetWorld().Tweens().Cancel(_countTween);
    _countTween = {};
    engine::Handle<CSBigWinAlert> self(this);
    CSAnimatedAlert::Disappear();
    if (!self)
        return;
    _busy = false;
    if (!_waiting.empty()) {
        Pending next = std::move(_waiting.front());
        _waiting.pop_front();
        Begin(std::move(next));
    }
}

void CSBigWinAlert::OnDouble()
{
    if (!IsOpen() || _paid || _doubled || _doubling)
        return;
    auto* ads = IRewardedAds::Current();
    if (!ads) {
        LOG_WARNING("No rewarded advertisements in this build");
        return;
    }
    _doubling = true;
    engine::Handle<CSBigWinAlert> self(this);
    unsigned const showing = _showing;
    ads->ShowAds(CSAdReason::Double, [self, showing] {
        auto* window = self.Get();
        if (!window || window->_showing != showing)
            return;
        window->_doubling = false;
        // Collected or closed while the advertisement ran: that win is settled already.
        if (window->_paid || !window->IsOpen())
            return;
        window->_doubled = true;
        double const from = window->reward;
        window->_payable = 2.0 * window->winInfo.WinAmount;
        window->reward = window->_payable;
        window->Count(from, window->_payable);
        window->EnableShareButton(true);
    });
}

void CSBigWinAlert::OnShare()
{
    auto const shared =
        platform::ShareScreenshot(GetWorld(), "Share", "I've just win HUGE amount of coins in this game, Come play with me");
    if (shared.IsError())
        LOG_DEBUG("CSBigWinAlert: nothing shared (", shared.GetError().message, ")");
}

void CSBigWinAlert::EnableShareButton(bool value)
{
    auto* share = shareButton.Get();
    auto* twice = doubleButton.Get();
    if (!share || !twice)
        return;
    share->SetActive(value);
    twice->SetActive(!value);
}

std::shared_ptr<engine::AnimatorController const> CSBigWinAlert::DefaultController()
{
    using engine::AnimationClip;
    using engine::AnimProperty;
    using engine::Ease;
    static std::shared_ptr<engine::AnimatorController const> const shared = [] {
        // Each stage outlasts its one-second count, so its sum stays readable for a moment.
        float const stageLength = 2.4f;
        auto stageTitle = [](AnimationClip::Builder& clip, char const* shown) {
            for (char const* stage : { "Big", "Huge", "Mega" }) {
                std::string const path = std::string("Content/Stage/") + stage;
                clip.Track(path, AnimProperty::Active).HoldKey(0, std::string_view(stage) == shown ? 1.0f : 0.0f);
            }
            // The opening's last pose, held exactly: a board left a hair off its full size
            // would be drawn scaled for as long as the window is open.
            clip.Track("Content", AnimProperty::ScaleX).HoldKey(0, 1);
            clip.Track("Content", AnimProperty::ScaleY).HoldKey(0, 1);
            clip.Track("Content", AnimProperty::Alpha).HoldKey(0, 1);
            clip.Track("Rays", AnimProperty::ScaleX).HoldKey(0, 1);
            clip.Track("Rays", AnimProperty::ScaleY).HoldKey(0, 1);
            clip.Track("Shade", AnimProperty::Alpha).HoldKey(0, 1);
            std::string const path = std::string("Content/Stage/") + shown;
            clip.Track(path, AnimProperty::ScaleX).Key(0, 2.2f, Ease::OutBack).Key(0.45f, 1);
            clip.Track(path, AnimProperty::ScaleY).Key(0, 2.2f, Ease::OutBack).Key(0.45f, 1);
            clip.Track(path, AnimProperty::Alpha).Key(0, 0).Key(0.2f, 1);
        };

        auto opening = AnimationClip::Build("BG", 0.5f);
        opening.Track("Shade", AnimProperty::Alpha).Key(0, 0).Key(0.35f, 1);
        opening.Track("Rays", AnimProperty::Alpha).Key(0, 0).Key(0.5f, 0.75f);
        opening.Track("Rays", AnimProperty::ScaleX).Key(0, 0.2f, Ease::OutCubic).Key(0.5f, 1);
        opening.Track("Rays", AnimProperty::ScaleY).Key(0, 0.2f, Ease::OutCubic).Key(0.5f, 1);
        opening.Track("Content", AnimProperty::ScaleX).Key(0, 0.3f, Ease::OutBack).Key(0.5f, 1);
        opening.Track("Content", AnimProperty::ScaleY).Key(0, 0.3f, Ease::OutBack).Key(0.5f, 1);
        opening.Track("Content", AnimProperty::Alpha).Key(0, 0).Key(0.25f, 1);
        for (char const* stage : { "Big", "Huge", "Mega" })
            opening.Track(std::string("Content/Stage/") + stage, AnimProperty::Active).HoldKey(0, 0);

        auto big = AnimationClip::Build("Big", stageLength);
        stageTitle(big, "Big");
        big.Event(0, "ShowBigCoins");
        auto huge = AnimationClip::Build("Huge", stageLength);
        stageTitle(huge, "Huge");
        huge.Event(0, "ShowHugeCoins");
        auto mega = AnimationClip::Build("Mega", stageLength);
        stageTitle(mega, "Mega");
        mega.Event(0, "ShowMegaCoins");

        // The rays turn slowly while the window waits for the collect.
        auto idle = AnimationClip::Build("Idle", 12).Loop();
        idle.Track("Rays", AnimProperty::Rotation).Key(0, 0).Key(12, -360);

        auto controller = std::make_shared<engine::AnimatorController>();
        controller->AddParameter("hugeWin", engine::ParameterType::Bool);
        controller->AddParameter("megaWin", engine::ParameterType::Bool);
        controller->AddParameter("bigSpeedMultiplier", engine::ParameterType::Float, 1);
        controller->AddParameter("hugeSpeedMultiplier", engine::ParameterType::Float, 1);
        auto& bg = controller->AddState("BG", opening.Done());
        bg.AddTransition("Big").AtExitTime(1);
        auto& bigState = controller->AddState("Big", big.Done()).SetSpeedParameter("bigSpeedMultiplier");
        bigState.AddTransition("Huge").WhenBool("hugeWin", true).AtExitTime(1);
        bigState.AddTransition("Idle").WhenBool("hugeWin", false).AtExitTime(1);
        auto& hugeState = controller->AddState("Huge", huge.Done()).SetSpeedParameter("hugeSpeedMultiplier");
        hugeState.AddTransition("Mega").WhenBool("megaWin", true).AtExitTime(1);
        hugeState.AddTransition("Idle").WhenBool("megaWin", false).AtExitTime(1);
        auto& megaState = controller->AddState("Mega", mega.Done());
        megaState.AddTransition("Idle").AtExitTime(1);
        controller->AddState("Idle", idle.Done());
        controller->defaultState = "BG";
        return std::shared_ptr<engine::AnimatorController const>(controller);
    }();
    return shared;
}
