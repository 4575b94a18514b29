#pragma once

#include "engine/core/Result.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {

// A content package: one file holding a machine's scenes and assets. Layout: the 8-byte magic
// "RRPKG1\0\0", a little-endian u32 index length, the JSON index
// {"scenes": [paths], "assets": {name: {"type", "offset", "size"}}}, then the asset bytes
// (offsets count from the end of the index). Packages come from a file server, so every
// offset and size is checked against the file before anything is read.
class ContentPackage {
public:
    struct Asset {
        std::string type;
        uint64_t offset = 0;
        uint64_t size = 0;
    };

    static Result<std::shared_ptr<ContentPackage>> Open(std::filesystem::path const& file);

    std::filesystem::path const& File() const { return _file; }
    std::vector<std::string> const& ScenePaths() const { return _scenes; }
    std::vector<std::string> AssetNames(std::string const& type = {}) const;
    bool Contains(std::string const& name) const { return _assets.contains(name); }
    Asset const* Find(std::string const& name) const;

    Result<std::vector<uint8_t>> LoadBytes(std::string const& name) const;
    Result<std::string> LoadText(std::string const& name) const;
    Result<nlohmann::json> LoadJson(std::string const& name) const;

    // Forgets the package; assets already loaded from it stay with their owners.
    void Unload() { _loaded = false; }
    bool IsLoaded() const { return _loaded; }

private:
    std::filesystem::path _file;
    uint64_t _dataStart = 0;
    uint64_t _fileSize = 0;
    std::vector<std::string> _scenes;
    std::map<std::string, Asset> _assets;
    bool _loaded = true;
};

// Writes packages (the content tools and tests use it).
class PackageWriter {
public:
    void AddScene(std::string path) { _scenes.push_back(std::move(path)); }
    void AddAsset(std::string name, std::string type, std::vector<uint8_t> bytes);
    void AddText(std::string name, std::string type, std::string const& text);
    Result<void> Write(std::filesystem::path const& file) const;

private:
    std::vector<std::string> _scenes;
    std::vector<std::tuple<std::string, std::string, std::vector<uint8_t>>> _assets;
};

} // namespace engine
