#include "engine/packages/ContentPackage.h"

#include "engine/core/JsonReader.h"

#include <array>
#include <cstring>
#include <fstream>
#include <limits>

namespace engine {

namespace {
constexpr std::array<char, 8> kMagic { 'R', 'R', 'P', 'K', 'G', '1', '\0', '\0' };
constexpr uint32_t kMaxIndexBytes = 16u << 20;
} // namespace

Result<std::shared_ptr<ContentPackage>> ContentPackage::Open(std::filesystem::path const& file)
{
    std::string const name = file.string();
    std::error_code ec;
    auto const size = std::filesystem::file_size(file, ec);
    if (ec)
        return Error::Make(name + ": cannot open package (" + ec.message() + ")");
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return Error::Make(name + ": cannot open package");
    std::array<char, 8> magic {};
    uint8_t lengthBytes[4] {};
    if (size < 12 || !in.read(magic.data(), 8) || !in.read(reinterpret_cast<char*>(lengthBytes), 4))
        return Error::Make(name + ": not a content package (too short)");
    if (magic != kMagic)
        return Error::Make(name + ": not a content package (bad magic)");
    uint32_t const indexLength = static_cast<uint32_t>(lengthBytes[0]) | static_cast<uint32_t>(lengthBytes[1]) << 8 |
        static_cast<uint32_t>(lengthBytes[2]) << 16 | static_cast<uint32_t>(lengthBytes[3]) << 24;
    if (indexLength > kMaxIndexBytes || indexLength > size - 12)
        return Error::Make(name + ": index length " + std::to_string(indexLength) + " runs past the end of the file");
    std::string indexText(indexLength, '\0');
    if (!in.read(indexText.data(), indexLength))
        return Error::Make(name + ": index cannot be read");

    auto package = std::make_shared<ContentPackage>();
    package->_file = file;
    package->_fileSize = size;
    package->_dataStart = 12 + indexLength;
    uint64_t const dataSize = size - package->_dataStart;
    // Messages read "<package>: damaged index: assets.x.size: expected a whole number".
    JsonDocument const document = TRY(JsonDocument::Parse(indexText, name + ": damaged index"));
    JsonNode const index = document.Root();
    for (JsonNode const& scene : TRY(index.Array("scenes")))
        package->_scenes.push_back(TRY(scene.AsString(EmptyText::Allow)));
    JsonNode const assets = TRY(index.Member("assets"));
    auto const anySize = std::numeric_limits<int64_t>::max();
    for (auto const& [assetName, entry] : TRY(assets.AsMembers())) {
        Asset asset { TRY(entry.String("type", EmptyText::Allow)), TRY(entry.Integer<uint64_t>("offset", 0, anySize)),
            TRY(entry.Integer<uint64_t>("size", 0, anySize)) };
        if (asset.offset > dataSize || asset.size > dataSize - asset.offset)
            return Error::Make(name + ": asset '" + assetName + "' lies outside the file");
        package->_assets[assetName] = asset;
    }
    return package;
}

std::vector<std::string> ContentPackage::AssetNames(std::string const& type) const
{
    std::vector<std::string> names;
    for (auto const& [name, asset] : _assets)
        if (type.empty() || asset.type == type)
            names.push_back(name);
    return names;
}

ContentPackage::Asset const* ContentPackage::Find(std::string const& name) const
{
    auto it = _assets.find(name);
    return it == _assets.end() ? nullptr : &it->second;
}

Result<std::vector<uint8_t>> ContentPackage::LoadBytes(std::string const& name) const
{
    if (!_loaded)
        return Error::Make(_file.string() + ": package was unloaded");
    Asset const* asset = Find(name);
    if (!asset)
        return Error::Make(_file.string() + ": no asset named '" + name + "'");
    std::ifstream in(_file, std::ios::binary);
    std::vector<uint8_t> bytes(asset->size);
    in.seekg(static_cast<std::streamoff>(_dataStart + asset->offset));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Error::Make(_file.string() + ": asset '" + name + "' cannot be read");
    return bytes;
}

Result<std::string> ContentPackage::LoadText(std::string const& name) const
{
    auto bytes = TRY(LoadBytes(name));
    return std::string(bytes.begin(), bytes.end());
}

Result<nlohmann::json> ContentPackage::LoadJson(std::string const& name) const
{
    auto text = TRY(LoadText(name));
    return ParseJson(text, _file.string() + ": asset '" + name + "'");
}

void PackageWriter::AddAsset(std::string name, std::string type, std::vector<uint8_t> bytes)
{
    _assets.emplace_back(std::move(name), std::move(type), std::move(bytes));
}

void PackageWriter::AddText(std::string name, std::string type, std::string const& text)
{
    AddAsset(std::move(name), std::move(type), std::vector<uint8_t>(text.begin(), text.end()));
}

Result<void> PackageWriter::Write(std::filesystem::path const& file) const
{
    nlohmann::json index;
    index["scenes"] = _scenes;
    index["assets"] = nlohmann::json::object();
    uint64_t offset = 0;
    for (auto const& [name, type, bytes] : _assets) {
        index["assets"][name] = { { "type", type }, { "offset", offset }, { "size", bytes.size() } };
        offset += bytes.size();
    }
    std::string const text = index.dump();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out)
        return Error::Make("cannot write package " + file.string());
    out.write(kMagic.data(), kMagic.size());
    uint32_t const length = static_cast<uint32_t>(text.size());
    uint8_t const lengthBytes[4] = { static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
        static_cast<uint8_t>(length >> 24) };
    out.write(reinterpret_cast<char const*>(lengthBytes), 4);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    for (auto const& [name, type, bytes] : _assets)
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        return Error::Make("cannot write package " + file.string());
    return Ok();
}

} // namespace engine
