#pragma once

// The real slots-server as a child process on a loopback port, and a throwaway PostgreSQL
// cluster for it, both started and stopped by the test that needs them.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace servertest {

// Runs a program to its end; returns its exit status (or -1). Its standard error (and its standard
// output, unless `output` names a file of its own) goes to `log` when given.
int Run(std::vector<std::string> const& argv, std::filesystem::path const& log = {}, std::filesystem::path const& output = {});

class TempDir {
public:
    TempDir();
    ~TempDir();
    std::filesystem::path const& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

int FreeLoopbackPort();

class PostgresCluster {
public:
    // Starts a cluster in a fresh folder; Uri() is empty when it could not start (Error() says why).
    PostgresCluster();
    ~PostgresCluster();
    std::string const& Uri() const { return _uri; }
    std::string const& Error() const { return _error; }

private:
    TempDir _dir;
    std::filesystem::path _bin;
    std::string _uri;
    std::string _error;
    bool _asPostgresUser = false;
};

class ServerProcess {
public:
    // Starts slots-server with the database and extra options; Port() is 0 when it failed.
    ServerProcess(std::string const& database, std::vector<std::string> const& options = {});
    ~ServerProcess();
    ServerProcess(ServerProcess const&) = delete;
    ServerProcess& operator=(ServerProcess const&) = delete;

    int Port() const { return _port; }
    std::string Log() const; // what the server wrote to standard error
    void Kill();             // SIGKILL, no goodbye
    void Stop();             // SIGTERM and wait

private:
    TempDir _dir;
    int _pid = -1;
    int _port = 0;
};

} // namespace servertest
