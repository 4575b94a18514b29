#pragma once

namespace art {

struct Pixel;
struct SpriteRecipe;
struct SoundRecipe;
struct Instrument;
struct Note;
class AssetBuilder;
class ContactSheet;
class Expression;
class FontLibrary;
class Image;
class Manifest;
class Mask;
class MusicArranger;
class Paint;
class Painter;
class Path;
class Png;
class RecipeNode;
class ShapeReader;
class SoundRecipes;
class SpriteRecipes;
class Synth;
class Wav;

} // namespace art
