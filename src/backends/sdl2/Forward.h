#pragma once

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct _TTF_Font;

namespace backends {
class FontCache;
class LabelCache;
class LabelRasterizer;
class OffscreenCanvas;
class Sdl2AudioDevice;
class Sdl2Backend;
class Sdl2Offscreen;
class Sdl2Renderer;
class Sdl2TextMeasurer;
class SdlRuntime;
class TextureCache;
struct TextLayout;
} // namespace backends
