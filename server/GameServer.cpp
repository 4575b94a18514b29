#include "GameServer.h"

#include "Log.h"
#include "Random.h"
#include "Schema.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace server {

namespace {

using Json = nlohmann::json;

std::string const kApi = "/" + std::string(protocol::apiVersion) + "/";

void Answer(httplib::Response& res, int status, Json const& body)
{
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

void Fail(httplib::Response& res, int status, std::string const& message)
{
    Answer(res, status, Json { { "status", "error" }, { "errorMessage", message } });
}

Json Ok() { return Json { { "status", "ok" }, { "errorMessage", nullptr } }; }

std::optional<Json> ParseBody(httplib::Request const& req, httplib::Response& res)
{
    // Nesting beyond any record of ours is refused before it can exhaust the parser's stack.
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    for (char const c : req.body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '{' || c == '[')
            deepest = std::max(deepest, ++depth);
        else if (c == '}' || c == ']')
            --depth;
    }
    if (deepest > 32) {
        Fail(res, 400, "the JSON body is nested too deeply");
        return std::nullopt;
    }
    auto json = Json::parse(req.body, nullptr, false);
    if (json.is_discarded()) {
        Fail(res, 400, "the body is not valid JSON");
        return std::nullopt;
    }
    return json;
}

std::string ReadText(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

std::vector<MachineInfo> ReadMachines(std::filesystem::path const& file, std::string& error)
{
    std::vector<MachineInfo> machines;
    auto const json = Json::parse(ReadText(file), nullptr, false);
    if (!json.is_array()) {
        error = file.string() + ": expected an array of machines";
        return {};
    }
    for (size_t i = 0; i < json.size(); ++i) {
        auto const& item = json[i];
        std::string const at = file.string() + ": [" + std::to_string(i) + "]";
        if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
            error = at + ".name: expected a string";
            return {};
        }
        MachineInfo info;
        info.name = item["name"].get<std::string>();
        info.displayName = item.value("displayName", info.name);
        if (auto const it = item.find("theoreticalReturn"); it != item.end()) {
            if (!it->is_number() || it->get<double>() <= 0 || it->get<double>() > 200) {
                error = at + ".theoreticalReturn: expected a percentage in (0, 200]";
                return {};
            }
            info.theoreticalReturn = it->get<double>();
        }
        info.openLevel = item.value("openLevel", 1);
        machines.push_back(std::move(info));
    }
    return machines;
}

GameServer::GameServer(ServerSettings settings)
    : _settings(std::move(settings))
    , _limiter(_settings.rate, _settings.burst)
{
    std::string const database = _settings.database;
    bool const sqlite = database.rfind("sqlite:", 0) == 0;
    // SQLite takes one writer at a time anyway; PostgreSQL gets a connection per few threads.
    size_t const connections = sqlite ? 1 : static_cast<size_t>(std::max(2, _settings.threads / 2));
    _store = std::make_unique<Store>([database] { return OpenSql(database); }, connections, kSchema);
    _store->SeedConfig(_settings.remoteDefaults);

    if (!_settings.certificate.empty() && !_settings.privateKey.empty())
        _http = std::make_unique<httplib::SSLServer>(_settings.certificate.c_str(), _settings.privateKey.c_str());
    else
        _http = std::make_unique<httplib::Server>();
    int const threads = std::max(2, _settings.threads);
    _http->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    _http->set_payload_max_length(_settings.maxBody);
    _http->set_keep_alive_max_count(1000);
    _http->set_tcp_nodelay(true);
    _http->set_read_timeout(10, 0);
    _http->set_write_timeout(10, 0);
    Routes();
}

GameServer::~GameServer() = default;

namespace {

// The packaged HTTP library listens with a backlog of 5 pending connections: a burst of
// players connecting at once overflows it and their connections fail. Listening again on the
// same socket raises the backlog; the socket is the one listening on our port.
void RaiseListenBacklog(int port)
{
    for (int fd = 0; fd < 1024; ++fd) {
        int listening = 0;
        socklen_t size = sizeof listening;
        if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening)
            continue;
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            continue;
        int bound = -1;
        if (address.ss_family == AF_INET)
            bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
        else if (address.ss_family == AF_INET6)
            bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
        if (bound == port)
            listen(fd, SOMAXCONN);
    }
}

} // namespace

int GameServer::Bind()
{
    if (!_http->is_valid())
        return -1;
    int const port = _settings.port == 0 ? _http->bind_to_any_port(_settings.host)
                                         : (_http->bind_to_port(_settings.host, _settings.port) ? _settings.port : -1);
    if (port > 0)
        RaiseListenBacklog(port);
    return port;
}

bool GameServer::Serve() { return _http->listen_after_bind(); }

void GameServer::Stop() { _http->stop(); }

void GameServer::Routes()
{
    auto& http = *_http;

    // Only the method, the path and the answer's status reach the log: never a header or a body.
    http.set_logger([](httplib::Request const& req, httplib::Response const& res) {
        Log(res.status >= 500 ? LogLevel::Error : LogLevel::Info, req.method + " " + req.path + " " + std::to_string(res.status));
    });
    http.set_exception_handler([](httplib::Request const&, httplib::Response& res, std::exception_ptr error) {
        std::string reason = "unknown";
        try {
            std::rethrow_exception(error);
        } catch (std::exception const& e) {
            reason = e.what();
        } catch (...) {
        }
        Log(LogLevel::Error, "request failed: " + reason);
        Fail(res, 500, "the server could not complete the request");
    });
    http.set_pre_routing_handler([this](httplib::Request const& req, httplib::Response& res) {
        std::string const token = req.get_header_value(std::string(protocol::tokenHeader));
        std::string const key = token.empty() ? "addr:" + req.remote_addr : "token:" + Sha256Hex(token);
        if (!_limiter.Allow(key)) {
            res.set_header("Retry-After", "1");
            Fail(res, 429, "too many requests; slow down");
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    // The caller's player, from its token; answers 401 itself when there is none.
    auto const player = [this](httplib::Request const& req, httplib::Response& res) -> std::optional<std::string> {
        std::string const token = req.get_header_value(std::string(protocol::tokenHeader));
        if (token.empty() || token.size() > 256) {
            Fail(res, 401, "a UserToken header from loginUser is needed");
            return std::nullopt;
        }
        auto user = _store->UserForToken(Sha256Hex(token));
        if (!user)
            Fail(res, 401, "the UserToken is not known");
        return user;
    };

    http.Post(kApi + std::string(protocol::loginUser), [this](httplib::Request const& req, httplib::Response& res) {
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        std::string error;
        auto const login = protocol::ReadLoginData(*body, error);
        if (!login)
            return Fail(res, 400, error);
        std::string const token = RandomHex(32);
        // A caller that shows a valid token stays the same player; anyone else is a new one. The
        // device id is the caller's own claim and proves nothing.
        std::string const old = req.get_header_value(std::string(protocol::tokenHeader));
        std::optional<std::string> user;
        if (!old.empty() && old.size() <= 256)
            user = _store->UserForToken(Sha256Hex(old));
        if (user)
            _store->AddToken(*user, Sha256Hex(token));
        else
            _store->CreateUser(*login, Sha256Hex(token));
        Answer(res, 200, protocol::ToJson(protocol::ResponseToken { "ok", std::nullopt, token }));
    });

    http.Post(kApi + std::string(protocol::onSpinData), [this, player](httplib::Request const& req, httplib::Response& res) {
        auto const user = player(req, res);
        if (!user)
            return;
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        std::string error;
        auto const spin = protocol::ReadOnSpinData(*body, error);
        if (!spin)
            return Fail(res, 400, error);
        _store->SaveSpin(*user, *spin);
        Answer(res, 200, protocol::ToJson(protocol::ResponseToken { "ok", std::nullopt, std::nullopt }));
    });

    http.Post(kApi + std::string(protocol::sendSettings), [this, player](httplib::Request const& req, httplib::Response& res) {
        auto const user = player(req, res);
        if (!user)
            return;
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        if (!body->is_object())
            return Fail(res, 400, "expected a JSON object");
        // A partial upload (coins, experience, level) updates those members of the stored record.
        Json record = Json::object();
        std::string uuid = RandomHex(16);
        if (auto const stored = _store->LoadSettings(*user)) {
            record = Json::parse(stored->record, nullptr, false);
            if (!record.is_object())
                record = Json::object();
            uuid = stored->uuid;
        }
        // A partial upload has those three members and nothing else; a whole record has many.
        bool const partialOnly = body->size() <= 3 && std::all_of(body->items().begin(), body->items().end(), [](auto const& item) {
            return item.key() == "coins_double" || item.key() == "xp_double" || item.key() == "level";
        });
        if (partialOnly && !body->empty()) {
            std::string error;
            auto const partial = protocol::ReadPartialGameData(*body, error);
            if (!partial)
                return Fail(res, 400, error);
            record["coins_double"] = partial->coins_double;
            record["xp_double"] = partial->xp_double;
            record["level"] = partial->level;
        } else {
            record = *body;
        }
        _store->SaveSettings(*user, record.dump(), uuid);
        Answer(res, 200, protocol::ToJson(protocol::ResponseToken { "ok", std::nullopt, std::nullopt }));
    });

    http.Post(kApi + std::string(protocol::getSettings), [this, player](httplib::Request const& req, httplib::Response& res) {
        auto const user = player(req, res);
        if (!user)
            return;
        auto const stored = _store->LoadSettings(*user);
        Json answer = Ok();
        if (!stored) {
            answer["data"] = nullptr;
        } else {
            Json data = Json::parse(stored->record, nullptr, false);
            if (!data.is_object())
                data = Json::object();
            data["uuid"] = stored->uuid;
            answer["data"] = std::move(data);
        }
        Answer(res, 200, answer);
    });

    http.Post(kApi + std::string(protocol::sendTable), [this, player](httplib::Request const& req, httplib::Response& res) {
        auto const user = player(req, res);
        if (!user)
            return;
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        std::string error;
        auto const table = protocol::ReadTableData(*body, error);
        if (!table)
            return Fail(res, 400, error);
        if (table->nameTable.size() > 64)
            return Fail(res, 400, "nameTable: longer than 64 characters");
        _store->SaveTable(*user, *table);
        Answer(res, 200, protocol::ToJson(protocol::ResponseToken { "ok", std::nullopt, std::nullopt }));
    });

    http.Post(kApi + std::string(protocol::getTable), [this, player](httplib::Request const& req, httplib::Response& res) {
        auto const user = player(req, res);
        if (!user)
            return;
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        if (!body->is_object() || !body->contains("nameTable") || !(*body)["nameTable"].is_string())
            return Fail(res, 400, "nameTable: expected a string");
        auto const table = _store->LoadTable(*user, (*body)["nameTable"].get<std::string>());
        Json answer = Ok();
        if (table) {
            Json data = protocol::ToJson(*table);
            data["id"] = *user + ":" + table->nameTable;
            answer["data"] = std::move(data);
        } else {
            answer["data"] = nullptr;
        }
        Answer(res, 200, answer);
    });

    http.Get(kApi + std::string(protocol::GameBackData), [this](httplib::Request const&, httplib::Response& res) {
        auto const config = _store->Config();
        auto const it = config.find("GameBackData");
        Json data = it == config.end() ? Json::object() : Json::parse(it->second, nullptr, false);
        Answer(res, 200, data.is_object() ? data : Json::object());
    });

    // The remote configuration is public: it holds switches and weights, nothing about a player.
    http.Get(kApi + std::string(protocol::remoteConfig), [this](httplib::Request const&, httplib::Response& res) {
        Json values = Json::object();
        for (auto const& [key, value] : _store->Config()) {
            if (key != "GameBackData")
                values[key] = value;
        }
        Answer(res, 200, Json { { "status", "ok" }, { "errorMessage", nullptr }, { "values", std::move(values) } });
    });

    http.Post(kApi + std::string(protocol::analytics), [this, player](httplib::Request const& req, httplib::Response& res) {
        auto const user = player(req, res);
        if (!user)
            return;
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        std::string error;
        auto const batch = protocol::ReadAnalyticsBatch(*body, error);
        if (!batch)
            return Fail(res, 400, error);
        if (batch->events.size() > 500)
            return Fail(res, 400, "events: at most 500 in one batch");
        int64_t const stored = _store->AddEvents(*user, batch->events);
        Json answer = Ok();
        answer["accepted"] = batch->events.size();
        answer["stored"] = stored;
        Answer(res, 200, answer);
    });

    http.Post(kApi + "admin/config", [this](httplib::Request const& req, httplib::Response& res) {
        if (_settings.adminKey.empty() || !SameSecret(req.get_header_value("AdminKey"), _settings.adminKey))
            return Fail(res, 403, "not allowed");
        auto const body = ParseBody(req, res);
        if (!body)
            return;
        if (!body->is_object() || !body->contains("key") || !(*body)["key"].is_string() || !body->contains("value") ||
            !(*body)["value"].is_string())
            return Fail(res, 400, "expected {\"key\": string, \"value\": string}");
        std::string const key = (*body)["key"].get<std::string>();
        if (key.empty() || key.size() > 128)
            return Fail(res, 400, "key: 1-128 characters");
        _store->SetConfig(key, (*body)["value"].get<std::string>());
        Answer(res, 200, Ok());
    });

    http.Get(kApi + "admin/counts", [this](httplib::Request const& req, httplib::Response& res) {
        if (_settings.adminKey.empty() || !SameSecret(req.get_header_value("AdminKey"), _settings.adminKey))
            return Fail(res, 403, "not allowed");
        Json counts = Ok();
        for (char const* table : { "users", "tokens", "settings", "spins", "machine_tables", "events", "remote_config" })
            counts[table] = _store->Count(table);
        Answer(res, 200, counts);
    });

    http.Get(kApi + "stats", [this](httplib::Request const&, httplib::Response& res) {
        Json machines = Json::array();
        std::map<std::string, MachineInfo const*> known;
        for (auto const& info : _settings.machines)
            known[info.name] = &info;
        auto const totals = _store->Totals();
        std::map<std::string, MachineTotals const*> played;
        for (auto const& t : totals)
            played[t.name] = &t;
        auto const add = [&](std::string const& name, MachineInfo const* info, MachineTotals const* t) {
            Json row { { "name", name }, { "displayName", info ? info->displayName : name } };
            row["theoreticalReturn"] = info && info->theoreticalReturn > 0 ? Json(info->theoreticalReturn) : Json(nullptr);
            row["players"] = t ? t->players : 0;
            row["spins"] = t ? t->spins : 0;
            row["freeSpins"] = t ? t->freeSpins : 0;
            row["bets"] = t ? t->bets : 0.0;
            row["wins"] = t ? t->wins : 0.0;
            row["bonusWins"] = t ? t->bonusWins : 0.0;
            row["measuredReturn"] = t && t->bets > 0 ? Json(100.0 * t->wins / t->bets) : Json(nullptr);
            machines.push_back(std::move(row));
        };
        for (auto const& info : _settings.machines)
            add(info.name, &info, played.count(info.name) ? played[info.name] : nullptr);
        for (auto const& t : totals) {
            if (!known.count(t.name))
                add(t.name, nullptr, &t);
        }
        Answer(res, 200, Json { { "status", "ok" }, { "machines", std::move(machines) } });
    });

    http.Get("/", [](httplib::Request const&, httplib::Response& res) { res.set_redirect("/stats/"); });
    if (!_settings.webDirectory.empty())
        http.set_mount_point("/stats", _settings.webDirectory.string());
    if (!_settings.chartDirectory.empty())
        http.set_mount_point("/stats/vendor", _settings.chartDirectory.string());
}

} // namespace server
