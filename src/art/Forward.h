#pragma once

namespace art {

struct Pixel;
class Image;
class Mask;
class Path;
class Paint;
class FontLibrary;
class SpriteRecipes;
class SoundRecipes;
class Manifest;
class AssetBuilder;
struct SpriteOutput;
struct SoundOutput;

} // namespace art
