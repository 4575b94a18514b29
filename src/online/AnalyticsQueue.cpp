#include "online/AnalyticsQueue.h"

#include "engine/core/Log.h"

#include <fstream>
#include <system_error>

namespace {

constexpr uintmax_t kMaxFileBytes = 256u << 20;

std::string Line(protocol::AnalyticsEvent const& event)
{
    protocol::AnalyticsBatch one;
    one.events.push_back(event);
    return protocol::ToJson(one)["events"][0].dump();
}

} // namespace

AnalyticsQueue::AnalyticsQueue(std::filesystem::path file, size_t limit)
    : _file(std::move(file))
    , _limit(limit)
{
    Load();
}

void AnalyticsQueue::Load()
{
    if (_file.empty())
        return;
    std::error_code error;
    if (!std::filesystem::exists(_file, error))
        return;
    if (!std::filesystem::is_regular_file(_file, error) || std::filesystem::file_size(_file, error) > kMaxFileBytes) {
        LOG_ERROR("The analytics queue ", _file.string(),
            " is not a regular file of a sane size; it is left as it is and a new one kept beside it");
        _file += ".new";
        return;
    }
    size_t skip = 0;
    if (std::ifstream counter(ConfirmedFile()); counter)
        counter >> skip;
    std::ifstream in(_file);
    std::string line;
    size_t damaged = 0;
    while (std::getline(in, line)) {
        if (line.empty())
            continue;
        if (skip > 0) {
            --skip;
            ++_confirmedInFile;
            continue;
        }
        auto json = nlohmann::json::parse(line, nullptr, false);
        std::string problem;
        protocol::AnalyticsBatch batch;
        if (!json.is_discarded()) {
            if (auto read = protocol::ReadAnalyticsBatch(nlohmann::json { { "events", nlohmann::json::array({ json }) } }, problem))
                batch = std::move(*read);
        }
        if (batch.events.empty()) {
            ++damaged; // a line cut by a crash in the middle of its write
            continue;
        }
        _events.push_back(std::move(batch.events.front()));
    }
    if (damaged > 0)
        LOG_WARNING("The analytics queue had ", damaged, " unreadable lines; they are dropped");
    if (damaged > 0 || _confirmedInFile > 0)
        Rewrite();
    while (_events.size() > _limit)
        _events.pop_front();
}

void AnalyticsQueue::Push(protocol::AnalyticsEvent event)
{
    if (_events.size() >= _limit) {
        LOG_WARNING("The analytics queue is full (", _limit, " events); the oldest is dropped");
        _events.pop_front();
        _events.push_back(std::move(event));
        Rewrite();
        return;
    }
    _events.push_back(std::move(event));
    if (_file.empty())
        return;
    std::ofstream out(_file, std::ios::app);
    out << Line(_events.back()) << '\n';
    out.flush();
    if (!out)
        LOG_WARNING("The analytics queue cannot be written to ", _file.string(), "; the event stays in memory");
}

std::vector<protocol::AnalyticsEvent> AnalyticsQueue::Front(size_t count) const
{
    count = std::min(count, _events.size());
    return { _events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(count) };
}

void AnalyticsQueue::Confirm(size_t count)
{
    count = std::min(count, _events.size());
    _events.erase(_events.begin(), _events.begin() + static_cast<std::ptrdiff_t>(count));
    _confirmedInFile += count;
    if (_events.empty() || _confirmedInFile >= 2000)
        Rewrite();
    else
        WriteConfirmed();
}

std::filesystem::path AnalyticsQueue::ConfirmedFile() const
{
    auto file = _file;
    file += ".sent";
    return file;
}

void AnalyticsQueue::WriteConfirmed() const
{
    if (_file.empty())
        return;
    auto temporary = ConfirmedFile();
    temporary += ".tmp";
    std::ofstream(temporary, std::ios::trunc) << _confirmedInFile << '\n';
    std::error_code error;
    std::filesystem::rename(temporary, ConfirmedFile(), error);
}

void AnalyticsQueue::Rewrite()
{
    if (_file.empty())
        return;
    // Written whole beside the queue, then renamed over it: a crash leaves the old or the new one.
    auto temporary = _file;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (auto const& event : _events)
            out << Line(event) << '\n';
        out.flush();
        if (!out) {
            LOG_WARNING("The analytics queue cannot be rewritten; its delivered lines are skipped by their count");
            WriteConfirmed();
            return;
        }
    }
    // The side count goes first: a crash before the rename then sends some events again, which
    // the server stores once, instead of skipping events of the new file.
    std::error_code error;
    std::filesystem::remove(ConfirmedFile(), error);
    std::filesystem::rename(temporary, _file, error);
    if (error) {
        LOG_WARNING("The analytics queue cannot be replaced: ", error.message());
        WriteConfirmed();
        return;
    }
    _confirmedInFile = 0;
}
