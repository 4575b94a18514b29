/*
 * Starts and stops the outside processes the server tests need: helper tools, a throwaway
 * PostgreSQL cluster and the game server itself. Everything is launched through one spawn
 * function; Run then waits for the exit code, while ServerProcess keeps the process id and polls
 * until the server has published its port. Constructors do not throw on a failed start, so callers
 * must check the port or the URI before going on. Destructors stop the processes before the
 * temporary directories they write to are removed.
 */
#include "ServerProcess.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

// Handed to each child, so that it runs with the environment of the test process.
extern char** environ;

namespace servertest {

namespace {

// Returns the child's process id without waiting for it, or -1 if it could not be started. With a
// log and no output file, both output streams go to the log; with an output file, standard output
// goes there and replaces its old content. The log is appended to, so several tools can share one.
int Spawn(std::vector<std::string> const& argv, std::filesystem::path const& log, std::filesystem::path const& output = {})
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!log.empty()) {
        // Descriptor 2 has to be opened first, because the next action copies it to descriptor 1.
        posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (output.empty())
            posix_spawn_file_actions_adddup2(&actions, 2, 1);
    }
    if (!output.empty())
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> args;
    // The pointers refer to the caller's strings, which stay alive through the call. The list must
    // end with a null pointer.
    for (auto const& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    int const failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

// Process start-up and a database's first start are real time; a test waits for them, bounded.
template<typename Ready>
bool WaitFor(Ready ready, std::chrono::seconds limit)
{
    // The steady clock keeps the limit right even if the system time is changed meanwhile.
    auto const until = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < until) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last look after the limit, for a condition that came true during the final sleep.
    return ready();
}

} // namespace

// Blocks until the child ends. A child that could not be started or was killed by a signal gives
// -1, so a caller need only compare with 0.
int Run(std::vector<std::string> const& argv, std::filesystem::path const& log, std::filesystem::path const& output)
{
    int const pid = Spawn(argv, log, output);
    if (pid < 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TempDir::TempDir()
{
    // mkdtemp replaces the X characters in place, hence the string that can be written to. If it
    // fails, the path stays empty.
    std::string pattern = (std::filesystem::temp_directory_path() / "slots-server-test-XXXXXX").string();
    if (char* made = mkdtemp(pattern.data()))
        _path = made;
}

TempDir::~TempDir()
{
    // With an error code the removal reports failures instead of throwing, which matters in a
    // destructor.
    std::error_code ignored;
    if (!_path.empty())
        std::filesystem::remove_all(_path, ignored);
}

// Binds to port 0 so that the system picks a port, then asks which one it was. The socket is
// closed before returning so that the caller's process can bind the port. Returns 0 on failure.
int FreeLoopbackPort()
{
    int const s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

PostgresCluster::PostgresCluster()
{
    // Newest first; the first version that has initdb is used.
    for (auto const& version : { "17", "16", "15", "14", "13" }) {
        std::filesystem::path const bin = std::filesystem::path("/usr/lib/postgresql") / version / "bin";
        if (std::filesystem::exists(bin / "initdb")) {
            _bin = bin;
            break;
        }
    }
    if (_bin.empty()) {
        _error = "PostgreSQL's initdb is not installed (tools/setup-deps installs it)";
        return;
    }
    // The server refuses to run as root; a root test run starts it as the postgres user.
    _asPostgresUser = geteuid() == 0;
    // Puts runuser in front of a command when the tests run as root and leaves it unchanged
    // otherwise.
    auto const as = [&](std::vector<std::string> argv) {
        if (_asPostgresUser)
            argv.insert(argv.begin(), { "runuser", "-u", "postgres", "--" });
        return argv;
    };
    std::filesystem::path const data = _dir.Path() / "data";
    // The tool logs are opened by this process; the server's own log by the server's user.
    std::filesystem::path const log = _dir.Path() / "tools.log";
    std::filesystem::path const serverLog = _dir.Path() / "postgres.log";
    // A directory from mkdtemp is open to its owner only, so the postgres user could not create
    // the data directory inside it without this.
    if (_asPostgresUser) {
        std::filesystem::permissions(_dir.Path(), std::filesystem::perms::all);
        Run({ "chown", "postgres", _dir.Path().string() });
    }
    // The cluster's user is slots, with no password asked, which is why the URI below carries
    // none.
    if (Run(as({ (_bin / "initdb").string(), "-D", data.string(), "-A", "trust", "-U", "slots", "--no-sync", "-E", "UTF8" }), log) != 0) {
        _error = "initdb failed; see " + log.string();
        return;
    }
    int const port = FreeLoopbackPort();
    // The Unix socket goes into the temporary directory instead of the system's default place.
    // Syncing to disk is turned off for speed, as the data does not outlive the test.
    std::string const options = "-p " + std::to_string(port) + " -k " + _dir.Path().string() +
        " -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c max_connections=200";
    // With -w the command returns only once the server is ready, or after 60 seconds, so createdb
    // can connect straight away.
    if (Run(as({ (_bin / "pg_ctl").string(), "-D", data.string(), "-o", options, "-l", serverLog.string(), "-w", "-t", "60", "start" }),
            log) != 0) {
        _error = "pg_ctl start failed; see " + log.string() + " and " + serverLog.string();
        return;
    }
    if (Run(as({ (_bin / "createdb").string(), "-h", "127.0.0.1", "-p", std::to_string(port), "-U", "slots", "slots" }), log) != 0) {
        _error = "createdb failed";
        return;
    }
    // Set only after every step has worked; an empty URI tells the caller to look at the error
    // text.
    _uri = "postgresql://slots@127.0.0.1:" + std::to_string(port) + "/slots";
}

PostgresCluster::~PostgresCluster()
{
    if (_bin.empty())
        return;
    // Immediate mode skips the orderly shutdown, since the data is discarded anyway. Waiting with
    // -w matters because the directory is removed right after this destructor.
    std::vector<std::string> argv { (_bin / "pg_ctl").string(), "-D", (_dir.Path() / "data").string(), "-m", "immediate", "-w", "stop" };
    if (_asPostgresUser)
        argv.insert(argv.begin(), { "runuser", "-u", "postgres", "--" });
    Run(argv, _dir.Path() / "tools.log");
}

ServerProcess::ServerProcess(std::string const& database, std::vector<std::string> const& options)
{
    std::filesystem::path const portFile = _dir.Path() / "port";
    // The server picks its own port and writes it to the port file. The caller's options come
    // last.
    std::vector<std::string> argv { SLOTS_SERVER_BINARY, "--listen", "127.0.0.1:0", "--db", database, "--port-file", portFile.string() };
    argv.insert(argv.end(), options.begin(), options.end());
    _pid = Spawn(argv, _dir.Path() / "server.log");
    if (_pid < 0)
        return;
    WaitFor(
        [&] {
            int status = 0;
            // A server that exits early ends the wait at once instead of using up the 30 seconds.
            // It has been reaped by this call, so the id is cleared and never signalled later.
            if (waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                return true;
            }
            std::ifstream in(portFile);
            return static_cast<bool>(in >> _port);
        },
        std::chrono::seconds(30));
}

ServerProcess::~ServerProcess() { Stop(); }

// Reads the file afresh each time, so it works while the server runs and after it has ended.
std::string ServerProcess::Log() const
{
    std::ifstream in(_dir.Path() / "server.log");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void ServerProcess::Kill()
{
    // The check matters beyond tidiness: kill with -1 would signal every process the user may
    // signal. Clearing the id afterwards makes a second call, or the destructor, do nothing.
    if (_pid > 0) {
        kill(_pid, SIGKILL);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

// Asks the server to end by itself, unlike Kill, and waits without a limit until it has.
void ServerProcess::Stop()
{
    if (_pid > 0) {
        kill(_pid, SIGTERM);
        waitpid(_pid, nullptr, 0);
        _pid = -1;
    }
}

} // namespace servertest
