#pragma once

// The records the game and its server exchange as JSON bodies, shared by both sides so that a
// member renamed on one side cannot drift from the other. Plain values only: no engine, no game.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

inline constexpr std::string_view apiVersion = "api_v1";

// Endpoint names, as the paths read after "api_v1/".
inline constexpr std::string_view loginUser = "loginUser";
inline constexpr std::string_view onSpinData = "onSpin";
inline constexpr std::string_view sendSettings = "sendSettings";
inline constexpr std::string_view getSettings = "getSettings";
inline constexpr std::string_view sendTable = "sendTable";
inline constexpr std::string_view getTable = "getTable";
inline constexpr std::string_view GameBackData = "GameBackData";
// What the desktop edition's server serves beyond the player calls.
inline constexpr std::string_view remoteConfig = "remoteConfig";
inline constexpr std::string_view analytics = "analytics";

inline constexpr std::string_view tokenHeader = "UserToken";

enum class LoginType { fb_login = 0, guest = 1, fb_error = 2 };

std::string_view LoginTypeName(LoginType type);

// Request of "loginUser": every member a string, in this order.
struct CSLoginData {
    std::string name;
    std::string type;
    std::string idFacebook;
    std::string idAds;
    std::string device;
    std::string model;
    std::string fingerPrint;
    std::string idDevice;
    std::string serial;
};

struct OnSpinData {
    std::string coins;
    std::string xp;
};

struct PartialGameData {
    double coins_double = 0;
    double xp_double = 0;
    int level = 0;
};

// One machine's statistics: request of "sendTable" and the data of a "getTable" answer.
struct TableData {
    std::string nameTable;
    int spinCount = 0;
    double winCoins = 0;
    double loseCoins = 0;
    double rtp = 0;
    int freeSpinCount = 0;
    double bonusCoinsWin = 0;
};

struct Response {
    std::string status;
    std::optional<std::string> errorMessage;
};

struct ResponseToken {
    std::string status;
    std::optional<std::string> errorMessage;
    std::optional<std::string> token;
};

// One analytics event or currency accrual as the game queues it. `id` is the client's own unique
// id, so an event sent twice (a retry after a cut connection) is stored once.
struct AnalyticsEvent {
    std::string id;
    std::string channel; // which analytics the event was meant for: "firebase" or "devtodev"
    std::string name;
    nlohmann::json parameters = nlohmann::json::object();
    double time = 0; // seconds since the epoch, UTC, on the client's clock
};

struct AnalyticsBatch {
    std::vector<AnalyticsEvent> events;
};

// Writers keep the member order above; readers take what is there and report what is wrong.
nlohmann::json ToJson(CSLoginData const&);
nlohmann::json ToJson(OnSpinData const&);
nlohmann::json ToJson(PartialGameData const&);
nlohmann::json ToJson(TableData const&);
nlohmann::json ToJson(ResponseToken const&);
nlohmann::json ToJson(AnalyticsBatch const&);

// Each reader returns nothing and sets `error` to the member at fault when the JSON does not fit.
std::optional<CSLoginData> ReadLoginData(nlohmann::json const&, std::string& error);
std::optional<OnSpinData> ReadOnSpinData(nlohmann::json const&, std::string& error);
std::optional<PartialGameData> ReadPartialGameData(nlohmann::json const&, std::string& error);
std::optional<TableData> ReadTableData(nlohmann::json const&, std::string& error);
std::optional<ResponseToken> ReadResponseToken(nlohmann::json const&, std::string& error);
std::optional<AnalyticsBatch> ReadAnalyticsBatch(nlohmann::json const&, std::string& error);

} // namespace protocol
