#include "art/FontLibrary.h"

#include "engine/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace art {

struct FontLibrary::Face {
    FT_Face face = nullptr;
    hb_font_t* font = nullptr;
    bool color = false;
    float strike = 0; // pixel size of the bitmap strike for colour fonts
    ~Face()
    {
        if (font != nullptr)
            hb_font_destroy(font);
        if (face != nullptr)
            FT_Done_Face(face);
    }
};

namespace {

struct OutlineSink {
    Path* path;
    Vec2 origin;
    Vec2 Map(const FT_Vector* v) const
    {
        return { origin.x + static_cast<float>(v->x) / 64.0f, origin.y - static_cast<float>(v->y) / 64.0f };
    }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->Close();
    sink->path->MoveTo(sink->Map(to));
    return 0;
}

int LineTo(const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->LineTo(sink->Map(to));
    return 0;
}

int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->QuadTo(sink->Map(control), sink->Map(to));
    return 0;
}

int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* sink = static_cast<OutlineSink*>(user);
    sink->path->CubicTo(sink->Map(c1), sink->Map(c2), sink->Map(to));
    return 0;
}

struct Shaped {
    std::vector<hb_glyph_info_t> infos;
    std::vector<hb_glyph_position_t> positions;
};

Shaped ShapeText(hb_font_t* font, std::string_view utf8)
{
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, utf8.data(), static_cast<int>(utf8.size()), 0, static_cast<int>(utf8.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
    hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    Shaped out { { infos, infos + count }, { positions, positions + count } };
    hb_buffer_destroy(buffer);
    return out;
}

} // namespace

FontLibrary::FontLibrary()
{
    FT_Library lib = nullptr;
    if (FT_Init_FreeType(&lib) != 0)
        LOG_ERROR("FreeType failed to start; text will not be drawn");
    _library = lib;
}

FontLibrary::~FontLibrary()
{
    _faces.clear();
    if (_library != nullptr)
        FT_Done_FreeType(static_cast<FT_Library>(_library));
}

void FontLibrary::SetAlias(const std::string& name, const std::string& file)
{
    std::lock_guard lock(_mutex);
    _aliases[name] = file;
}

std::string FontLibrary::Resolve(const std::string& nameOrFile) const
{
    auto it = _aliases.find(nameOrFile);
    return it != _aliases.end() ? it->second : nameOrFile;
}

FontLibrary::Face* FontLibrary::Open(const std::string& file, std::string_view context)
{
    auto it = _faces.find(file);
    if (it != _faces.end())
        return it->second.get();
    auto face = std::make_unique<Face>();
    std::string path = file;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        LOG_WARNING(context, ": font file ", file, " not found, using ", kFallback);
        path = kFallback;
    }
    if (_library == nullptr || FT_New_Face(static_cast<FT_Library>(_library), path.c_str(), 0, &face->face) != 0) {
        LOG_ERROR(context, ": font file ", path, " could not be opened");
        _faces[file] = nullptr;
        return nullptr;
    }
    face->color = FT_HAS_COLOR(face->face);
    if (face->color && face->face->num_fixed_sizes > 0) {
        // Bitmap emoji fonts carry fixed strikes; take the largest and scale it ourselves.
        int best = 0;
        for (int i = 1; i < face->face->num_fixed_sizes; ++i) {
            if (face->face->available_sizes[i].height > face->face->available_sizes[best].height)
                best = i;
        }
        FT_Select_Size(face->face, best);
        face->strike = static_cast<float>(face->face->size->metrics.y_ppem);
    }
    Face* raw = face.get();
    _faces[file] = std::move(face);
    return raw;
}

TextShape FontLibrary::Shape(const std::string& font, float size, std::string_view utf8, float letterSpacing, std::string_view context)
{
    std::lock_guard lock(_mutex);
    TextShape shape;
    Face* face = Open(Resolve(font), context);
    if (face == nullptr || face->color || size <= 0.0f)
        return shape;
    FT_Set_Char_Size(face->face, 0, static_cast<FT_F26Dot6>(std::lround(size * 64.0f)), 72, 72);
    if (face->font != nullptr)
        hb_font_destroy(face->font);
    face->font = hb_ft_font_create_referenced(face->face);
    hb_ft_font_set_load_flags(face->font, FT_LOAD_NO_HINTING);

    shape.ascender = static_cast<float>(face->face->size->metrics.ascender) / 64.0f;
    shape.descender = -static_cast<float>(face->face->size->metrics.descender) / 64.0f;
    if (FT_Load_Char(face->face, 'H', FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0)
        shape.capHeight = static_cast<float>(face->face->glyph->metrics.horiBearingY) / 64.0f;

    Shaped const shaped = ShapeText(face->font, utf8);
    FT_Outline_Funcs funcs {};
    funcs.move_to = MoveTo;
    funcs.line_to = LineTo;
    funcs.conic_to = ConicTo;
    funcs.cubic_to = CubicTo;
    float pen = 0.0f;
    for (size_t i = 0; i < shaped.infos.size(); ++i) {
        auto const& pos = shaped.positions[i];
        if (FT_Load_Glyph(face->face, shaped.infos[i].codepoint, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) == 0 &&
            face->face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
            Path glyph;
            OutlineSink sink { &glyph, { pen + static_cast<float>(pos.x_offset) / 64.0f, -static_cast<float>(pos.y_offset) / 64.0f } };
            FT_Outline_Decompose(&face->face->glyph->outline, &funcs, &sink);
            glyph.Close();
            shape.path.Append(glyph);
        }
        pen += static_cast<float>(pos.x_advance) / 64.0f;
        if (i + 1 < shaped.infos.size())
            pen += letterSpacing;
    }
    shape.advance = pen;
    return shape;
}

GlyphImage FontLibrary::Emoji(const std::string& font, float size, std::string_view utf8, std::string_view context)
{
    std::lock_guard lock(_mutex);
    GlyphImage out;
    Face* face = Open(Resolve(font), context);
    if (face == nullptr || size <= 0.0f)
        return out;
    if (face->font == nullptr) {
        if (!face->color)
            FT_Set_Char_Size(face->face, 0, 109 * 64, 72, 72);
        face->font = hb_ft_font_create_referenced(face->face);
        hb_ft_font_set_load_flags(face->font, FT_LOAD_COLOR);
    }
    Shaped const shaped = ShapeText(face->font, utf8);
    // Gather the glyph bitmaps side by side at the strike size, then scale once.
    struct Piece {
        Image image;
        int left = 0;
        int top = 0;
        float pen = 0;
    };
    std::vector<Piece> pieces;
    float pen = 0.0f;
    int minTop = 0;
    int maxBottom = 0;
    for (size_t i = 0; i < shaped.infos.size(); ++i) {
        if (FT_Load_Glyph(face->face, shaped.infos[i].codepoint, FT_LOAD_COLOR) != 0)
            continue;
        FT_GlyphSlot slot = face->face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
            continue;
        FT_Bitmap const& bm = slot->bitmap;
        Piece piece;
        piece.image = Image(static_cast<int>(bm.width), static_cast<int>(bm.rows));
        for (unsigned y = 0; y < bm.rows; ++y) {
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (unsigned x = 0; x < bm.width; ++x) {
                Pixel& p = piece.image.At(static_cast<int>(x), static_cast<int>(y));
                if (bm.pixel_mode == FT_PIXEL_MODE_BGRA) {
                    p = { static_cast<float>(row[x * 4 + 2]) / 255.0f, static_cast<float>(row[x * 4 + 1]) / 255.0f,
                        static_cast<float>(row[x * 4 + 0]) / 255.0f, static_cast<float>(row[x * 4 + 3]) / 255.0f };
                } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
                    float const a = static_cast<float>(row[x]) / 255.0f;
                    p = { a, a, a, a };
                }
            }
        }
        piece.left = slot->bitmap_left;
        piece.top = slot->bitmap_top;
        piece.pen = pen;
        minTop = std::min(minTop, -piece.top);
        maxBottom = std::max(maxBottom, -piece.top + static_cast<int>(bm.rows));
        pen += static_cast<float>(shaped.positions[i].x_advance) / 64.0f;
        pieces.push_back(std::move(piece));
    }
    if (pieces.empty()) {
        LOG_WARNING(context, ": no glyph for \"", utf8, "\" in ", Resolve(font));
        return out;
    }
    int const stripWidth = std::max(1, static_cast<int>(std::ceil(pen)));
    Image strip(stripWidth, std::max(1, maxBottom - minTop));
    for (auto const& piece : pieces)
        strip.Draw(piece.image,
            Affine::Translation({ piece.pen + static_cast<float>(piece.left), static_cast<float>(-piece.top - minTop) }), 1.0f);
    float const scale = size / static_cast<float>(strip.Width());
    int const w = std::max(1, static_cast<int>(std::lround(static_cast<float>(strip.Width()) * scale)));
    int const h = std::max(1, static_cast<int>(std::lround(static_cast<float>(strip.Height()) * scale)));
    out.image = Image(w, h);
    out.image.Draw(strip, Affine { scale, 0, 0, scale, 0, 0 }, 1.0f);
    out.baseline = static_cast<float>(-minTop) * scale;
    return out;
}

} // namespace art
