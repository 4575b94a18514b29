/*
 * Turns JSON art files into a flat list of recipes whose templates, parameters and animation
 * frames are already worked out. Load feeds the files in sorted order to AddFile, which gathers
 * the file's library with ReadLibrary and hands its sprites to AddSprite. ExpandLayers and
 * ExpandUse resolve layers and templates through Substitute, and Finish adds refs and the hash
 * just before a recipe is stored. Problems travel as RecipeError up to AddFile, which turns them
 * into an error Result. _sprites and _index must grow together, since _index holds positions in
 * _sprites.
 */
#include "art/SpriteRecipes.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace art {

namespace {

// Shared by two limits: how many "$name" hops Substitute follows, and how deep ExpandLayers may go
// into nested layer lists.
constexpr int kMaxDepth = 16;

// Keys that a use of a template may set even when the template declares no such parameter.
// ExpandUse refuses others, so a layer use cannot replace "type" or "layers" unless the template
// lists them in "params".
const std::set<std::string> kLayerOverrides = { "opacity", "blend", "clip", "transform", "effects", "adjust", "mask", "mask_invert", "cut",
    "visible", "name", "comment" };
const std::set<std::string> kSpriteOverrides = { "name", "size", "border", "animations", "comment", "vars" };
const std::set<std::string> kAnimationOverrides = { "name", "count", "size", "border", "comment" };

// The cast matters: passing a negative char to isalnum is undefined, and bytes of non-ASCII text
// can be negative.
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// A string is returned bare because dump would put quotes round it; a number such as 12 becomes
// "12".
std::string Text(const Json& v)
{
    if (v.is_string())
        return v.get<std::string>();
    return v.dump();
}

// Replaces "$name" by the scope's value: a whole-string "$name" takes the value itself (any
// type), "$name" inside text takes its text. Values may refer to further names.
Json Substitute(const Json& value, const Json& scope, const std::string& file, const std::string& field, int depth)
{
    // Depth grows only when a name is followed, not when an array or object is entered. With a =
    // "$b" and b = "$a", the 17th hop lands here.
    if (depth > kMaxDepth)
        throw RecipeError(file, field, "parameters refer to each other in a loop");
    if (value.is_array()) {
        Json out = Json::array();
        for (auto const& v : value)
            out.push_back(Substitute(v, scope, file, field, depth));
        return out;
    }
    if (value.is_object()) {
        Json out = Json::object();
        for (auto it = value.begin(); it != value.end(); ++it)
            out[it.key()] = Substitute(it.value(), scope, file, field, depth);
        return out;
    }
    if (!value.is_string())
        return value;
    std::string const& s = value.get_ref<const std::string&>();
    if (s.find('$') == std::string::npos)
        return value;
    auto lookup = [&](const std::string& name) -> const Json& {
        auto it = scope.find(name);
        if (it == scope.end())
            throw RecipeError(file, field, "unknown parameter $" + name);
        return *it;
    };
    // Returning the looked-up value itself keeps numbers, lists and objects intact, so a parameter
    // can supply a whole list of layers. A lone "$" fails the size test and stays as plain text.
    if (s.size() > 1 && s[0] == '$' && std::all_of(s.begin() + 1, s.end(), IsIdent))
        return Substitute(lookup(s.substr(1)), scope, file, field, depth + 1);
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && IsIdent(s[i + 1])) {
            size_t j = i + 1;
            // Takes the longest run of letters, digits and underscores, so "$w_2" looks up "w_2"
            // and not "w".
            while (j < s.size() && IsIdent(s[j]))
                ++j;
            Json const v = Substitute(lookup(s.substr(i + 1, j - i - 1)), scope, file, field, depth + 1);
            std::string text = Text(v);
            // An expression spliced into a longer one keeps its own precedence: "h - $ph" with
            // ph = "150 + 300 * t" must not become "h - 150 + 300 * t".
            if (v.is_string() && !text.empty() && text[0] != '#' && text.find_first_of("+-*/%^ ") != std::string::npos)
                text = "(" + text + ")";
            out += text;
            // Steps back to the last character of the name, because the loop's ++i then moves on
            // to the first one after it.
            i = j - 1;
        } else {
            out += s[i];
        }
    }
    return out;
}

// Shallow: a key in over replaces the whole value in base, so nested objects are not combined. An
// over that is not an object changes nothing.
Json Merge(Json base, const Json& over)
{
    if (over.is_object()) {
        for (auto it = over.begin(); it != over.end(); ++it)
            base[it.key()] = it.value();
    }
    return base;
}

std::string ReplaceAll(std::string text, const std::string& what, const std::string& with)
{
    // The search resumes after the inserted text, so a replacement that contains what cannot make
    // the loop run forever. what must not be empty.
    for (size_t pos = text.find(what); pos != std::string::npos; pos = text.find(what, pos + with.size()))
        text.replace(pos, what.size(), with);
    return text;
}

// Expects expanded layers and appends names in drawing-list order, going down through nested
// "layers". A sprite used twice is listed twice.
void CollectRefs(const Json& layers, std::vector<std::string>& refs)
{
    if (!layers.is_array())
        return;
    for (auto const& layer : layers) {
        if (!layer.is_object())
            continue;
        if (layer.value("type", "") == "sprite" && layer.contains("ref") && layer["ref"].is_string())
            refs.push_back(layer["ref"].get<std::string>());
        if (layer.contains("layers"))
            CollectRefs(layer["layers"], refs);
    }
}

} // namespace

// XORs each byte in before multiplying, so the order of bytes counts. Passing an earlier result as
// seed continues it: Hash(b, Hash(a)) equals Hash(a + b). Empty input returns the seed.
uint64_t SpriteRecipes::Hash(const std::string& bytes, uint64_t seed)
{
    uint64_t h = seed;
    // Reading the bytes as unsigned keeps the result the same whether or not plain char is signed.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

engine::Result<SpriteRecipes> SpriteRecipes::Load(const std::string& artDir)
{
    SpriteRecipes recipes;
    recipes._artDir = artDir;
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    for (auto const& entry : std::filesystem::directory_iterator(artDir, ec)) {
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    }
    // If the folder cannot be opened, the iterator starts at its end, so the loop is skipped and
    // the error shows up here.
    if (ec)
        return engine::Error::Make("cannot list the art recipes in " + artDir + ": " + ec.message());
    // Directory order is unspecified. Sorting fixes the order of _sprites, which file wins when a
    // font name repeats, and which file a duplicate sprite is blamed on.
    std::sort(files.begin(), files.end());
    for (auto const& path : files) {
        std::ifstream in(path);
        std::stringstream text;
        text << in.rdbuf();
        auto added = recipes.AddFile(path.string(), text.str());
        if (added.IsError())
            return added.GetError();
    }
    return recipes;
}

engine::Result<void> SpriteRecipes::AddFile(const std::string& file, const std::string& text)
{
    // One catch serves all the helpers below. Fonts and sprites stored before a failure stay in
    // this object, so a caller that gets an error should not go on using it as a full set.
    try {
        Json doc;
        try {
            doc = Json::parse(text);
        } catch (const Json::parse_error& e) {
            throw RecipeError(file, "", std::string("not valid JSON: ") + e.what());
        }
        if (!doc.is_object())
            throw RecipeError(file, "", "expected a JSON object at the top");
        if (doc.contains("fonts")) {
            if (!doc["fonts"].is_object())
                throw RecipeError(file, "fonts", "expected an object of font name to file");
            for (auto it = doc["fonts"].begin(); it != doc["fonts"].end(); ++it) {
                if (!it.value().is_string())
                    throw RecipeError(file, "fonts." + it.key(), "expected a font file path");
                _fonts[it.key()] = it.value().get<std::string>();
                _fontFiles[it.key()] = file;
            }
        }
        // Leaves before ReadLibrary, so the includes of a file without sprites are not followed
        // when it is read on its own.
        if (!doc.contains("sprites"))
            return engine::Ok();
        // Built afresh for each file: names reach another file only through "include".
        Library lib;
        ReadLibrary(doc, file, lib, 0);
        auto const& sprites = doc["sprites"];
        if (!sprites.is_array())
            throw RecipeError(file, "sprites", "expected a list of sprites");
        std::string const group = std::filesystem::path(file).stem().string();
        for (size_t i = 0; i < sprites.size(); ++i)
            AddSprite(sprites[i], file, "sprites[" + std::to_string(i) + "]", group, lib);
    } catch (const RecipeError& e) {
        return engine::Error::Make(e.what());
    }
    return engine::Ok();
}

// Includes are read first and the file's own entries merged afterwards, so the file overrides what
// it includes and a later include overrides an earlier one. Only the three library sections are
// taken; sprites in an included file are ignored here.
void SpriteRecipes::ReadLibrary(const Json& doc, const std::string& file, Library& into, int depth)
{
    // The sprite file itself is depth 0, so four levels of includes are allowed. This is also what
    // ends a circle of files that include each other.
    if (depth > 4)
        throw RecipeError(file, "include", "includes nest too deep");
    if (doc.contains("include")) {
        auto const& includes = doc["include"];
        if (!includes.is_array())
            throw RecipeError(file, "include", "expected a list of recipe files");
        for (size_t i = 0; i < includes.size(); ++i) {
            std::string const field = "include[" + std::to_string(i) + "]";
            if (!includes[i].is_string())
                throw RecipeError(file, field, "expected a file name");
            // Paths are relative to the file holding the "include", not to the working directory.
            std::filesystem::path const path = std::filesystem::path(file).parent_path() / includes[i].get<std::string>();
            std::ifstream in(path);
            if (!in)
                throw RecipeError(file, field, "cannot read " + path.string());
            std::stringstream text;
            text << in.rdbuf();
            Json included;
            try {
                included = Json::parse(text.str());
            } catch (const Json::parse_error& e) {
                throw RecipeError(path.string(), "", std::string("not valid JSON: ") + e.what());
            }
            ReadLibrary(included, path.string(), into, depth + 1);
        }
    }
    for (auto const* key : { "vars", "templates", "animations" }) {
        if (!doc.contains(key))
            continue;
        if (!doc[key].is_object())
            throw RecipeError(file, key, "expected an object of named entries");
        Json& target = std::string(key) == "vars" ? into.vars : (std::string(key) == "templates" ? into.templates : into.animations);
        target = Merge(target, doc[key]);
    }
}

// Expands one use of a template. Arguments that match "params" feed the body, and the permitted
// rest come back in overrides for the caller to merge on top. The result carries a temporary
// "__scope", which the caller must take out before using the entry.
Json SpriteRecipes::ExpandUse(const Json& use, const Json& templates, const char* kind, const Json& scope, const Library& lib,
    const std::string& file, const std::string& field, Json& overrides) const
{
    if (!use["template"].is_string())
        throw RecipeError(file, field + ".template", "expected a template name");
    std::string const name = use["template"].get<std::string>();
    auto it = templates.find(name);
    if (it == templates.end() || !it->is_object())
        throw RecipeError(file, field + ".template", std::string("unknown ") + kind + " template \"" + name + "\"");
    Json const params = it->value("params", Json::object());
    std::set<std::string> const& allowed = std::string(kind) == "layer" ? kLayerOverrides
        : std::string(kind) == "sprite"                                 ? kSpriteOverrides
                                                                        : kAnimationOverrides;
    // The body sees the library vars and its own parameters, with defaults replacing vars of the
    // same name. Of the caller's scope only "base" is passed on; other values must be given as
    // arguments.
    Json argScope = Merge(lib.vars, params);
    if (scope.contains("base"))
        argScope["base"] = scope["base"];
    overrides = Json::object();
    for (auto arg = use.begin(); arg != use.end(); ++arg) {
        if (arg.key() == "template")
            continue;
        // Arguments are resolved in the caller's scope before they enter argScope. Hence "size":
        // "$size" means the caller's size and does not refer to itself.
        Json const value = Substitute(arg.value(), scope, file, field + "." + arg.key(), 0);
        // Parameters are tested first: if a template declares "opacity", the argument goes to the
        // body and is not applied as an override.
        if (params.contains(arg.key()))
            argScope[arg.key()] = value;
        else if (allowed.contains(arg.key()))
            overrides[arg.key()] = value;
        else
            throw RecipeError(file, field + "." + arg.key(), "template \"" + name + "\" has no parameter \"" + arg.key() + "\"");
    }
    Json body = *it;
    // The defaults are already in argScope, and leaving them would put them in the finished entry.
    body.erase("params");
    Json expanded = Substitute(body, argScope, file, field + " (template " + name + ")", 0);
    // Added after the substitution, so the scope keeps its unresolved references for later
    // lookups.
    expanded["__scope"] = argScope;
    return expanded;
}

// Returns a new list in which template uses are replaced by their bodies, then recurses into
// nested "layers". field grows with each step so an error can name the exact layer.
Json SpriteRecipes::ExpandLayers(
    const Json& layers, const Json& scope, const Library& lib, const std::string& file, const std::string& field, int depth) const
{
    if (depth > kMaxDepth)
        throw RecipeError(file, field, "templates nest too deep (a template may use itself)");
    if (!layers.is_array())
        throw RecipeError(file, field, "expected a list of layers");
    Json out = Json::array();
    for (size_t i = 0; i < layers.size(); ++i) {
        std::string const path = field + "[" + std::to_string(i) + "]";
        Json const& layer = layers[i];
        if (!layer.is_object())
            throw RecipeError(file, path, "expected a layer object");
        Json result;
        Json layerScope = scope;
        if (layer.contains("template")) {
            Json overrides;
            result = ExpandUse(layer, lib.templates, "layer", scope, lib, file, path, overrides);
            // Layers inside the template body belong to the template, so they are expanded with
            // its parameters and not with the scope of the use.
            layerScope = result["__scope"];
            result.erase("__scope");
            if (!result.contains("type"))
                result["type"] = "group";
            result = Merge(result, overrides);
            // Unlike "__scope" this key stays in the layer; it also becomes the path reported for
            // errors in the nested layers.
            result["__from"] = path + " (template " + layer["template"].get<std::string>() + ")";
        } else {
            result = Json::object();
            for (auto it = layer.begin(); it != layer.end(); ++it) {
                // Nested layers are copied raw, as the recursion below resolves them with their
                // own paths. So "layers" must be a literal list here, while in a template body it
                // may be "$name".
                if (it.key() != "layers")
                    result[it.key()] = Substitute(it.value(), scope, file, path + "." + it.key(), 0);
                else
                    result["layers"] = it.value();
            }
        }
        if (result.contains("layers"))
            result["layers"] = ExpandLayers(result["layers"], layerScope, lib, file,
                (result.contains("__from") ? result["__from"].get<std::string>() : path) + ".layers", depth + 1);
        out.push_back(std::move(result));
    }
    return out;
}

void SpriteRecipes::AddSprite(
    const Json& rawEntry, const std::string& file, const std::string& field, const std::string& group, const Library& lib)
{
    if (!rawEntry.is_object())
        throw RecipeError(file, field, "expected a sprite object");
    Json entry = rawEntry;
    Json scope = lib.vars;
    if (entry.contains("template")) {
        Json overrides;
        entry = ExpandUse(rawEntry, lib.templates, "sprite", scope, lib, file, field, overrides);
        // The sprite's own scope becomes the template's, so its animations can use the template's
        // parameters too.
        scope = entry["__scope"];
        entry.erase("__scope");
        entry = Merge(entry, overrides);
    }
    RecipeNode const node(entry, file, field, nullptr);
    std::string const name = node["name"].String();
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos)
        node["name"].Fail("expected a sprite name like \"ui/button_green\"");
    // _index spans all files added to this object, so names must be unique across the whole
    // folder.
    if (_index.contains(name))
        node["name"].Fail("the sprite \"" + name + "\" is already defined in " + _sprites[_index.at(name)].file);
    if (auto vars = node.Find("vars")) {
        if (!vars->IsObject())
            vars->Fail("expected an object of named values");
        // These values are resolved against the scope as it was before the merge, so entries in
        // one "vars" block cannot refer to each other.
        scope = Merge(scope, Substitute(vars->Raw(), scope, file, field + ".vars", 0));
    }
    // The name is read from the expanded entry, so "base" can only be set now. It serves "$base"
    // in layers and animations.
    scope["base"] = name;

    auto readSize = [&](const RecipeNode& n) {
        if (!n.IsArray() || n.Size() != 2)
            n.Fail("expected [width, height]");
        int const w = n.At(0).Int();
        int const h = n.At(1).Int();
        if (w <= 0 || h <= 0 || w > 4096 || h > 4096)
            n.Fail("width and height must be between 1 and 4096");
        return std::pair { w, h };
    };
    auto readBorder = [&](const std::optional<RecipeNode>& n, int w, int h) {
        std::array<int, 4> border {};
        if (!n)
            return border;
        if (!n->IsArray() || n->Size() != 4)
            n->Fail("expected [left, bottom, right, top] insets");
        for (size_t i = 0; i < 4; ++i) {
            border[i] = n->At(i).Int();
            if (border[i] < 0)
                n->At(i).Fail("an inset cannot be negative");
        }
        // Left and right share the width, bottom and top the height. Insets of 20, 10, 20, 10 just
        // fit a 40x20 sprite.
        if (border[0] + border[2] > w || border[1] + border[3] > h)
            n->Fail("the insets do not fit in a " + std::to_string(w) + "x" + std::to_string(h) + " sprite");
        return border;
    };

    auto [w, h] = readSize(node["size"]);
    SpriteRecipe recipe;
    recipe.name = name;
    recipe.group = group;
    recipe.file = file;
    recipe.field = field;
    recipe.width = w;
    recipe.height = h;
    recipe.border = readBorder(node.Find("border"), w, h);
    recipe.layers = ExpandLayers(node["layers"].Raw(), scope, lib, file, field + ".layers", 0);
    // The still picture counts as frame 0 of 1, so expressions written for animations also have
    // values here.
    recipe.variables = { { "w", w }, { "h", h }, { "t", 0 }, { "u", 0 }, { "i", 0 }, { "n", 1 } };
    // Must come after all other fields are set, since the hash is taken from them.
    Finish(recipe);
    _index[name] = _sprites.size();
    _sprites.push_back(std::move(recipe));

    auto animations = node.Find("animations");
    if (!animations)
        return;
    if (!animations->IsArray())
        animations->Fail("expected a list of animations");
    for (size_t a = 0; a < animations->Size(); ++a) {
        std::string const animField = field + ".animations[" + std::to_string(a) + "]";
        Json anim = animations->At(a).Raw();
        Json animScope = scope;
        if (anim.is_object() && anim.contains("template")) {
            Json overrides;
            // The scope already holds "base" and the sprite's vars, so arguments may use them.
            anim = ExpandUse(animations->At(a).Raw(), lib.animations, "animation", scope, lib, file, animField, overrides);
            animScope = anim["__scope"];
            anim.erase("__scope");
            anim = Merge(anim, overrides);
        }
        RecipeNode const animNode(anim, file, animField, nullptr);
        if (!animNode.IsObject())
            animNode.Fail("expected an animation object");
        std::string const pattern = animNode.String("name", "{base}_anim_{i}");
        int const count = animNode["count"].Int();
        if (count < 1 || count > 64)
            animNode["count"].Fail("expected between 1 and 64 frames");
        auto [fw, fh] = animNode.Has("size") ? readSize(animNode["size"]) : std::pair { w, h };
        auto const border = readBorder(animNode.Find("border"), fw, fh);
        // Expanded once and copied to each frame. Frames share the same layers and differ only in
        // name and variables.
        Json const layers = ExpandLayers(animNode["layers"].Raw(), animScope, lib, file, animField + ".layers", 0);
        for (int i = 0; i < count; ++i) {
            SpriteRecipe frame;
            // For the sprite "ui/coin" the default pattern gives "ui/coin_anim_0",
            // "ui/coin_anim_1" and so on. A pattern without "{i}" fails at the second frame,
            // because the first has taken the name.
            frame.name = ReplaceAll(ReplaceAll(pattern, "{base}", name), "{i}", std::to_string(i));
            if (_index.contains(frame.name))
                animNode.Fail("the frame \"" + frame.name + "\" is already defined in " + _sprites[_index.at(frame.name)].file);
            frame.group = group;
            frame.file = file;
            frame.field = animField + " frame " + std::to_string(i);
            frame.width = fw;
            frame.height = fh;
            frame.border = border;
            frame.layers = layers;
            // t runs from 0 to 1 inclusive, while u stops one step short so that a loop does not
            // repeat its first frame. With 5 frames t is 0, 0.25, 0.5, 0.75, 1 and u is 0, 0.2,
            // 0.4, 0.6, 0.8. A single frame gets t = 1, which also avoids dividing by zero.
            double const t = count > 1 ? static_cast<double>(i) / (count - 1) : 1.0;
            frame.variables = { { "w", fw }, { "h", fh }, { "t", t }, { "u", static_cast<double>(i) / count }, { "i", i }, { "n", count } };
            Finish(frame);
            _index[frame.name] = _sprites.size();
            _sprites.push_back(std::move(frame));
        }
    }
}

// Call once per recipe, as refs are appended. A "sprite" layer adds only the name it refers to,
// not that sprite's content, to the hash.
void SpriteRecipes::Finish(SpriteRecipe& recipe)
{
    CollectRefs(recipe.layers, recipe.refs);
    // The separators keep neighbouring numbers apart, so 12x3 and 1x23 give different keys.
    std::string key = recipe.name + "|" + std::to_string(recipe.width) + "x" + std::to_string(recipe.height) + "|";
    for (int b : recipe.border)
        key += std::to_string(b) + ",";
    for (auto const& [k, v] : recipe.variables)
        key += k + "=" + std::to_string(v) + ";";
    key += recipe.layers.dump();
    recipe.hash = Hash(key);
}

// Returns null for an unknown name. The pointer goes into _sprites, so adding another file may
// invalidate it.
const SpriteRecipe* SpriteRecipes::Find(const std::string& name) const
{
    auto it = _index.find(name);
    return it == _index.end() ? nullptr : &_sprites[it->second];
}

// Groups come in the order their first sprite was added; a file that defined no sprites has no
// group.
std::vector<std::string> SpriteRecipes::Groups() const
{
    std::vector<std::string> groups;
    for (auto const& s : _sprites) {
        if (std::find(groups.begin(), groups.end(), s.group) == groups.end())
            groups.push_back(s.group);
    }
    return groups;
}

} // namespace art
