#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

// Named views of live state ("balance", "level", "scene") that play scripts and tests read
// as JSON. A service registers a probe for as long as it keeps the returned token.
class Probes {
public:
    using Reader = std::function<nlohmann::json()>;

    class Token {
    public:
        Token() = default;
        explicit Token(std::string name)
            : _name(std::move(name))
        {
        }
        Token(Token&& other) noexcept
            : _name(std::move(other._name))
        {
            other._name.clear();
        }
        Token& operator=(Token&& other) noexcept
        {
            if (this != &other) {
                Reset();
                _name = std::move(other._name);
                other._name.clear();
            }
            return *this;
        }
        Token(const Token&) = delete;
        Token& operator=(const Token&) = delete;
        ~Token() { Reset(); }
        void Reset()
        {
            if (!_name.empty())
                Probes::Unregister(_name);
            _name.clear();
        }

    private:
        std::string _name;
    };

    [[nodiscard]] static Token Register(std::string name, Reader reader)
    {
        Map()[name] = std::move(reader);
        return Token(std::move(name));
    }
    static void Unregister(std::string const& name) { Map().erase(name); }
    static bool Has(std::string_view name) { return Map().find(name) != Map().end(); }
    // null when there is no such probe
    static nlohmann::json Read(std::string_view name)
    {
        auto it = Map().find(name);
        return it == Map().end() ? nlohmann::json() : it->second();
    }
    static nlohmann::json ReadAll()
    {
        nlohmann::json all = nlohmann::json::object();
        for (auto const& [name, reader] : Map())
            all[name] = reader();
        return all;
    }

private:
    static std::map<std::string, Reader, std::less<>>& Map()
    {
        thread_local std::map<std::string, Reader, std::less<>> map;
        return map;
    }
};

} // namespace engine
