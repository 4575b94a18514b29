#pragma once

#include "art/Paint.h"
#include "art/Path.h"
#include "art/RecipeNode.h"

#include <array>

namespace art {

// Reads the geometric parts of a layer recipe: shapes, transforms and paints.
class ShapeReader {
public:
    // "transform": {"translate", "rotate", "scale", "skew", "origin"}; identity when absent.
    static Affine Transform(const RecipeNode& layer);
    // A shape object ("shape": kind plus its fields, optional "transform", "repeat", "parts"),
    // mapped to the canvas by `m`.
    static Path Shape(const RecipeNode& shape, const Affine& m);
    // Copies of `base` (given in the parent's space) as the node's "repeat", "around" or
    // "scatter" asks, mapped by `outer`; just `base` mapped when it asks for none.
    static Path Replicate(const RecipeNode& node, const Path& base, const Affine& outer);
    // A colour or gradient. `box` is the painted thing's canvas box {x0, y0, x1, y1}, used when
    // the gradient is given in box units (the default; 0..1 across the box).
    static Paint ReadPaint(const RecipeNode& paint, const std::array<float, 4>& box, const Affine& m);
    static float Scale(const Affine& m);
};

} // namespace art
