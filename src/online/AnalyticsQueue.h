#pragma once

#include "protocol/Protocol.h"

#include <deque>
#include <filesystem>

// Analytics events on their way to the game server. Each event is appended to a file in the
// data directory as one JSON line the moment it is made, so neither a closed game nor a crash
// loses one. The events the server confirmed are counted in a small side file and cut from the
// queue file in one rewrite now and then, so a long offline queue drains without rewriting
// itself for every batch. An event keeps its id
// across retries, and the server stores each id once. No file: memory only.
class AnalyticsQueue {
public:
    static constexpr char const* kFileName = "analytics-queue.jsonl";

    explicit AnalyticsQueue(std::filesystem::path file = {}, size_t limit = 200000);

    void Push(protocol::AnalyticsEvent event);
    // The oldest `count` events, for one upload.
    std::vector<protocol::AnalyticsEvent> Front(size_t count) const;
    // The first `count` events arrived; they leave the queue and the file.
    void Confirm(size_t count);
    size_t Size() const { return _events.size(); }
    std::filesystem::path const& File() const { return _file; }

private:
    void Load();
    void Rewrite();
    void WriteConfirmed() const;
    std::filesystem::path ConfirmedFile() const;

    std::filesystem::path _file;
    size_t _confirmedInFile = 0; // lines at the front of the file already delivered
    size_t _limit;
    std::deque<protocol::AnalyticsEvent> _events;
};
