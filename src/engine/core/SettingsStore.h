#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A small key-value store persisted as a JSON file in the data directory (the platform
// preferences of a phone). Every Set writes the file through a temporary and a rename; a
// damaged file is logged and starts empty. No file path: memory only.
class SettingsStore {
public:
    explicit SettingsStore(std::filesystem::path file);

    bool HasKey(std::string_view key) const;
    std::string GetString(std::string_view key, std::string_view fallback = {}) const;
    int GetInt(std::string_view key, int fallback = 0) const;
    float GetFloat(std::string_view key, float fallback = 0) const;
    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    std::filesystem::path const& File() const { return _file; }

private:
    void Write() const;

    std::filesystem::path _file;
    std::map<std::string, std::string, std::less<>> _values;
};

} // namespace engine
