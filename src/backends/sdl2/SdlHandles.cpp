#include "backends/sdl2/SdlHandles.h"

#include <vector>

namespace backends {

void BleedTransparentEdges(SDL_Surface* argb)
{
    if (!argb || argb->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(argb))
        return;
    int const w = argb->w;
    int const h = argb->h;
    auto row = [&](int y) {
        return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
    };
    // Read from a copy of the alpha, so a texel filled in this pass does not spread further.
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y * w + x)] = static_cast<uint8_t>(row(y)[x] >> 24);
    for (int y = 0; y < h; ++y) {
        uint32_t* pixels = row(y);
        for (int x = 0; x < w; ++x) {
            if (alpha[static_cast<size_t>(y * w + x)] != 0)
                continue;
            uint32_t r = 0, g = 0, b = 0, n = 0;
            for (auto [dx, dy] : { std::pair { -1, 0 }, { 1, 0 }, { 0, -1 }, { 0, 1 }, { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } }) {
                int const nx = x + dx;
                int const ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= w || ny >= h || alpha[static_cast<size_t>(ny * w + nx)] == 0)
                    continue;
                uint32_t const p = row(ny)[nx];
                r += (p >> 16) & 0xFF;
                g += (p >> 8) & 0xFF;
                b += p & 0xFF;
                ++n;
            }
            if (n > 0)
                pixels[x] = ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
}

SurfacePtr KeepForBlits(SurfacePtr argb, bool opaque)
{
    if (!argb)
        return nullptr;
    // Opaque pictures copy row by row; others skip their transparent runs and copy their
    // opaque ones, blending only the edges.
    SDL_SetSurfaceBlendMode(argb.get(), opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (!opaque)
        SDL_SetSurfaceRLE(argb.get(), 1);
    return argb;
}

} // namespace backends
