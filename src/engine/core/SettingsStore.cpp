#include "engine/core/SettingsStore.h"

#include "engine/core/Log.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file)
    : _file(std::move(file))
{
    if (_file.empty() || !std::filesystem::exists(_file))
        return;
    std::ifstream in(_file);
    try {
        nlohmann::json json;
        in >> json;
        for (auto const& [key, value] : json.items())
            if (value.is_string())
                _values[key] = value.get<std::string>();
    } catch (const std::exception& e) {
        LOG_ERROR("Settings file ", _file.string(), " is damaged (", e.what(), "); starting empty");
        _values.clear();
    }
}

bool SettingsStore::HasKey(std::string_view key) const { return _values.find(key) != _values.end(); }

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const
{
    auto it = _values.find(key);
    return it == _values.end() ? std::string(fallback) : it->second;
}

int SettingsStore::GetInt(std::string_view key, int fallback) const
{
    auto it = _values.find(key);
    if (it == _values.end())
        return fallback;
    try {
        return std::stoi(it->second);
    } catch (...) {
        return fallback;
    }
}

float SettingsStore::GetFloat(std::string_view key, float fallback) const
{
    auto it = _values.find(key);
    if (it == _values.end())
        return fallback;
    try {
        return std::stof(it->second);
    } catch (...) {
        return fallback;
    }
}

void SettingsStore::SetString(std::string_view key, std::string_view value)
{
    _values[std::string(key)] = std::string(value);
    Write();
}

void SettingsStore::SetInt(std::string_view key, int value) { SetString(key, std::to_string(value)); }
void SettingsStore::SetFloat(std::string_view key, float value) { SetString(key, std::to_string(value)); }

void SettingsStore::DeleteKey(std::string_view key)
{
    if (auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
        Write();
    }
}

void SettingsStore::DeleteAll()
{
    _values.clear();
    Write();
}

void SettingsStore::Write() const
{
    if (_file.empty())
        return;
    nlohmann::json json = nlohmann::json::object();
    for (auto const& [key, value] : _values)
        json[key] = value;
    std::error_code ec;
    std::filesystem::create_directories(_file.parent_path(), ec);
    auto const temporary = _file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << json.dump(2);
        if (!out) {
            LOG_ERROR("Cannot write settings file ", temporary);
            return;
        }
    }
    std::filesystem::rename(temporary, _file, ec);
    if (ec)
        LOG_ERROR("Cannot replace settings file ", _file.string(), ": ", ec.message());
}

} // namespace engine
