#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>

// A flag per id with a default for ids never written. Writing a flag runs onDataChanged, which
// its owner points at a save; the callback is not part of the saved data.
template<typename T>
struct SaveDataWithId {
    T defaultValue {};
    std::map<std::string, T> data;
    std::function<void()> onDataChanged;

    SaveDataWithId() = default;
    explicit SaveDataWithId(T defaultFlag)
        : defaultValue(std::move(defaultFlag))
    {
    }
    explicit SaveDataWithId(std::map<std::string, T> entries)
        : data(std::move(entries))
    {
    }

    T Get(const std::string& id) const
    {
        auto const it = data.find(id);
        return it == data.end() ? defaultValue : it->second;
    }

    void Set(const std::string& id, T value)
    {
        data.insert_or_assign(id, std::move(value));
        if (onDataChanged)
            onDataChanged();
    }

    const std::map<std::string, T>& ToDictionary() const { return data; }

    bool operator==(const SaveDataWithId& o) const { return defaultValue == o.defaultValue && data == o.data; }
};
