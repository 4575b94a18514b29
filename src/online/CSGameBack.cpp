/*
 * Works out whether a lobby tile is locked and puts the tiles in order of the level they need. The
 * controller collects the tiles among its children, lets the saved order list change their levels,
 * then sorts them and writes their sibling positions. The list is matched by scene, so a tile
 * takes part in it through its Name().
 */
#include "online/CSGameBack.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "player/CSGameSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace {

// Accepts a scene as an index into kLoadSceneNames or as its name; an index outside the table
// gives none, and so does a value of another type.
std::optional<LoadSceneName> SceneFromJson(nlohmann::json const& value)
{
    if (value.is_number_integer()) {
        int const number = value.get<int>();
        if (number < 0 || number >= static_cast<int>(kLoadSceneNames.size()))
            return std::nullopt;
        return static_cast<LoadSceneName>(number);
    }
    if (value.is_string())
        return ParseSceneName(value.get<std::string>());
    return std::nullopt;
}

} // namespace

void CSGameBack::Start()
{
    // A level that was set before Start, for example by Order, stays.
    if (requiredLevel < 0)
        SetRequiredLevel(data ? data->levelNo : 1);
}

void CSGameBack::SetRequiredLevel(int value)
{
    requiredLevel = value;
    LOG_DEBUG("Requide level geted ", value);
    if (applyLook)
        applyLook(*this, IsLocked());
}

bool CSGameBack::IsLocked() const
{
    auto* settings = CSGameSettings::Instance();
    // Without settings the player counts as level 1, so tiles that need level 2 or more are
    // locked.
    int const level = settings ? settings->level() : 1;
    return level < RequiredLevel();
}

void CSGameBackOrderController::Collect()
{
    gameBacks.clear();
    for (auto const& child : Owner().Children())
        if (auto* back = child->GetComponent<CSGameBack>())
            gameBacks.emplace_back(back);
}

void CSGameBackOrderController::Order()
{
    if (gameBacks.empty())
        Collect();
    auto* settings = CSGameSettings::Instance();
    if (settings && settings->SlotsOrder() && !settings->SlotsOrder()->empty()) {
        std::vector<std::pair<LoadSceneName, int>> levels;
        for (auto& handle : gameBacks)
            if (auto* back = handle.Get())
                levels.emplace_back(back->Name(), back->RequiredLevel());
        ApplySlotsOrder(levels, *settings->SlotsOrder());
        // The levels hold one entry for each live handle, in handle order. The index moves only
        // when the handle is live, so both stay in step; inside the body it is already one ahead.
        size_t i = 0;
        for (auto& handle : gameBacks)
            if (auto* back = handle.Get(); back && levels[i++].second != back->RequiredLevel()) {
                LOG_DEBUG("From order required level", levels[i - 1].second);
                back->SetRequiredLevel(levels[i - 1].second);
            }
    }
    std::vector<CSGameBack*> tiles;
    for (auto& handle : gameBacks)
        if (auto* back = handle.Get())
            tiles.push_back(back);
    // Tiles A, B and C with levels 5, 1 and 5 and a start index of 2 end up as B at 2, A at 3 and
    // C at 4.
    std::stable_sort(tiles.begin(), tiles.end(), [](CSGameBack* a, CSGameBack* b) { return a->RequiredLevel() < b->RequiredLevel(); });
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->Owner().SetSiblingIndex(startIndex + static_cast<int>(i));
    // Rebuilding the list from the sorted tiles also drops handles whose tile is gone.
    gameBacks.clear();
    for (auto* back : tiles)
        gameBacks.emplace_back(back);
}

void CSGameBackOrderController::ApplySlotsOrder(std::vector<std::pair<LoadSceneName, int>>& levels, std::string const& slotsOrder)
{
    if (slotsOrder.empty())
        return;
    auto const list = nlohmann::json::parse(slotsOrder, nullptr, false);
    if (!list.is_array()) {
        LOG_WARNING("The saved slot order is not a list; the opening levels apply");
        return;
    }
    for (auto const& entry : list) {
        if (!entry.is_object() || !entry.contains("Scene") || !entry.contains("RequiredLevel") ||
            !entry["RequiredLevel"].is_number_integer())
            continue;
        auto const scene = SceneFromJson(entry["Scene"]);
        if (!scene)
            continue;
        int const level = entry["RequiredLevel"].get<int>();
        // The search does not stop at the first match, so every tile of that scene gets the level;
        // if the list names a scene twice, the later entry wins.
        for (auto& [name, required] : levels)
            if (name == *scene)
                required = level;
    }
}

// Writes the form that ApplySlotsOrder reads, with scenes as names.
std::string CSGameBackOrderController::ToJson()
{
    if (gameBacks.empty())
        Collect();
    nlohmann::json list = nlohmann::json::array();
    for (auto& handle : gameBacks)
        if (auto* back = handle.Get())
            list.push_back({ { "Scene", SceneNameText(back->Name()) }, { "RequiredLevel", back->RequiredLevel() } });
    return list.dump();
}
