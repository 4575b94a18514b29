#pragma once

#include "alerts/CSAlertRewardAnim.h"
#include "slots/engine/SlotWindows.h"

// The big-win window: counts the win up through its big, huge and mega stages and pays it as
// a spin win on collect. The spin's win is paid here and nowhere else, and always whole: a
// collect during the count pays the full win, not the stage reached.
class CSBigWinAlert : public CSAlertRewardAnim, public IBigWinWindow {
public:
    engine::Handle<engine::Text> stageLabel;
    std::string bigWin = "BIG WIN";
    std::string hugeWin = "HUGE WIN";
    std::string megaWin = "MEGA WIN";
    BigWinInfo winInfo;

    void AppearWithReward(BigWinInfo info, std::function<void()> onClosed) override;
    void Show() override;
    void ScaleActionCompleted() override;
    void OnCollect() override;

private:
    void CountStage(int stage, double from);

    std::function<void()> _onClosed;
};
