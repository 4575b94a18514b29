#pragma once

namespace engine {
class ApproximateTextMeasurer;
class Button;
class CanvasGroup;
class Graphic;
class Image;
class ParticleEmitter;
class Polyline;
class RectMask;
class Renderer;
class ScrollView;
class Selectable;
class Slider;
class Text;
class TextMeasurer;
class TextPresets;
class Toggle;
class ToggleGroup;
struct DrawContext;
struct TextGradientPreset;
} // namespace engine
