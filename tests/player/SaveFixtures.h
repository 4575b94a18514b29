#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

// Reads tests/player/fixtures/<name>: hex bytes with "#" comments, as make_fixtures.py writes.
inline std::string LoadHexFixture(const std::string& name)
{
    // The tests folder comes from the build: __FILE__ may be relative when a compiler cache rewrites paths.
#ifdef SLOTS_TEST_SOURCE_DIR
    auto const path = std::filesystem::path(SLOTS_TEST_SOURCE_DIR) / "player" / "fixtures" / name;
#else
    auto const path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
#endif
    std::ifstream in(path);
    if (!in)
        throw std::runtime_error("missing fixture " + path.string());
    std::string bytes;
    std::string line;
    while (std::getline(in, line)) {
        if (auto const hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string word;
        while (words >> word)
            bytes.push_back(static_cast<char>(std::stoi(word, nullptr, 16)));
    }
    return bytes;
}

// Replaces the first occurrence of `from` in `bytes`; throws when it is absent, so a fixture
// change cannot silently turn a damage test into a no-op.
inline std::string ReplaceOnce(std::string bytes, const std::string& from, const std::string& to)
{
    auto const at = bytes.find(from);
    if (at == std::string::npos)
        throw std::runtime_error("pattern not in fixture");
    bytes.replace(at, from.size(), to);
    return bytes;
}

inline std::string Int32Bytes(int32_t value)
{
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(value) >> (8 * i)) & 0xFF);
    return out;
}

// A length-prefixed string as the format writes it.
inline std::string Prefixed(const std::string& text)
{
    std::string out;
    auto n = static_cast<uint32_t>(text.size());
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
    return out + text;
}
