/*
 * Builds the calls to the game server and reads their answers. The public methods turn their data
 * into JSON and pass through SendData, GetData or GetDataViaPost to Request, which adds the
 * address, time limits and token and hands the call to the HTTP client. Update polls that client,
 * and answers return through callbacks, with no text standing for a failed call. SendData also
 * keeps a new token found in an answer, which later requests then carry.
 */
#include "online/CSRequestManager.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Scheduler.h"
#include "online/CSGameBackData.h"
#include "platform/DeviceIdentity.h"
#include "player/CSGameSettings.h"
#include "player/GameDataAnalytics.h"
#include "player/GameDataJson.h"
#include "player/PartialGameData.h"

#include <chrono>
#include <thread>

namespace {

using Json = nlohmann::json;

// Gives none for missing or empty text, for text that is not JSON and for JSON that is not an
// object; the parser is told not to throw.
std::optional<Json> ParseAnswer(std::optional<std::string> const& text)
{
    if (!text || text->empty())
        return std::nullopt;
    auto json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

// The "data" of a {status, errorMessage, data} answer, when it holds an object.
std::optional<Json> AnswerData(std::optional<std::string> const& text)
{
    auto answer = ParseAnswer(text);
    if (!answer)
        return std::nullopt;
    auto const it = answer->find("data");
    if (it == answer->end() || !it->is_object())
        return std::nullopt;
    return *it;
}

} // namespace

// The return with bonus and the two Formated totals are not part of the table sent to the server.
protocol::TableData FromGameDataAnalytics(GameDataAnalytics const& data)
{
    protocol::TableData table;
    table.nameTable = data.name;
    table.spinCount = data.spinCount;
    table.winCoins = data.winCoins;
    table.loseCoins = data.loseCoins;
    table.rtp = data.rtp;
    table.freeSpinCount = data.freeSpinCount;
    table.bonusCoinsWin = data.bonusCoinsWin;
    return table;
}

// Fields that the table lacks, such as the return with bonus, keep the defaults of a new record.
GameDataAnalytics ToGameDataAnalytics(protocol::TableData const& table)
{
    GameDataAnalytics data;
    data.name = table.nameTable;
    data.spinCount = table.spinCount;
    data.winCoins = table.winCoins;
    data.loseCoins = table.loseCoins;
    data.rtp = table.rtp;
    data.freeSpinCount = table.freeSpinCount;
    data.bonusCoinsWin = table.bonusCoinsWin;
    return data;
}

void CSRequestManager::Awake()
{
    if (!ClaimInstance(this))
        return;
    // A client that is already set stays in use.
    if (!_http)
        _http = platform::MakeCurlHttpClient();
    // The platform answers with the advertising id a moment later; calls sent before carry "".
    engine::Handle<CSRequestManager> self(this);
    GetWorld().Timers().After(0,
        [self] {
            if (auto* manager = self.Get())
                manager->idAds = platform::ReadDeviceIdentity(manager->GetWorld().Prefs()).advertisingId;
        },
        { this, true });
}

void CSRequestManager::Update()
{
    // Open calls move on through polling, so it has to go on for as long as answers are expected.
    if (_http)
        _http->Poll();
}

void CSRequestManager::OnApplicationQuit()
{
    if (Instance() != this)
        return;
    // The subscribers run first, so the calls they start are already open when the wait below
    // begins.
    OnApplicationQuitEvent.Invoke(*this);
    // The game is closing: give what the quit sent (the machine tables) a moment to get out.
    auto const until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    // The loop blocks and therefore polls by itself. It ends as soon as no call is open, so the
    // 1.5 seconds are an upper limit; the steady clock keeps that limit right if the system time
    // changes.
    while (_http && _http->InFlight() > 0 && std::chrono::steady_clock::now() < until) {
        _http->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::optional<std::string> CSRequestManager::apiToken() const
{
    // The loaded record has priority; the static lookup serves when no settings component exists.
    if (auto* game = CSGameSettings::Instance())
        return game->data.apiToken;
    return CSGameSettings::ApiToken();
}

void CSRequestManager::SetApiToken(std::string const& token)
{
    auto* game = CSGameSettings::Instance();
    // An answer may repeat the token in use, so only a different one is stored. Without a settings
    // component the token is not kept.
    if (game && game->data.apiToken != token)
        game->SetApiToken(token);
}

// The slashes are added here, so the server address should not end in one and the path should not
// begin with one: S, v1 and p give S/v1/p.
std::string CSRequestManager::Url(std::string const& path) const { return settings.serverUrl + "/" + apiVersion + "/" + path; }

void CSRequestManager::Request(std::string method, std::string const& path, std::string body, TextCallback callback, double timeoutSeconds)
{
    // Here the callback runs before Request returns, so a caller must set its own state before it
    // makes the call.
    if (!IsOnline() || !_http) {
        if (callback)
            callback(std::nullopt);
        return;
    }
    platform::HttpRequest request;
    request.method = std::move(method);
    request.url = Url(path);
    // A caller can shorten the limit but not extend it: with a setting of 10 seconds, 3 stays 3,
    // 30 becomes 10, and 0 or less means 10.
    request.timeoutSeconds = timeoutSeconds > 0 ? std::min(timeoutSeconds, settings.requestTimeout) : settings.requestTimeout;
    // The time to connect may not exceed the time for the whole call.
    request.connectTimeoutSeconds = std::min(request.connectTimeoutSeconds, request.timeoutSeconds);
    request.caFile = settings.caFile;
    // Calls made before there is a token, such as the first registration, go out without this
    // header.
    if (auto const token = apiToken(); token && !token->empty())
        request.headers.emplace_back("UserToken", *token);
    // The body is used only for POST; with another method it is dropped.
    if (request.method == "POST") {
        request.headers.emplace_back("Content-Type", "application/json");
        request.body = std::move(body);
    }
    engine::Handle<CSRequestManager> self(this);
    _http->Send(std::move(request), [self, path, callback = std::move(callback)](platform::HttpResponse const& response) {
        // Stays empty unless the status is exactly 200, so callbacks need only one test for
        // failure. A 200 with an empty body still gives a text, of length zero.
        std::optional<std::string> text;
        if (!response.error.empty())
            LOG_ERROR(response.error);
        else if (response.status == 200)
            text = response.body;
        else
            LOG_WARNING("The game server answered ", response.status, " to ", path);
        // A manager gone with its world has no one left to tell.
        if (self.Get() && callback)
            callback(text);
    });
}

// Posts JSON and looks for a token in the answer before it passes the text on. The order matters:
// CSAnalyticsSender reads the token inside its callback and would otherwise report a failed
// registration.
void CSRequestManager::SendData(std::string const& json, std::string const& path, TextCallback done)
{
    engine::Handle<CSRequestManager> self(this);
    Request("POST", path, json, [self, done = std::move(done)](std::optional<std::string> const& text) {
        if (auto answer = ParseAnswer(text); answer && self.Get()) {
            std::string error;
            auto const token = protocol::ReadResponseToken(*answer, error);
            // A token that comes with an error message is ignored, and so is an empty one, so
            // neither replaces the token in use.
            if (token && !token->errorMessage && token->token && !token->token->empty())
                self.Get()->SetApiToken(*token->token);
        }
        if (done)
            done(text);
    });
}

void CSRequestManager::GetData(std::string const& path, TextCallback callback, double timeoutSeconds)
{
    Request("GET", path, {}, std::move(callback), timeoutSeconds);
}

// Unlike SendData, this leaves the stored token alone whatever the answer holds; the analytics
// batches and the two record queries use it.
void CSRequestManager::GetDataViaPost(std::string const& path, std::string const& body, TextCallback callback)
{
    Request("POST", path, body, std::move(callback));
}

void CSRequestManager::SendUserInfo(protocol::CSLoginData loginData, TextCallback done)
{
    auto const device = platform::ReadDeviceIdentity(GetWorld().Prefs());
    // The device fields are filled in here for every login type and replace what the caller put
    // there; the caller's own object is not changed, as the data came by value.
    loginData.device = device.deviceName;
    loginData.idDevice = device.uniqueId;
    loginData.idAds = idAds;
    loginData.model = device.model;
    SendData(protocol::ToJson(loginData).dump(), std::string(protocol::loginUser), std::move(done));
}

void CSRequestManager::SendOnSpin(protocol::OnSpinData const& data)
{
    SendData(protocol::ToJson(data).dump(), std::string(protocol::onSpinData));
}

void CSRequestManager::SendGameSettings(CSGameData const& data)
{
    LOG_INFO("Send game settings");
    SendData(GameDataJson::ToJson(data).dump(), std::string(protocol::sendSettings));
}

void CSRequestManager::SendPartialGameSettings(PartialGameData const& data)
{
    LOG_INFO("Send partial game settings");
    // The values are filled in by position, so their order must follow the fields of
    // protocol::PartialGameData. This shorter record goes to the same path as the full settings.
    protocol::PartialGameData partial { data.coins_double, data.xp_double, data.level };
    SendData(protocol::ToJson(partial).dump(), std::string(protocol::sendSettings));
}

// The callback runs only when a record was read. On a failed call, an answer without a data object
// or an unreadable record it is not called, so a caller must not wait for it.
void CSRequestManager::GetGameSettings(std::function<void(CSGameData const&)> callback)
{
    GetDataViaPost(std::string(protocol::getSettings), "{}", [callback = std::move(callback)](std::optional<std::string> const& text) {
        auto data = AnswerData(text);
        if (!data)
            return;
        // Taken out before the conversion, so the server's value does not reach the record.
        data->erase("uuid");
        auto record = GameDataJson::FromJson(*data);
        if (!record) {
            LOG_WARNING("The game server's record cannot be read: ", record.GetError().message);
            return;
        }
        LOG_INFO("Get game settings");
        if (callback)
            callback(*record);
    });
}

void CSRequestManager::SendTableData(GameDataAnalytics const& data)
{
    LOG_INFO("Send table data");
    SendData(protocol::ToJson(FromGameDataAnalytics(data)).dump(), std::string(protocol::sendTable));
}

// As with GetGameSettings, the callback is called only with a table that could be read.
void CSRequestManager::GetTableData(std::function<void(GameDataAnalytics const&)> callback, std::string const& nameTable)
{
    GetDataViaPost(std::string(protocol::getTable), Json { { "nameTable", nameTable } }.dump(),
        [callback = std::move(callback)](std::optional<std::string> const& text) {
            auto data = AnswerData(text);
            if (!data)
                return;
            std::string error;
            auto const table = protocol::ReadTableData(*data, error);
            if (!table)
                return;
            LOG_INFO("Get table data");
            if (callback)
                callback(ToGameDataAnalytics(*table));
        });
}

// The shared pointer in the callback keeps the record alive until the answer arrives. The fields
// are read from the top level of the answer, not from a data object.
void CSRequestManager::GetGameBackData(std::shared_ptr<CSGameBackData> gameBackData, std::function<void()> callback)
{
    GetData(std::string(protocol::GameBackData), [gameBackData, callback = std::move(callback)](std::optional<std::string> const& text) {
        if (auto answer = ParseAnswer(text); answer && gameBackData) {
            auto& back = *gameBackData;
            auto const copyText = [&](char const* key, std::string& into) {
                if (auto it = answer->find(key); it != answer->end() && it->is_string())
                    into = it->get<std::string>();
            };
            // Only whole JSON numbers are taken: 2.5 or "5" leaves the old value in place, as does
            // a missing key.
            auto const whole = [&](char const* key, int32_t& into) {
                if (auto it = answer->find(key); it != answer->end() && it->is_number_integer())
                    into = it->get<int32_t>();
            };
            copyText("sprite", back.sprite);
            copyText("lockGameSprite", back.lockGameSprite);
            whole("experience", back.experience);
            whole("levelNo", back.levelNo);
            whole("minBet", back.minBet);
            copyText("gameData", back.gameData);
            if (auto it = answer->find("isNeedDownloadAsset"); it != answer->end() && it->is_boolean())
                back.isNeedDownloadAsset = it->get<bool>();
            copyText("downloadAssetUrlAndroid", back.downloadAssetUrlAndroid);
            copyText("downloadAssetUrlIOS", back.downloadAssetUrlIOS);
        }
        // Runs after a failed call too, with the record unchanged, so it signals the end of the
        // call and not its success.
        if (callback)
            callback();
    });
}
