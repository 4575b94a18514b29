#pragma once

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "slots/controls/CSBottomPanel.h"

#include <functional>

class CSReels;

// The card gamble as the bottom panels see it: a stake in, the result as the new held win.
class IGambleGame {
public:
    virtual ~IGambleGame() = default;
    virtual void StartGamble(double stake, std::function<void()> onClosed) = 0;
};

// A bottom panel that remembers its bet step in the player record and offers the gamble on a
// held win. The three variants differ in which step they keep and when the button shows.
class CSGambleBottomPanel : public CSBottomPanel {
public:
    engine::Handle<engine::Button> gamble;
    engine::Ref<IGambleGame> gambleGame;
    engine::Handle<CSReels> reels;

    bool showGamble() const { return _showGamble; }
    void SetShowGamble(bool value, bool animate);

    void OnChangeMultipiler(int val) override;
    void OnBetMax() override;
    void OnGamble();
    // What the gamble button does; the Zombieland panel opens its own way.
    virtual void OnGambleButton() { OnGamble(); }

protected:
    void Awake() override;
    void OnDestroy() override;

    virtual int SavedStep() const = 0;
    virtual void SaveStep(int value) = 0;
    virtual float HideOffset() const = 0;
    void RestoreStep();
    void RememberGamblePosition();

    engine::Vec3 _startPosition;
    bool _showGamble = true;
    engine::TaskId _gambleMove;
};

// Egypt: step kept in egyptBetStep; the gamble shows for a win above twice the bet.
class CSLFBottomPanel final : public CSGambleBottomPanel {
public:
    void Loaded() override;
    void WinAmount(double value) override;

protected:
    int SavedStep() const override;
    void SaveStep(int value) override;
    float HideOffset() const override;
};

// Classic sevens: step kept in classicSevenBetStep; the gamble shows for any win.
class CSCSBottomPanel final : public CSGambleBottomPanel {
public:
    void Loaded() override;
    void WinAmount(double value) override;

protected:
    int SavedStep() const override;
    void SaveStep(int value) override;
    float HideOffset() const override;
};

// Zombieland: step kept in zombielandBetStep; the gamble button is only made usable.
class CSZLBottomPanel final : public CSGambleBottomPanel {
public:
    void Loaded() override;
    void WinAmount(double value) override;
    void OnGameble();
    void OnGambleButton() override { OnGameble(); }

protected:
    int SavedStep() const override;
    void SaveStep(int value) override;
    float HideOffset() const override { return 0; }

private:
    bool _gamebleInteractable = false;
};
