#pragma once

#include "art/FontLibrary.h"
#include "art/Image.h"
#include "art/RecipeNode.h"
#include "art/SpriteRecipes.h"

#include <functional>
#include <memory>

namespace art {

// Paints one sprite recipe: each layer on its own canvas, its effects applied, then composited
// in order with its opacity and blend mode. Stateless; several threads may paint at once.
// Recipe faults throw RecipeError naming the file and field; callers catch it.
class Painter {
public:
    // The finished picture of another sprite, for "sprite" layers; null when there is none.
    using SpriteLookup = std::function<std::shared_ptr<const Image>(const std::string& name)>;

    Painter(FontLibrary& fonts, SpriteLookup lookup);

    Image Paint(const SpriteRecipe& recipe) const;

private:
    void PaintLayers(Image& target, const RecipeNode& layers, const Affine& parent) const;
    // `cover`, when given, is the canvas a clipped layer will be composited onto: pixels it leaves
    // empty cannot show, so costly per-pixel layers skip them.
    Image PaintLayer(const RecipeNode& layer, const std::string& type, const Affine& parent, const Image* cover = nullptr) const;
    void PaintFilled(Image& canvas, const RecipeNode& layer, const Path& path, const Affine& m) const;
    Path TextPath(const RecipeNode& layer, const Affine& parent) const;
    void PlaceImage(Image& canvas, const Image& source, const RecipeNode& layer, const Affine& m) const;
    void ApplyEffects(Image& canvas, const RecipeNode& layer) const;
    void ApplyEffectList(Image& canvas, const RecipeNode& list) const;
    void ApplyMask(Image& canvas, const RecipeNode& layer, const Affine& parent) const;

    FontLibrary& _fonts;
    SpriteLookup _lookup;
};

} // namespace art
