#pragma once

#include "bonus/BonusDefinition.h"
#include "engine/event/Event.h"
#include "engine/scene/Component.h"

class AlertTreasureScript;
class CSCSWinAlert;
class CSLFBGStartAlert;
class CSReels;
class CSZLBGStartAlert;

// The bonus entry of a machine whose controller has none of its own (the plain CSReels): when
// a spin outside free games forms a bonus line, the start window of the machine's game is
// given the settings for that many bonus symbols and shown (the sevens award window, the award
// itself). Themed controllers open their windows themselves and never get one of these.
class BonusSymbolEntry final : public engine::Component {
public:
    engine::Handle<CSReels> reels;
    engine::Handle<AlertTreasureScript> treasureAlert;
    engine::Handle<CSLFBGStartAlert> millAlert;
    engine::Handle<CSZLBGStartAlert> gravesAlert;
    engine::Handle<CSCSWinAlert> awardAlert;
    SevensAwardDefinition awards;

    void Open(int bonusSymbols);

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // From the first frame on: the builder sets the controller after adding the entry.
    void Listen();

    engine::Subscription _lines;
    bool _started = false;
};
