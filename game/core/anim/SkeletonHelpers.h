// The game's helpers for 2D skeletons (platform/anim2d):
//
//   AnimController2D    plays a named animation on track 0 of a skeleton
//   AnimController3D    plays a named state of an animator (the stand-in of
//                       its trigger of that name) unless it already plays
//   SkeletonHelper      PlayAnim: an animation on track 0 with a callback at
//                       every completion of that play
//   SkeletonShaderRebind  looks the shader of every skeleton's material up
//                       again by name, one frame after start (and once more
//                       2 s of game time later when m_NeedBindAgain)
// The developer key O (game/core/base/DeveloperKeys.h) rebinds at once.
#pragma once

#include <functional>
#include <string>

#include "game/core/base/DeveloperKeys.h"
#include "platform/anim2d/SkeletonComponents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/anim/Animation.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

class AnimController2D {
public:
    // Keeps the skeleton and builds it unless it is built already.
    explicit AnimController2D(Engine::Skeleton2D* skeletonAnimation);
    void PlayAnim(const std::string& anim, bool loop);
    void PlayAnim(int /*anim*/, bool /*loop*/) {}

private:
    Engine::Skeleton2D* m_SkeletonAnimation;
};

class AnimController3D {
public:
    explicit AnimController3D(Engine::Animator* animator) : m_Animator(animator) {}
    Engine::Animator* Animator() const { return m_Animator.Get(); }
    // Nothing when there is no animator or layer 0 already plays `anim`;
    // the loop flag is not used.
    void PlayAnim(const std::string& anim, bool loop);
    void PlayAnim(int /*anim*/, bool /*loop*/) {}

private:
    Engine::Handle<Engine::Animator> m_Animator;
};

class SkeletonHelper {
public:
    // Sets `name` on track 0 (looping or not); `callback`, when given, runs
    // each time that play completes. False when the skeleton is not built or
    // has no such animation (logged).
    static bool PlayAnim(Engine::Skeleton2D* skeletonAnimation, const std::string& name, bool loop,
                         std::function<void()> callback);
};

class SkeletonShaderRebind : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<SkeletonShaderRebind>& f);
    // For every scene skeleton in the object and below: its material's
    // shader found again by name and set again; one not found is warned.
    void Rebind();

    bool m_NeedBindAgain = false;
    bool m_IsBind = false;

protected:
    void Start() override;
    void Update() override;

private:
    Engine::Routine BindRoutine();
};

} // namespace Corbell::Game
