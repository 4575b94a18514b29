#pragma once

#include "shared/LoadSceneName.h"
#include "engine/core/Math.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Template.h"
#include "engine/time/TaskId.h"
#include "online/CSAutoSpinsInterruptionSource.h"
#include "player/SlotSession.h"
#include "slots/engine/CSLine.h"
#include "slots/engine/CSPayline.h"
#include "shared/CSSymbolType.h"
#include "slots/engine/IReelsAnimation.h"
#include "slots/engine/SlotWindows.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class ScrollView;
}

class CSBottomPanel;
class CSExpandWild;
class CSGameDataAnalytics;
class CSReel;
class CSReelAutoSpin;
class CSSymbol;
class CSTopPanel;
class CSZLFreeGamePanel;

// The controller of one slot machine screen: builds the five reels, runs a spin from the press
// to the payout, finds the winning lines, classifies big wins, and chains auto spin and free
// games. Themed machines derive from it and override its virtual steps. Lives with the screen.
class CSReels : public engine::Component {
public:
    engine::Event<bool> FreeGameValueChangedEvent;
    // Every evaluation's lines (possibly none), before they are paid or presented; the
    // simulator and tests watch outcomes here.
    engine::Event<const PaylineList&, bool> linesFound;
    engine::Template reel;
    std::vector<CSLine> lines;
    engine::Handle<CSBottomPanel> basePanel;
    engine::Handle<CSZLFreeGamePanel> freeGamePanel;
    engine::Handle<engine::ScrollView> scrollView;
    engine::Handle<CSTopPanel> topPanel;
    engine::Ref<IRewardWindow> rewardAlert;
    engine::Ref<IBigWinWindow> bigWinAlert;
    engine::Ref<IFreeSpinWindow> freeSpinWinAlert;
    engine::Ref<IPaylineWindow> paylineAlert;
    std::vector<engine::Handle<CSReel>> reels;
    engine::Vec2 tile { 0, 0 };
    float bigWinMultiplier = 7;
    float hugeWinMultiplier = 10;
    float megaWinMultiplier = 15;
    engine::Handle<CSGameDataAnalytics> analytics;
    LoadSceneName machine = LoadSceneName::None; // for analytics reports
    int spinsCount = 0;
    int autoSpinsCount = 0;
    // What the player is told when leaving must wait for the features under way.
    std::string leaveHintFreeGames = "Finish your free spins first";
    std::string leaveHintBonus = "Finish the bonus game first";

    bool autoSpin() const { return _autoSpin; }
    bool enable() const { return _enable; }
    void SetEnable(bool value);
    bool freeGame() const { return _freeGame; }
    void SetFreeGame(bool value);

    virtual void Spin();
    CSSymbol* CellToSymbol(CSCell cell) const;
    void StartFreeGame();
    void EndFreeGame();
    void SetSpins(int count);
    void GetIconForSymbolType(CSSymbolType type, std::function<void(std::string)> onComplete);

    void OnAutoSpin();
    void OffAutoSpin(CSAutoSpinsInterruptionSource source);
    void SetAutoSpin(bool value);
    void AutoSpin();
    void FreeGameAutoSpin();
    void CalculateResult(PaylineList paylines);

    // The steps themed machines override, in slot order.
    virtual void FindPayLines();
    virtual void AnimatePaylinesForFreeGame(PaylineList paylines);
    virtual void AnimatePaylines(PaylineList paylines);
    virtual bool IsBigWin(double win);
    virtual void BonusGame(int scatterCount);
    virtual void UpdateFreeGamePanel(bool value);
    virtual void UpdateFreeGamePanel(bool value, int countSpin);
    virtual void ScatterWinFreeSpins(int count);

    // A bonus game runs from its bonus line until its result window is collected; free games
    // and bonus games play at the bet they were won at, and the bet controls wait for them.
    bool bonusGame() const { return _bonusGame; }
    // Called by whatever opens the bonus game's window, as it opens it.
    void BeginBonusGame(int bonusSymbols);
    void EndBonusGame();
    double FeatureBet() const;
    // Why leaving the machine must wait (free games or a bonus game under way); empty when
    // the player may go.
    std::string LeaveRefusal() const;
    // Pays what the screen shows as won and has not paid yet (the held win, the big-win and
    // free-game windows' rewards): the screen is going.
    void SettleWins();
    // What the record must hold of this screen at a save.
    SlotSnapshot Snapshot() const;

    // For screens whose reels arrive later (a downloaded machine's content).
    void CreateReels();
    bool HasReels() const { return !reels.empty(); }
    IReelsAnimation* ReelAnimation() const { return _reelAnimation.Get(); }
    double TotalBet() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

    // When the last reel has stopped.
    virtual void OnReelsStopped();
    void ShowPage(int page);
    void UpdateBetLock();
    void RememberFeatureBet();
    // Free games or a bonus game a quit interrupted on this machine, given back.
    void ResumeFeatures(SlotFeatures features);
    std::string SessionName() const;

    bool _autoSpin = false;
    bool _enable = false;
    bool _freeGame = false;
    engine::Ref<IReelsAnimation> _reelAnimation;
    engine::Handle<CSExpandWild> _expandWild;
    engine::Handle<CSReelAutoSpin> _autoSpinControl;
    std::vector<std::function<void()>> _iconRequests;
    engine::TaskId _freeGameStart;
    bool _bonusGame = false;
    int _bonusSymbols = 0;
    int _awardedSpins = 0; // free spins a window has announced and not yet handed over
    double _featureBet = 0;
    int _featureStep = 0;
    bool _sessionSource = false;
    engine::Subscription _unloading;
    engine::TaskId _resume;
    std::optional<SlotFeatures> _pendingResume;
};
