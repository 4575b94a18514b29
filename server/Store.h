#pragma once

// The server's storage: players, their tokens, records, machine statistics, analytics events and
// the remote configuration, over a small pool of database connections. Thread-safe; every call
// takes a connection for its own duration. Throws SqlError when the database fails.

#include "Sql.h"
#include "protocol/Protocol.h"

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>

namespace server {

struct MachineTotals {
    std::string name;
    int64_t players = 0;
    int64_t spins = 0;
    int64_t freeSpins = 0;
    double bets = 0;
    double wins = 0;
    double bonusWins = 0;
};

struct StoredSettings {
    std::string record;
    std::string uuid;
};

class Store {
public:
    Store(std::function<std::unique_ptr<SqlConnection>()> open, size_t connections, std::string const& schema);

    // A new player and its first token (the token's hash is what is stored).
    std::string CreateUser(protocol::CSLoginData const& login, std::string const& tokenHash);
    // A further token for a known player (a login that proved who it is with its old token).
    void AddToken(std::string const& userId, std::string const& tokenHash);
    std::optional<std::string> UserForToken(std::string const& tokenHash);

    void SaveSettings(std::string const& userId, std::string const& record, std::string const& uuid);
    std::optional<StoredSettings> LoadSettings(std::string const& userId);
    void SaveSpin(std::string const& userId, protocol::OnSpinData const& spin);
    void SaveTable(std::string const& userId, protocol::TableData const& table);
    std::optional<protocol::TableData> LoadTable(std::string const& userId, std::string const& name);
    // Stores the events not stored before; returns how many were new.
    int64_t AddEvents(std::string const& userId, std::vector<protocol::AnalyticsEvent> const& events);

    std::map<std::string, std::string> Config();
    void SetConfig(std::string const& key, std::string const& value);
    // Keys missing from the stored configuration get these values; present ones are kept.
    void SeedConfig(std::map<std::string, std::string> const& defaults);

    std::vector<MachineTotals> Totals();
    int64_t Count(std::string const& table);

private:
    class Lease;
    template<typename F>
    auto With(F&& work);
    template<typename F>
    auto Transaction(F&& work);

    std::mutex _mutex;
    std::condition_variable _free;
    std::vector<std::unique_ptr<SqlConnection>> _idle;
};

} // namespace server
