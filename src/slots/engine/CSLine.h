#pragma once

#include "engine/core/Math.h"
#include "slots/engine/CSCell.h"

#include <cstdint>
#include <string>
#include <vector>

// One payline: its number, one cell per reel from the left, and how it is drawn.
struct CSLine {
    int32_t number = 0;
    std::vector<CSCell> line;
    std::string material; // drawing material name
    engine::Color color = engine::Color::White();

    int count() const { return static_cast<int>(line.size()); }
    CSCell& operator[](int index) { return line[static_cast<size_t>(index)]; }
    const CSCell& operator[](int index) const { return line[static_cast<size_t>(index)]; }
    const std::string& Material() const { return material; }

    auto begin() const { return line.begin(); }
    auto end() const { return line.end(); }
};
