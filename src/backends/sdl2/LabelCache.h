#pragma once

#include "backends/sdl2/SdlHandles.h"
#include "engine/render/DrawList.h"

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

namespace backends {

// Rasterized labels as textures, by everything that changes their pixels (text, style,
// font file, coin picture, box size in pixels, pixel scale). Least recently used labels go once the bytes
// pass the budget, but never one drawn in the current frame.
class LabelCache {
public:
    static constexpr size_t kDefaultBudget = size_t { 48 } << 20;

    struct Entry {
        TexturePtr texture; // null: the label draws nothing
        SurfacePtr surface; // kept for direct blits into a software target
        int width = 0;
        int height = 0;
        int left = 0; // the texture's top-left in box pixels
        int top = 0;
        size_t bytes = 0;
        uint64_t lastFrame = 0;
    };
    struct Stats {
        uint64_t hits = 0;
        uint64_t misses = 0;
        uint64_t evictions = 0;
        size_t bytes = 0;
        size_t entries = 0;
    };

    explicit LabelCache(size_t budgetBytes = kDefaultBudget)
        : _budget(budgetBytes)
    {
    }

    static std::string KeyOf(std::string_view text, engine::TextStyle const& style, std::string_view fontFile, std::string_view coinFile,
        int boxWidth, int boxHeight, float pixelScale);

    // The cached label, marked as used this frame; nullptr on a miss.
    Entry const* Find(std::string const& key);
    Entry const& Insert(std::string key, Entry entry);
    // Starts a frame: labels of earlier frames become evictable.
    void BeginFrame();
    void SetBudget(size_t bytes);
    void Clear();

    Stats const& GetStats() const { return _stats; }
    size_t Budget() const { return _budget; }

private:
    using List = std::list<std::pair<std::string, Entry>>;

    void Trim();

    size_t _budget;
    uint64_t _frame = 1;
    List _recent; // most recently used first
    std::unordered_map<std::string, List::iterator> _index;
    Stats _stats;
};

} // namespace backends
