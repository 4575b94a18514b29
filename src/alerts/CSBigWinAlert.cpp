#include "alerts/CSBigWinAlert.h"

#include "engine/scene/World.h"
#include "engine/tween/Tweener.h"
#include "engine/ui/Text.h"
#include "player/CSUtilities.h"
#include "quests/CSQuestManager.h"

void CSBigWinAlert::AppearWithReward(BigWinInfo info, std::function<void()> onClosed)
{
    winInfo = info;
    _onClosed = std::move(onClosed);
    CSAlertRewardAnim::AppearWithReward(info.WinAmount, EarningType::Spined, nullptr);
}

void CSBigWinAlert::Show()
{
    CSAlertRewardAnim::Show();
    CSQuestManager::QuestChanged(CSQuestManager::QuestChangeData(QuestType::BigWin, 1));
    if (auto* label = stageLabel.Get())
        label->SetText(bigWin);
}

void CSBigWinAlert::ScaleActionCompleted()
{
    CSAlert::ScaleActionCompleted();
    CountStage(0, 0);
}

void CSBigWinAlert::CountStage(int stage, double from)
{
    double const bet = winInfo.Bet;
    double target = winInfo.WinAmount;
    if (stage == 0 && winInfo.IsHuge())
        target = bet * winInfo.BigWinMultiplier;
    else if (stage == 1 && winInfo.IsMega())
        target = bet * winInfo.HugeWinMultiplier;
    if (auto* label = stageLabel.Get())
        label->SetText(stage == 0 ? bigWin : stage == 1 ? hugeWin : megaWin);
    auto* label = rewardLabel.Get();
    if (!label)
        return;
    GetWorld().Tweens().Cancel(_countTween);
    _countTween = CSUtilities::LabelAction(*label, from, target, 1.0f, true, false);
    bool const more = (stage == 0 && winInfo.IsHuge()) || (stage == 1 && winInfo.IsMega());
    if (!more)
        return;
    engine::Handle<CSBigWinAlert> self(this);
    GetWorld().Tweens().Wait(1.0f, [self, stage, target] {
        if (auto* window = self.Get(); window && !window->IsClosing())
            window->CountStage(stage + 1, target);
    }).SetTarget(this);
}

void CSBigWinAlert::OnCollect()
{
    if (IsClosing() || !active())
        return;
    AddCoins();
    auto onClosed = std::move(_onClosed);
    _onClosed = nullptr;
    Disappear(std::move(onClosed));
}
