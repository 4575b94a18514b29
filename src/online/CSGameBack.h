#pragma once

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "online/CSGameBackData.h"

#include <functional>
#include <memory>
#include <string>

// One lobby tile: the machine's picture, locked below its required level ("Required Level N"
// on its button, greyed, not playable), open at or above it.
class CSGameBack final : public engine::Component {
public:
    std::shared_ptr<const CSGameBackData> data;
    LoadSceneName _name = LoadSceneName::None; // overrides data.name when set
    int requiredLevel = -1;                    // -1: not set, data.levelNo applies
    // How the tile shows its state; the lobby's builder fills it in.
    std::function<void(CSGameBack&, bool locked)> applyLook;

    LoadSceneName Name() const { return _name != LoadSceneName::None ? _name : (data ? data->name : LoadSceneName::None); }
    int RequiredLevel() const { return requiredLevel > 0 ? requiredLevel : (data ? data->levelNo : 1); }
    void SetRequiredLevel(int value);
    bool IsLocked() const;
    std::string RequiredLevelText() const { return "Required Level " + std::to_string(RequiredLevel()); }

protected:
    void Start() override;
};

// Puts the tiles among its children in order of required level (equal levels keep their order),
// after the record's order list ("slotsOrder": [{"Scene": name or number, "RequiredLevel": n}])
// has moved the machines it names.
class CSGameBackOrderController final : public engine::Component {
public:
    int startIndex = 0;
    std::vector<engine::Handle<CSGameBack>> gameBacks;

    void Collect();
    void Order();
    std::string ToJson();

    // The required level of each machine after the record's order list: what Order gives the
    // tiles, for a lobby that lays its tiles out itself. Entries it does not name keep theirs.
    static void ApplySlotsOrder(std::vector<std::pair<LoadSceneName, int>>& levels, std::string const& slotsOrder);

protected:
    void Awake() override { Collect(); }
    void Start() override { Order(); }
};
