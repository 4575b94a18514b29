#pragma once

#include "art/Image.h"
#include "art/Path.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace art {

// Laid-out text as one outline, origin on the baseline at the pen start.
struct TextShape {
    Path path;
    float advance = 0;   // pen travel, letter spacing included
    float ascender = 0;  // above the baseline, positive
    float descender = 0; // below the baseline, positive
    float capHeight = 0; // height of "H"
};

// Colour glyphs (emoji) as a premultiplied image whose width is the requested size.
struct GlyphImage {
    Image image;
    float baseline = 0; // from the image top
};

// Fonts by name or file, shaped with HarfBuzz and drawn from FreeType outlines or colour
// bitmaps. Shared by the painting threads (one lock around FreeType). A font file that is
// missing is logged once and replaced by DejaVu Sans.
class FontLibrary {
public:
    static constexpr const char* kFallback = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // Names such as "bold" or "title" map to files; anything else is taken as a file path.
    void SetAlias(const std::string& name, const std::string& file);
    std::string Resolve(const std::string& nameOrFile) const;
    const std::map<std::string, std::string>& Aliases() const { return _aliases; }

    // `context` names who asked (a recipe file and field) for the missing-font log line.
    TextShape Shape(const std::string& font, float size, std::string_view utf8, float letterSpacing, std::string_view context);
    GlyphImage Emoji(const std::string& font, float size, std::string_view utf8, std::string_view context);

private:
    struct Face;
    Face* Open(const std::string& file, std::string_view context);

    std::mutex _mutex;
    void* _library = nullptr;
    std::map<std::string, std::string> _aliases;
    std::map<std::string, std::unique_ptr<Face>> _faces;
};

} // namespace art
