#pragma once

#include "engine/event/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Service.h"
#include "online/OnlineSettings.h"
#include "platform/HttpClient.h"
#include "protocol/Protocol.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct CSGameData;
struct CSGameBackData;
struct GameDataAnalytics;
struct PartialGameData;

// The game's client for its own server: registers the player and keeps the token it answers
// (in the player record, sent as "UserToken" once there is one), uploads the machine tables,
// and offers the record and table calls. Every call is asynchronous on the main loop and ends
// in one callback; a failure is logged and reads as nothing received.
class CSRequestManager final : public engine::Component, public engine::Service<CSRequestManager> {
public:
    using TextCallback = std::function<void(std::optional<std::string> const&)>;

    static constexpr char const* apiVersion = "api_v1";

    OnlineSettings settings;
    std::string idAds;
    engine::Event<CSRequestManager&> OnApplicationQuitEvent;

    std::optional<std::string> apiToken() const;
    void SetApiToken(std::string const& token);

    void SendUserInfo(protocol::CSLoginData loginData, TextCallback done = {});
    void SendOnSpin(protocol::OnSpinData const& data);
    void SendGameSettings(CSGameData const& data);
    void SendPartialGameSettings(PartialGameData const& data);
    void GetGameSettings(std::function<void(CSGameData const&)> callback);
    void SendTableData(GameDataAnalytics const& data);
    void GetTableData(std::function<void(GameDataAnalytics const&)> callback, std::string const& nameTable);
    // Overwrites the members the answer names; calls back in every case.
    void GetGameBackData(std::shared_ptr<CSGameBackData> gameBackData, std::function<void()> callback);

    // The common POST of the "send" calls: keeps a token the answer carries.
    void SendData(std::string const& json, std::string const& path, TextCallback done = {});
    // timeoutSeconds above 0 bounds this call more tightly than the settings do.
    void GetData(std::string const& path, TextCallback callback, double timeoutSeconds = 0);
    void GetDataViaPost(std::string const& path, std::string const& body, TextCallback callback);

    // The address of an endpoint: server + "/api_v1/" + name.
    std::string Url(std::string const& path) const;
    bool IsOnline() const { return !settings.serverUrl.empty(); }
    platform::IHttpClient& Http() { return *_http; }
    // Tests and the simulation swap the transport.
    void SetHttpClient(std::unique_ptr<platform::IHttpClient> client) { _http = std::move(client); }

protected:
    void Awake() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    void Request(std::string method, std::string const& path, std::string body, TextCallback callback, double timeoutSeconds = 0);

    std::unique_ptr<platform::IHttpClient> _http;
};

// GameDataAnalytics <-> the table record the server keeps.
protocol::TableData FromGameDataAnalytics(GameDataAnalytics const& data);
GameDataAnalytics ToGameDataAnalytics(protocol::TableData const& table);
