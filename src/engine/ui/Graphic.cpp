#include "engine/ui/Graphic.h"

namespace engine {

DrawCommand& DrawContext::Add(DrawCommand::Kind kind)
{
    // Copying a blank command is cheaper than value-initialising one (which zero-fills all of
    // it before the member initialisers write it again).
    static DrawCommand const blank {};
    auto& command = list.commands.emplace_back(blank);
    command.kind = kind;
    command.clipped = clipped;
    command.clip = clip;
    command.source = source;
    return command;
}

void DrawContext::Quad(SpritePtr const& sprite, Rect const& local, Rect const& uv, Color const& tint)
{
    auto& command = Add(DrawCommand::Kind::Sprite);
    command.sprite = sprite;
    command.corners[0] = transform.Apply({ local.x, local.y });
    command.corners[1] = transform.Apply({ local.x + local.width, local.y });
    command.corners[2] = transform.Apply({ local.x + local.width, local.y + local.height });
    command.corners[3] = transform.Apply({ local.x, local.y + local.height });
    command.uv = uv;
    command.color = tint.WithAlpha(tint.a * alpha);
}

void DrawContext::Triangles(SpritePtr const& sprite, Vertex const* vertices, size_t count)
{
    auto& command = Add(DrawCommand::Kind::Triangles);
    command.sprite = sprite;
    command.firstVertex = static_cast<uint32_t>(list.vertices.size());
    command.vertexCount = static_cast<uint32_t>(count);
    for (size_t i = 0; i < count; ++i) {
        Vertex v = vertices[i];
        v.position = transform.Apply(v.position);
        v.color.a *= alpha;
        list.vertices.push_back(v);
    }
}

} // namespace engine
