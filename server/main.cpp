// slots-server: the game's reference server. See server/README.md.

#include "GameServer.h"
#include "Log.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

#ifndef SLOTS_SERVER_DIR
// Used when the build defines no directory. Being relative, it resolves against the working
// directory.
#    define SLOTS_SERVER_DIR "server"
#endif

namespace {

// Lets the signal handler, which takes no context argument, reach the server. It is set after a
// successful Bind and cleared when Serve returns.
server::GameServer* g_server = nullptr;

void OnSignal(int)
{
    if (g_server)
        g_server->Stop();
}

constexpr char kUsage[] = R"(usage: slots-server [options]
  --listen HOST:PORT     address to serve (default 127.0.0.1:8888; port 0 picks a free one)
  --db LOCATION          sqlite:PATH (default sqlite:slots-server.db) or postgresql://USER@HOST:PORT/DB
                         (a password comes from PGPASSWORD or ~/.pgpass, never the command line)
  --port-file FILE       write the port served to FILE once listening
  --machines FILE        machines catalogue for the statistics page (default server/machines.json)
  --remote-config FILE   remote configuration defaults, added when a key is missing (default server/remote-config.json)
  --web DIR              the statistics page (default server/web)
  --admin-key-file FILE  enables POST api_v1/admin/config for callers sending this key as "AdminKey"
                         (or the SLOTS_SERVER_ADMIN_KEY environment variable)
  --max-body BYTES       largest request body (default 1048576)
  --rate N --burst N     requests a second per client, and its burst (default 20 and 40; 0: no limit)
  --threads N            worker threads (default 32)
  --cert FILE --key FILE serve HTTPS with this certificate and key
  --quiet                log errors only
)";

// Accepts only text that is a number from start to end and not negative. For "12x" std::stod stops
// after 2 of 3 characters, so the result is false; empty or out-of-range text makes it throw,
// which also ends as false.
bool Number(std::string const& text, double& out)
{
    try {
        size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && out >= 0;
    } catch (...) {
        return false;
    }
}

// Takes the first line without its line break, so a key file saved by an editor with a final
// newline still gives the bare key.
std::string ReadSecret(std::string const& file)
{
    std::ifstream in(file);
    std::string key;
    std::getline(in, key);
    return key;
}

} // namespace

// Collects settings from defaults, the environment and the options, loads the two JSON files, then
// binds and serves. The exit status is 2 for bad options or input files, 1 when the server cannot
// start or fails, and 0 after a normal stop or --help.
int main(int argc, char** argv)
{
    server::ServerSettings settings;
    std::string const dir = SLOTS_SERVER_DIR;
    settings.database = "sqlite:slots-server.db";
    settings.webDirectory = dir + "/web";
    settings.chartDirectory = dir + "/web/node_modules/chart.js/dist";
    std::string machinesFile = dir + "/machines.json";
    std::string remoteFile = dir + "/remote-config.json";
    std::string portFile;
    // Read before the options, so --admin-key-file replaces a key from the environment.
    if (char const* key = std::getenv("SLOTS_SERVER_ADMIN_KEY"))
        settings.adminKey = key;

    for (int i = 1; i < argc; ++i) {
        std::string const option = argv[i];
        // Takes the argument after the option and moves i onto it, so the loop goes on with the
        // next option. Call it once per option: a second call would consume another argument.
        auto const value = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "slots-server: " << option << " needs a value\n" << kUsage;
                std::exit(2);
            }
            return argv[++i];
        };
        // Reads the option's argument as a non-negative number, or ends the program with status 2.
        auto const number = [&]() {
            std::string const text = value();
            double out = 0;
            if (!Number(text, out)) {
                std::cerr << "slots-server: " << option << ": not a number: " << text << "\n";
                std::exit(2);
            }
            return out;
        };
        if (option == "--help" || option == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (option == "--listen") {
            std::string const address = value();
            // Splits at the last colon, so a host may contain colons itself: "[::1]:8888" gives
            // host "[::1]" and port 8888.
            auto const colon = address.rfind(':');
            double port = -1;
            // The missing-colon test must come first, because the substr after it relies on a
            // valid position. Port 0 passes and asks for a free port.
            if (colon == std::string::npos || !Number(address.substr(colon + 1), port) || port > 65535) {
                std::cerr << "slots-server: --listen: expected HOST:PORT, got " << address << "\n";
                return 2;
            }
            settings.host = address.substr(0, colon);
            settings.port = static_cast<int>(port);
        } else if (option == "--db") {
            settings.database = value();
        } else if (option == "--port-file") {
            portFile = value();
        } else if (option == "--machines") {
            machinesFile = value();
        } else if (option == "--remote-config") {
            remoteFile = value();
        } else if (option == "--web") {
            settings.webDirectory = value();
            // The chart library is looked up below the web directory, so it has to move along with
            // it.
            settings.chartDirectory = settings.webDirectory / "node_modules/chart.js/dist";
        } else if (option == "--admin-key-file") {
            settings.adminKey = ReadSecret(value());
        } else if (option == "--max-body") {
            settings.maxBody = static_cast<size_t>(number());
        } else if (option == "--rate") {
            settings.rate = number();
        } else if (option == "--burst") {
            settings.burst = number();
        } else if (option == "--threads") {
            settings.threads = static_cast<int>(number());
        } else if (option == "--cert") {
            settings.certificate = value();
        } else if (option == "--key") {
            settings.privateKey = value();
        } else if (option == "--quiet") {
            server::SetQuiet(true);
        } else {
            std::cerr << "slots-server: unknown option " << option << "\n" << kUsage;
            return 2;
        }
    }

    std::string error;
    // A catalogue that does not exist is skipped and the server starts without it; one that exists
    // but cannot be read properly stops the start.
    if (!machinesFile.empty() && std::filesystem::exists(machinesFile)) {
        settings.machines = server::ReadMachines(machinesFile, error);
        if (!error.empty()) {
            std::cerr << "slots-server: " << error << "\n";
            return 2;
        }
    }
    if (!remoteFile.empty() && std::filesystem::exists(remoteFile)) {
        std::ifstream in(remoteFile);
        // With exceptions turned off, a syntax error yields a discarded value. That is not an
        // object either, so one check covers both broken JSON and a wrong top-level type.
        auto const json = nlohmann::json::parse(in, nullptr, false);
        if (!json.is_object()) {
            std::cerr << "slots-server: " << remoteFile << ": expected an object of key to text\n";
            return 2;
        }
        for (auto const& [key, item] : json.items()) {
            // One value that is not text rejects the whole file: {"a": 1} fails where {"a": "1"}
            // is accepted.
            if (!item.is_string()) {
                std::cerr << "slots-server: " << remoteFile << ": " << key << ": expected a string\n";
                return 2;
            }
            settings.remoteDefaults[key] = item.get<std::string>();
        }
    }

    try {
        // Constructed inside the try block, so an exception during setup ends with a message and
        // status 1.
        server::GameServer game(settings);
        // Bind comes before Serve because the real port is needed for the log and the port file;
        // with port 0, settings.port still says 0.
        int const port = game.Bind();
        if (port < 0) {
            std::cerr << "slots-server: cannot listen on " << settings.host << ":" << settings.port << "\n";
            return 1;
        }
        // Set before the handlers are installed, so a signal that reaches them finds the server to
        // stop.
        g_server = &game;
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
        server::Log(server::LogLevel::Info,
            "serving on " + settings.host + ":" + std::to_string(port) + " with " + server::RedactLocation(settings.database));
        if (!portFile.empty()) {
            // Written whole, then renamed, so a reader never sees half a number.
            std::string const temporary = portFile + ".tmp";
            // The unnamed stream is destroyed at the end of the statement, which flushes and
            // closes the file before the rename.
            std::ofstream(temporary) << port << "\n";
            std::filesystem::rename(temporary, portFile);
        }
        bool const served = game.Serve();
        // Cleared before game is destroyed at the end of the block, so a late signal finds a null
        // pointer and does nothing.
        g_server = nullptr;
        return served ? 0 : 1;
    } catch (std::exception const& e) {
        std::cerr << "slots-server: " << e.what() << "\n";
        return 1;
    }
}
