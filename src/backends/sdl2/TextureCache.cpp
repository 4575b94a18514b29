#include "backends/sdl2/TextureCache.h"

#include "backends/sdl2/ReportOnce.h"
#include "engine/core/Log.h"

#include <SDL_image.h>

namespace backends {

SDL_Texture* TextureCache::For(engine::Sprite const& sprite)
{
    if (sprite.missing)
        return Checker();
    if (sprite.file.empty())
        return nullptr;
    SDL_Texture* texture = Image(sprite.file);
    return texture ? texture : Checker();
}

SDL_Texture* TextureCache::Image(std::string const& file)
{
    if (auto it = _textures.find(file); it != _textures.end())
        return it->second.get();
    TexturePtr texture;
    SurfacePtr argb = ToArgb(SurfacePtr(IMG_Load(file.c_str())).get());
    if (!argb) {
        if (ReportOnce("image:" + file))
            LOG_WARNING("Sprite image ", file, " is missing or unreadable (", IMG_GetError(), "); drawing a checker");
    } else {
        BleedTransparentEdges(argb.get());
        texture.reset(SDL_CreateTextureFromSurface(_renderer, argb.get()));
        if (!texture) {
            LOG_WARNING("Sprite image ", file, " does not fit in a texture (", SDL_GetError(), "); drawing a checker");
        } else {
            SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
        }
    }
    return _textures.emplace(file, std::move(texture)).first->second.get();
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
