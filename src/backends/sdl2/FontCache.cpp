#include "backends/sdl2/FontCache.h"

#include "backends/sdl2/ReportOnce.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

#include <SDL_ttf.h>

#include <filesystem>

namespace backends {

FontCache::FontCache()
{
    auto runtime = SdlRuntime::Acquire();
    if (runtime.IsOk())
        _runtime.emplace(std::move(runtime).Value());
    else // no label can draw; FileFor() then finds no font and says so
        LOG_ERROR(runtime.GetError().message);
}

FontCache::~FontCache()
{
    for (auto& [key, entry] : _fonts)
        TTF_CloseFont(entry.font);
}

bool FontCache::Opens(std::string const& file)
{
    if (!_runtime)
        return false;
    if (auto it = _opens.find(file); it != _opens.end())
        return it->second;
    TTF_Font* probe = TTF_OpenFont(file.c_str(), 12);
    bool const ok = probe != nullptr;
    if (ok)
        TTF_CloseFont(probe);
    else if (ReportOnce("font-file:" + file))
        LOG_WARNING("Font file ", file, " does not open (", TTF_GetError(), ")");
    _opens[file] = ok;
    return ok;
}

std::string const& FontCache::FileFor(std::string_view fontName, engine::SpriteLibrary const* library)
{
    if (!library)
        return FileFor(fontName, {}, {});
    return FileFor(fontName, library->FontFile(fontName), library->Directory());
}

std::string const& FontCache::FileFor(std::string_view fontName, std::string const& manifestFile, std::filesystem::path const& manifestDir)
{
    std::string key = std::string(fontName) + "@" + manifestDir.string();
    if (auto it = _files.find(key); it != _files.end())
        return it->second;

    std::string file = manifestFile;
    // NOTE: the manifest keeps font paths as written, relative to its own folder.
    if (!file.empty() && std::filesystem::path(file).is_relative() && !manifestDir.empty())
        file = (manifestDir / file).string();
    if (file.empty()) {
        if (ReportOnce("font-name:" + key))
            LOG_WARNING("Font '", fontName, "' is not in the asset manifest; using ", kFallbackFile);
        file = kFallbackFile;
    } else if (!Opens(file)) {
        if (ReportOnce("font-name:" + key))
            LOG_WARNING("Font '", fontName, "' (", file, ") is missing or unreadable; using ", kFallbackFile);
        file = kFallbackFile;
    }
    if (!Opens(file)) {
        if (ReportOnce("font-none"))
            LOG_ERROR("No font to draw labels with: ", file, " does not open");
        file.clear();
    }
    return _files.emplace(std::move(key), std::move(file)).first->second;
}

_TTF_Font* FontCache::Get(std::string const& file, int pixelSize, bool bold, int outline)
{
    if (file.empty() || pixelSize <= 0)
        return nullptr;
    Key key { file, pixelSize, bold, outline };
    if (auto it = _fonts.find(key); it != _fonts.end()) {
        _recent.splice(_recent.begin(), _recent, it->second.use);
        return it->second.font;
    }
    if (!Opens(file))
        return nullptr;
    TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
    if (!font) {
        LOG_WARNING("Font file ", file, " does not open at ", pixelSize, " px (", TTF_GetError(), ")");
        return nullptr;
    }
    if (bold)
        TTF_SetFontStyle(font, TTF_STYLE_BOLD);
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    while (_fonts.size() >= kMaxFonts) {
        auto const& oldest = _recent.back();
        auto victim = _fonts.find(oldest);
        TTF_CloseFont(victim->second.font);
        _fonts.erase(victim);
        _recent.pop_back();
    }
    _recent.push_front(key);
    _fonts.emplace(std::move(key), Entry { font, _recent.begin() });
    return font;
}

} // namespace backends
