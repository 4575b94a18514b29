#pragma once

namespace engine {
class AnimationClip;
class Animator;
class AnimatorController;
struct AnimationEventKey;
struct AnimationTrack;
struct AnimatorCondition;
struct AnimatorParameter;
struct AnimatorState;
struct AnimatorTransition;
struct Keyframe;
} // namespace engine
