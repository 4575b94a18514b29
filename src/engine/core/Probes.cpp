#include "engine/core/Probes.h"

#include "engine/core/RunState.h"

namespace engine {

namespace {
// The table lives as long as the run; tokens hold it weakly.
template<typename Table>
struct ProbeSlot {
    std::shared_ptr<Table> table = std::make_shared<Table>();
};
} // namespace

std::shared_ptr<Probes::Table> const& Probes::Current() { return RunState::Current().Get<ProbeSlot<Table>>().table; }

Probes::Token Probes::Register(std::string name, Reader reader)
{
    auto const& table = Current();
    uint64_t const serial = table->nextSerial++;
    table->entries[name] = Entry { std::move(reader), serial };
    return Token(table, std::move(name), serial);
}

bool Probes::Has(std::string_view name)
{
    auto const& entries = Current()->entries;
    return entries.find(name) != entries.end();
}

nlohmann::json Probes::Read(std::string_view name)
{
    auto const& entries = Current()->entries;
    auto it = entries.find(name);
    return it == entries.end() ? nlohmann::json() : it->second.reader();
}

nlohmann::json Probes::ReadAll()
{
    nlohmann::json all = nlohmann::json::object();
    for (auto const& [name, entry] : Current()->entries)
        all[name] = entry.reader();
    return all;
}

} // namespace engine
