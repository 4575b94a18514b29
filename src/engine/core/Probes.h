#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace engine {

// Named views of live state ("balance", "level", "scene") that play scripts and tests read
// as JSON. A service registers a probe for as long as it keeps the returned token; the probes
// belong to the run that is current when they are registered.
class Probes {
public:
    using Reader = std::function<nlohmann::json()>;

private:
    struct Entry {
        Reader reader;
        uint64_t serial = 0;
    };
    struct Table {
        std::map<std::string, Entry, std::less<>> entries;
        uint64_t nextSerial = 1;
    };

public:
    // Removes its own probe when reset or destroyed, and only its own: a later probe of the
    // same name stays, and a token that outlives its run does nothing.
    class Token {
    public:
        Token() = default;
        Token(Token&& other) noexcept
            : _table(std::move(other._table))
            , _name(std::move(other._name))
            , _serial(std::exchange(other._serial, 0))
        {
            other._table.reset();
        }
        Token& operator=(Token&& other) noexcept
        {
            if (this != &other) {
                Reset();
                _table = std::move(other._table);
                _name = std::move(other._name);
                _serial = std::exchange(other._serial, 0);
                other._table.reset();
            }
            return *this;
        }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { Reset(); }
        void Reset()
        {
            if (auto table = _table.lock()) {
                auto it = table->entries.find(_name);
                if (it != table->entries.end() && it->second.serial == _serial)
                    table->entries.erase(it);
            }
            _table.reset();
            _name.clear();
            _serial = 0;
        }

    private:
        friend class Probes;
        Token(std::weak_ptr<Table> table, std::string name, uint64_t serial)
            : _table(std::move(table))
            , _name(std::move(name))
            , _serial(serial)
        {
        }

        std::weak_ptr<Table> _table;
        std::string _name;
        uint64_t _serial = 0;
    };

    // Replaces a probe of the same name.
    [[nodiscard]] static Token Register(std::string name, Reader reader);
    static bool Has(std::string_view name);
    // null when there is no such probe
    static nlohmann::json Read(std::string_view name);
    static nlohmann::json ReadAll();

private:
    static std::shared_ptr<Table> const& Current();
};

} // namespace engine
