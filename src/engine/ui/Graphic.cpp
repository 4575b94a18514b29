#include "engine/ui/Graphic.h"

namespace engine {

DrawCommand& DrawContext::Add(DrawCommand::Kind kind)
{
    auto& command = list.commands.emplace_back();
    command.kind = kind;
    command.clipped = clipped;
    command.clip = clip;
    command.source = source;
    return command;
}

void DrawContext::Quad(SpritePtr const& sprite, Rect local, Rect uv, Color tint)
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
