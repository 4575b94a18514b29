#pragma once

#include <string>
#include <vector>

// A frame animation: sprite names played in order over duration seconds, after delay seconds.
struct CSAnimationData {
    std::vector<std::string> frames;
    float duration = 0;
    float delay = 0;
};
