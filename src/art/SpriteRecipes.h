#pragma once

#include "art/RecipeNode.h"
#include "engine/core/Result.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace art {

// One image to paint, with its templates already expanded.
struct SpriteRecipe {
    std::string name;  // "egypt/symbol_wild_win_3"
    std::string group; // the recipe file's stem: "egypt"
    std::string file;  // recipe file, for messages
    std::string field; // where in the file: "sprites[4].animations[0]"
    int width = 0;
    int height = 0;
    std::array<int, 4> border {};  // 9-slice insets: left, bottom, right, top
    Json layers;                   // expanded layer list
    Variables variables;           // w, h, t, i, n for expressions
    std::vector<std::string> refs; // sprites drawn by "sprite" layers
    uint64_t hash = 0;             // of everything above that changes the picture
};

// Loads every data/art/*.json that has "sprites": expands templates and animations into
// SpriteRecipes. Files without sprites only lend their "vars", "templates" and "animations"
// to the files that "include" them; "fonts.json" names the fonts.
class SpriteRecipes {
public:
    static engine::Result<SpriteRecipes> Load(const std::string& artDir);
    // One file given as text; `file` names it in errors. Used by tests and by Load.
    engine::Result<void> AddFile(const std::string& file, const std::string& text);

    const std::vector<SpriteRecipe>& Sprites() const { return _sprites; }
    const SpriteRecipe* Find(const std::string& name) const;
    const std::map<std::string, std::string>& Fonts() const { return _fonts; }
    // The recipe file that named a font, for messages.
    std::string FontSource(const std::string& name) const
    {
        auto it = _fontFiles.find(name);
        return it == _fontFiles.end() ? std::string() : it->second;
    }
    std::vector<std::string> Groups() const;

    static uint64_t Hash(const std::string& bytes, uint64_t seed = 1469598103934665603ull);

private:
    struct Library {
        Json vars = Json::object();
        Json templates = Json::object();
        Json animations = Json::object();
    };
    void ReadLibrary(const Json& doc, const std::string& file, Library& into, int depth);
    void AddSprite(const Json& entry, const std::string& file, const std::string& field, const std::string& group, const Library& lib);
    Json ExpandLayers(
        const Json& layers, const Json& scope, const Library& lib, const std::string& file, const std::string& field, int depth) const;
    Json ExpandUse(const Json& use, const Json& templates, const char* kind, const Json& scope, const Library& lib, const std::string& file,
        const std::string& field, Json& overrides) const;
    void Finish(SpriteRecipe& recipe);

    std::string _artDir;
    std::map<std::string, Library> _libraries; // by file name, for includes
    std::map<std::string, std::string> _texts;
    std::vector<SpriteRecipe> _sprites;
    std::map<std::string, size_t> _index;
    std::map<std::string, std::string> _fonts;
    std::map<std::string, std::string> _fontFiles;
};

} // namespace art
