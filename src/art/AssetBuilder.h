#pragma once

#include "art/Image.h"
#include "art/Manifest.h"
#include "engine/core/Result.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace art {

// Paints every sprite recipe and synthesises every sound recipe under a data folder into an
// output folder with its manifest. Work spreads over threads; an output whose recipe (and the
// generator itself) has not changed since the last run is kept as it is.
class AssetBuilder {
public:
    struct Options {
        std::string dataDir;
        std::string outDir;
        int threads = 0;                                  // 0: one per core
        bool force = false;                               // repaint everything
        uint64_t generatorHash = 0;                       // changes when the painter changes; part of every cache key
        std::function<void(const std::string&)> progress; // one line per phase
    };
    struct Report {
        int spritesPainted = 0;
        int spritesKept = 0;
        int soundsMade = 0;
        int soundsKept = 0;
        int filesRemoved = 0;
        double seconds = 0;
        Manifest manifest;
    };

    static engine::Result<Report> Build(const Options& options);

    // Every sprite of `group` (all groups when empty) painted in memory, in recipe order.
    struct Painted {
        std::string name;
        Image image;
    };
    static engine::Result<std::vector<Painted>> PaintGroup(const std::string& dataDir, const std::string& group, int threads);
};

} // namespace art
