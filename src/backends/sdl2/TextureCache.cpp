#include "backends/sdl2/TextureCache.h"

#include "backends/sdl2/ReportOnce.h"
#include "engine/core/Log.h"

#include <SDL_image.h>

namespace backends {

namespace {

bool AllOpaque(SDL_Surface const* argb)
{
    for (int y = 0; y < argb->h; ++y) {
        auto const* row =
            reinterpret_cast<uint32_t const*>(static_cast<uint8_t const*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
            if ((row[x] >> 24) != 0xFF)
                return false;
    }
    return true;
}

} // namespace

TextureCache::Texture TextureCache::For(engine::Sprite const& sprite)
{
    if (sprite.missing)
        return { Checker(), true, nullptr };
    if (sprite.file.empty())
        return {};
    Texture const texture = Image(sprite.file);
    return texture.texture ? texture : Texture { Checker(), true, nullptr };
}

TextureCache::Texture TextureCache::Image(std::string const& file)
{
    if (auto it = _textures.find(file); it != _textures.end())
        return { it->second.texture.get(), it->second.opaque, it->second.surface.get() };
    TexturePtr texture;
    bool opaque = false;
    SurfacePtr kept;
    SurfacePtr argb = ToArgb(SurfacePtr(IMG_Load(file.c_str())).get());
    if (!argb) {
        if (ReportOnce("image:" + file))
            LOG_WARNING("Sprite image ", file, " is missing or unreadable (", IMG_GetError(), "); drawing a checker");
    } else {
        BleedTransparentEdges(argb.get());
        opaque = AllOpaque(argb.get());
        texture.reset(SDL_CreateTextureFromSurface(_renderer, argb.get()));
        if (!texture) {
            LOG_WARNING("Sprite image ", file, " does not fit in a texture (", SDL_GetError(), "); drawing a checker");
        } else {
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
            if (_keepSurfaces)
                kept = KeepForBlits(std::move(argb), opaque);
        }
    }
    Entry& entry = _textures.emplace(file, Entry { std::move(texture), opaque, std::move(kept) }).first->second;
    return { entry.texture.get(), entry.opaque, entry.surface.get() };
}

SDL_Texture* TextureCache::Checker()
{
    if (_checker)
        return _checker.get();
    // 4 x 4 cells of magenta and black, drawn with nearest sampling so the cells stay sharp.
    constexpr int kCells = 4;
    constexpr int kCell = 8;
    SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, kCells * kCell, kCells * kCell, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        return nullptr;
    for (int y = 0; y < surface->h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) + static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x)
            row[x] = ((x / kCell + y / kCell) % 2 == 0) ? 0xFFFF00FFu : 0xFF000000u;
    }
    _checker.reset(SDL_CreateTextureFromSurface(_renderer, surface.get()));
    if (_checker) {
        SDL_SetTextureBlendMode(_checker.get(), SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(_checker.get(), SDL_ScaleModeNearest);
    }
    return _checker.get();
}

} // namespace backends
