#pragma once

#include "engine/core/Result.h"

#include <filesystem>
#include <optional>
#include <string>

// Where the game server is and how the game talks to it: build settings, read from
// data/online.json by the windowed game; SLOTS_SERVER_URL names another server (also for
// headless runs, which are otherwise offline). Nothing secret lives here: the player's token
// is kept in the player record.
struct OnlineSettings {
    std::string serverUrl;        // scheme, address and port; empty: offline
    std::string caFile;           // extra certificate authority for an https server
    double requestTimeout = 15;   // seconds a call may take
    double startWait = 3;         // the start scene's wait for the remote configuration
    int analyticsBatch = 50;      // events sent in one call
    double analyticsRetryMin = 2; // seconds before the first retry after a failed send
    double analyticsRetryMax = 300;
    size_t analyticsQueueLimit = 200000; // events kept while offline; older ones go first

    static engine::Result<OnlineSettings> Load(std::filesystem::path const& file);
    // "http://host:port" or "https://...", without a path; the reason when not.
    static std::optional<std::string> CheckServerUrl(std::string const& url);
};
