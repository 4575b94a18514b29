#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/time/TaskId.h"
#include "shared/EarningType.h"
#include "slots/controls/ICoinBank.h"

#include <string>

namespace engine {
class Text;
class GameObject;
} // namespace engine

// The balance display, and the point through which every coin change goes: it records where
// the coins came from, animates its label and writes the new balance to the settings service,
// then shows what the service kept (a gain doubled by the double-coins bonus stays doubled).
class CSBankCoinPanel : public engine::Component, public ICoinBank {
public:
    engine::Event<CSBankCoinPanel&> bankValueChanged;
    engine::Handle<engine::Text> text;
    std::string particle; // flying-coin effect preset
    engine::Handle<engine::GameObject> coinIcon;
    bool formatText = true;

    double bank() const override { return _bank; }
    void Add(double coins, EarningType type, bool animate) override;
    // The coins fly from origin to the coin icon while the label counts.
    void Add(double coins, EarningType type, engine::GameObject* origin);
    void AddWithAnimation(double value, float duration);
    // Re-reads the settings service (after a change made elsewhere, e.g. a purchase).
    void Refresh();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void SetBank(double value);
    void ValueChanged();
    float AddParticle(engine::GameObject* origin);
    std::string Format(double value) const;
    void ShowLabel(double value);

    double _bank = 0;
    engine::TaskId _labelTween;
};
