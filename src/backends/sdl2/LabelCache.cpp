#include "backends/sdl2/LabelCache.h"

#include <cstring>

namespace backends {

namespace {

template<typename T>
void AppendRaw(std::string& out, T const& value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

void AppendColor(std::string& out, engine::Color const& c)
{
    AppendRaw(out, c.r);
    AppendRaw(out, c.g);
    AppendRaw(out, c.b);
    AppendRaw(out, c.a);
}

} // namespace

std::string LabelCache::KeyOf(std::string_view text, engine::TextStyle const& style, std::string_view fontFile, std::string_view coinFile,
    int boxWidth, int boxHeight, float pixelScale)
{
    std::string key;
    key.reserve(text.size() + fontFile.size() + coinFile.size() + 120);
    AppendRaw(key, text.size());
    key.append(text);
    AppendRaw(key, fontFile.size());
    key.append(fontFile);
    AppendRaw(key, coinFile.size());
    key.append(coinFile);
    AppendRaw(key, style.size);
    AppendRaw(key, style.align);
    AppendColor(key, style.top);
    AppendColor(key, style.bottom);
    AppendColor(key, style.outline);
    AppendRaw(key, style.outlineWidth);
    AppendColor(key, style.shadow);
    AppendRaw(key, style.shadowOffset.x);
    AppendRaw(key, style.shadowOffset.y);
    AppendRaw(key, style.lineSpacing);
    uint8_t const flags = static_cast<uint8_t>((style.wrap ? 1 : 0) | (style.richText ? 2 : 0) | (style.autoShrink ? 4 : 0));
    AppendRaw(key, flags);
    AppendRaw(key, boxWidth);
    AppendRaw(key, boxHeight);
    AppendRaw(key, pixelScale);
    return key;
}

LabelCache::Entry const* LabelCache::Find(std::string const& key)
{
    auto it = _index.find(key);
    if (it == _index.end()) {
        ++_stats.misses;
        return nullptr;
    }
    ++_stats.hits;
    _recent.splice(_recent.begin(), _recent, it->second);
    it->second->second.lastFrame = _frame;
    return &it->second->second;
}

LabelCache::Entry const& LabelCache::Insert(std::string key, Entry entry)
{
    if (auto it = _index.find(key); it != _index.end()) {
        _stats.bytes -= it->second->second.bytes;
        _recent.erase(it->second);
        _index.erase(it);
    }
    // The key and bookkeeping count too, so empty labels cannot grow without bound.
    size_t const pixels = static_cast<size_t>(entry.width) * static_cast<size_t>(entry.height) * 4;
    entry.bytes = pixels * (entry.surface ? 2 : 1) + key.size() + 64;
    entry.lastFrame = _frame;
    _stats.bytes += entry.bytes;
    _recent.emplace_front(key, std::move(entry));
    _index.emplace(std::move(key), _recent.begin());
    Trim();
    _stats.entries = _index.size();
    return _recent.front().second;
}

void LabelCache::BeginFrame()
{
    ++_frame;
    Trim();
}

void LabelCache::SetBudget(size_t bytes)
{
    _budget = bytes;
    Trim();
}

void LabelCache::Clear()
{
    _stats.evictions += _index.size();
    _index.clear();
    _recent.clear();
    _stats.bytes = 0;
    _stats.entries = 0;
}

void LabelCache::Trim()
{
    while (_stats.bytes > _budget && !_recent.empty() && _recent.back().second.lastFrame != _frame) {
        _stats.bytes -= _recent.back().second.bytes;
        _index.erase(_recent.back().first);
        _recent.pop_back();
        ++_stats.evictions;
    }
    _stats.entries = _index.size();
}

} // namespace backends
