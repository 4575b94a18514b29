#pragma once

namespace engine {
class Component;
class GameObject;
class RectTransform;
class Scene;
class SceneManager;
class World;
struct Template;
class AsyncSceneLoad;
} // namespace engine
