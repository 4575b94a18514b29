#include "protocol/Protocol.h"

#include <cmath>

namespace protocol {

namespace {

using Json = nlohmann::json;

bool ReadString(Json const& object, char const* key, std::string& out, std::string& error, bool required = false)
{
    auto const it = object.find(key);
    if (it == object.end() || it->is_null()) {
        if (required)
            error = std::string(key) + ": missing";
        return !required;
    }
    if (!it->is_string()) {
        error = std::string(key) + ": expected a string";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadOptionalString(Json const& object, char const* key, std::optional<std::string>& out, std::string& error)
{
    auto const it = object.find(key);
    if (it == object.end() || it->is_null()) {
        out.reset();
        return true;
    }
    if (!it->is_string()) {
        error = std::string(key) + ": expected a string or null";
        return false;
    }
    out = it->get<std::string>();
    return true;
}

bool ReadNumber(Json const& object, char const* key, double& out, std::string& error)
{
    auto const it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_number() || !std::isfinite(it->get<double>())) {
        error = std::string(key) + ": expected a finite number";
        return false;
    }
    out = it->get<double>();
    return true;
}

bool ReadInt(Json const& object, char const* key, int& out, std::string& error)
{
    auto const it = object.find(key);
    if (it == object.end() || it->is_null())
        return true;
    if (!it->is_number_integer() && !(it->is_number_float() && std::floor(it->get<double>()) == it->get<double>())) {
        error = std::string(key) + ": expected a whole number";
        return false;
    }
    auto const value = it->get<double>();
    if (value < -2147483648.0 || value > 2147483647.0) {
        error = std::string(key) + ": out of the 32-bit range";
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

bool IsObject(Json const& json, std::string& error)
{
    if (json.is_object())
        return true;
    error = "expected a JSON object";
    return false;
}

} // namespace

std::string_view LoginTypeName(LoginType type)
{
    switch (type) {
    case LoginType::fb_login: return "fb_login";
    case LoginType::guest: return "guest";
    case LoginType::fb_error: return "fb_error";
    }
    return "guest";
}

Json ToJson(CSLoginData const& data)
{
    // ordered_json keeps declaration order on the wire.
    nlohmann::ordered_json out;
    out["name"] = data.name;
    out["type"] = data.type;
    out["idFacebook"] = data.idFacebook;
    out["idAds"] = data.idAds;
    out["device"] = data.device;
    out["model"] = data.model;
    out["fingerPrint"] = data.fingerPrint;
    out["idDevice"] = data.idDevice;
    out["serial"] = data.serial;
    return Json::parse(out.dump());
}

Json ToJson(OnSpinData const& data) { return Json { { "coins", data.coins }, { "xp", data.xp } }; }

Json ToJson(PartialGameData const& data)
{
    return Json { { "coins_double", data.coins_double }, { "xp_double", data.xp_double }, { "level", data.level } };
}

Json ToJson(TableData const& data)
{
    return Json { { "nameTable", data.nameTable }, { "spinCount", data.spinCount }, { "winCoins", data.winCoins },
        { "loseCoins", data.loseCoins }, { "rtp", data.rtp }, { "freeSpinCount", data.freeSpinCount },
        { "bonusCoinsWin", data.bonusCoinsWin } };
}

Json ToJson(ResponseToken const& data)
{
    Json out { { "status", data.status } };
    out["errorMessage"] = data.errorMessage ? Json(*data.errorMessage) : Json(nullptr);
    out["token"] = data.token ? Json(*data.token) : Json(nullptr);
    return out;
}

Json ToJson(AnalyticsBatch const& batch)
{
    Json events = Json::array();
    for (auto const& event : batch.events)
        events.push_back({ { "id", event.id }, { "channel", event.channel }, { "name", event.name }, { "parameters", event.parameters },
            { "time", event.time } });
    return Json { { "events", std::move(events) } };
}

std::optional<CSLoginData> ReadLoginData(Json const& json, std::string& error)
{
    if (!IsObject(json, error))
        return std::nullopt;
    CSLoginData data;
    if (!ReadString(json, "name", data.name, error) || !ReadString(json, "type", data.type, error, true) ||
        !ReadString(json, "idFacebook", data.idFacebook, error) || !ReadString(json, "idAds", data.idAds, error) ||
        !ReadString(json, "device", data.device, error) || !ReadString(json, "model", data.model, error) ||
        !ReadString(json, "fingerPrint", data.fingerPrint, error) || !ReadString(json, "idDevice", data.idDevice, error) ||
        !ReadString(json, "serial", data.serial, error))
        return std::nullopt;
    if (data.type != "fb_login" && data.type != "guest" && data.type != "fb_error") {
        error = "type: expected \"fb_login\", \"guest\" or \"fb_error\"";
        return std::nullopt;
    }
    return data;
}

std::optional<OnSpinData> ReadOnSpinData(Json const& json, std::string& error)
{
    if (!IsObject(json, error))
        return std::nullopt;
    OnSpinData data;
    if (!ReadString(json, "coins", data.coins, error, true) || !ReadString(json, "xp", data.xp, error, true))
        return std::nullopt;
    return data;
}

std::optional<PartialGameData> ReadPartialGameData(Json const& json, std::string& error)
{
    if (!IsObject(json, error))
        return std::nullopt;
    PartialGameData data;
    if (!ReadNumber(json, "coins_double", data.coins_double, error) || !ReadNumber(json, "xp_double", data.xp_double, error) ||
        !ReadInt(json, "level", data.level, error))
        return std::nullopt;
    return data;
}

std::optional<TableData> ReadTableData(Json const& json, std::string& error)
{
    if (!IsObject(json, error))
        return std::nullopt;
    TableData data;
    if (!ReadString(json, "nameTable", data.nameTable, error, true) || !ReadInt(json, "spinCount", data.spinCount, error) ||
        !ReadNumber(json, "winCoins", data.winCoins, error) || !ReadNumber(json, "loseCoins", data.loseCoins, error) ||
        !ReadNumber(json, "rtp", data.rtp, error) || !ReadInt(json, "freeSpinCount", data.freeSpinCount, error) ||
        !ReadNumber(json, "bonusCoinsWin", data.bonusCoinsWin, error))
        return std::nullopt;
    if (data.nameTable.empty()) {
        error = "nameTable: empty";
        return std::nullopt;
    }
    return data;
}

std::optional<ResponseToken> ReadResponseToken(Json const& json, std::string& error)
{
    if (!IsObject(json, error))
        return std::nullopt;
    ResponseToken data;
    if (!ReadString(json, "status", data.status, error) || !ReadOptionalString(json, "errorMessage", data.errorMessage, error) ||
        !ReadOptionalString(json, "token", data.token, error))
        return std::nullopt;
    return data;
}

std::optional<AnalyticsBatch> ReadAnalyticsBatch(Json const& json, std::string& error)
{
    if (!IsObject(json, error))
        return std::nullopt;
    auto const it = json.find("events");
    if (it == json.end() || !it->is_array()) {
        error = "events: expected an array";
        return std::nullopt;
    }
    AnalyticsBatch batch;
    for (size_t i = 0; i < it->size(); ++i) {
        auto const& item = (*it)[i];
        std::string const at = "events[" + std::to_string(i) + "]";
        if (!item.is_object()) {
            error = at + ": expected an object";
            return std::nullopt;
        }
        AnalyticsEvent event;
        std::string inner;
        if (!ReadString(item, "id", event.id, inner, true) || !ReadString(item, "channel", event.channel, inner) ||
            !ReadString(item, "name", event.name, inner, true) || !ReadNumber(item, "time", event.time, inner)) {
            error = at + "." + inner;
            return std::nullopt;
        }
        if (event.id.empty() || event.id.size() > 64 || event.name.empty() || event.name.size() > 128 || event.channel.size() > 32) {
            error = at + ": id must be 1-64, name 1-128 and channel at most 32 characters";
            return std::nullopt;
        }
        if (auto const parameters = item.find("parameters"); parameters != item.end() && !parameters->is_null()) {
            if (!parameters->is_object()) {
                error = at + ".parameters: expected an object";
                return std::nullopt;
            }
            event.parameters = *parameters;
        }
        batch.events.push_back(std::move(event));
    }
    return batch;
}

} // namespace protocol
