#pragma once

// The game's reference server: the player calls under "api_v1/", the remote configuration, the
// analytics intake and the statistics page. Every call but the login and the public reads needs
// a "UserToken" the server issued; bodies are size-capped and callers rate-limited.

#include "RateLimiter.h"
#include "Store.h"

#include <filesystem>
#include <memory>

namespace httplib {
class Server;
}

namespace server {

struct MachineInfo {
    std::string name;
    std::string displayName;
    double theoreticalReturn = 0; // percent
    int openLevel = 1;
};

struct ServerSettings {
    std::string host = "127.0.0.1";
    int port = 8888; // 0: any free port
    std::string database;
    std::filesystem::path webDirectory;   // the statistics page and its script
    std::filesystem::path chartDirectory; // the charting package's built files, served under /stats/vendor
    std::vector<MachineInfo> machines;
    std::map<std::string, std::string> remoteDefaults;
    std::string adminKey; // empty: the admin call is off
    size_t maxBody = 1 << 20;
    double rate = 20; // requests a second per client; 0: no limit
    double burst = 40;
    int threads = 32;
    std::filesystem::path certificate, privateKey; // both set: HTTPS
};

class GameServer {
public:
    explicit GameServer(ServerSettings settings);
    ~GameServer();

    // Binds the address; returns the port (the chosen one when the port was 0), or -1.
    int Bind();
    // Serves until Stop; returns false when serving failed.
    bool Serve();
    void Stop();

    Store& Storage() { return *_store; }

private:
    void Routes();

    ServerSettings _settings;
    std::unique_ptr<Store> _store;
    RateLimiter _limiter;
    std::unique_ptr<httplib::Server> _http;
};

// Reads the machines catalogue: [{"name", "displayName", "theoreticalReturn", "openLevel"}, ...].
std::vector<MachineInfo> ReadMachines(std::filesystem::path const& file, std::string& error);

} // namespace server
