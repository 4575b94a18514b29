#include "player/SlotSession.h"

#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace {

// Only what the game can act on: finite, not negative, whole spins within reason.
double Coins(nlohmann::json const& object, char const* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_number())
        return 0;
    double const value = it->get<double>();
    return std::isfinite(value) && value > 0 ? value : 0;
}

int32_t Count(nlohmann::json const& object, char const* key, int32_t limit)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_number_integer())
        return 0;
    auto const value = it->get<int64_t>();
    return value > 0 && value <= limit ? static_cast<int32_t>(value) : 0;
}

} // namespace

SlotSessions SlotSessions::Parse(std::optional<std::string> const& text)
{
    SlotSessions sessions;
    if (!text || text->empty())
        return sessions;
    auto const json = nlohmann::json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        LOG_ERROR("The saved slot session is not readable and is dropped: ", *text);
        return sessions;
    }
    sessions.unpaid = Coins(json, "unpaid");
    if (auto machines = json.find("machines"); machines != json.end() && machines->is_object())
        for (auto const& [name, entry] : machines->items()) {
            if (!entry.is_object())
                continue;
            SlotFeatures features;
            features.bet = Coins(entry, "bet");
            features.step = Count(entry, "step", 1000);
            features.freeSpins = Count(entry, "freeSpins", 100000);
            features.freeWin = Coins(entry, "freeWin");
            features.multiplier = Count(entry, "multiplier", 1000);
            features.expandWild = entry.value("expandWild", false);
            features.bonusSymbols = Count(entry, "bonusSymbols", 15);
            if (!features.Empty() && features.bet > 0)
                sessions.machines[name] = features;
        }
    return sessions;
}

std::optional<std::string> SlotSessions::Text(std::optional<SlotSnapshot> const& live) const
{
    SlotSessions merged = *this;
    if (live)
        merged.Fold(*live);
    if (merged.unpaid <= 0 && merged.machines.empty())
        return std::nullopt;
    nlohmann::json json = nlohmann::json::object();
    json["unpaid"] = merged.unpaid;
    auto& machines = json["machines"] = nlohmann::json::object();
    for (auto const& [name, f] : merged.machines)
        machines[name] = { { "bet", f.bet }, { "step", f.step }, { "freeSpins", f.freeSpins }, { "freeWin", f.freeWin },
            { "multiplier", f.multiplier }, { "expandWild", f.expandWild }, { "bonusSymbols", f.bonusSymbols } };
    return json.dump();
}

void SlotSessions::Fold(SlotSnapshot const& snapshot)
{
    if (snapshot.unpaid > 0)
        unpaid += snapshot.unpaid;
    if (snapshot.machine.empty())
        return;
    if (snapshot.features.Empty())
        machines.erase(snapshot.machine);
    else
        machines[snapshot.machine] = snapshot.features;
}
