/*
 * Starts named animations on skeletons and animators, and sets skeleton materials' shaders again
 * by name. The two controllers and SkeletonHelper are thin wrappers that start playback on track
 * or layer 0 and keep no playback state of their own. SkeletonShaderRebind works by itself: Start
 * launches a routine that calls Rebind after a frame, and a developer key calls the same method
 * directly.
 */
#include "game/core/anim/SkeletonHelpers.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/anim/Animation.h"

namespace Corbell::Game {

// ---- AnimController2D / 3D ---------------------------------------------------------------

AnimController2D::AnimController2D(Engine::Skeleton2D* skeletonAnimation) : m_SkeletonAnimation(skeletonAnimation) {
    // Building here gives PlayAnim a track list to work with. The pointer is plain and not owned,
    // so the skeleton must outlive the controller.
    if (m_SkeletonAnimation != nullptr) m_SkeletonAnimation->Reload(false);
}

void AnimController2D::PlayAnim(const std::string& anim, bool loop) {
    if (m_SkeletonAnimation != nullptr && m_SkeletonAnimation->tracks() != nullptr)
        m_SkeletonAnimation->tracks()->SetAnimation(0, anim, loop);
}

void AnimController3D::PlayAnim(const std::string& anim, bool /*loop*/) {
    Engine::Animator* animator = m_Animator.Get();
    if (animator == nullptr) return;
    // Without this test, a caller that asks for the same state every frame would keep sending it
    // back to its start.
    if (animator->GetCurrentAnimatorStateInfo(0).name == anim) return;
    animator->Play(anim, 0);
}

// ---- SkeletonHelper ----------------------------------------------------------------------

bool SkeletonHelper::PlayAnim(Engine::Skeleton2D* skeletonAnimation, const std::string& name, bool loop,
                              std::function<void()> callback) {
    // Unlike AnimController2D, which ignores a missing skeleton quietly, this reports it and
    // returns false.
    if (skeletonAnimation == nullptr || skeletonAnimation->tracks() == nullptr) {
        Engine::LogSink::Error("SkeletonHelper.PlayAnim: the skeleton is not built");
        return false;
    }
    Engine::TrackPlayPtr play = skeletonAnimation->tracks()->SetAnimation(0, name, loop);
    if (!play) return false;
    // The handler belongs to this one play and owns the callback; whatever the callback captures
    // must stay valid as long as the play can complete.
    if (callback) play->OnCompleted([callback = std::move(callback)](Engine::TrackPlay&) { callback(); });
    return true;
}

// ---- SkeletonShaderRebind ----------------------------------------------------------------

void SkeletonShaderRebind::DeclareFields(Engine::FieldList<SkeletonShaderRebind>& f) {
    f.Add("m_NeedBindAgain", &SkeletonShaderRebind::m_NeedBindAgain);
}

void SkeletonShaderRebind::Start() { StartRoutine(BindRoutine()); }

Engine::Routine SkeletonShaderRebind::BindRoutine() {
    co_await Engine::NextFrame{};
    // The flag guards the first pass alone. The second pass depends only on m_NeedBindAgain, which
    // is read after the first, so it can still be set during the frame of waiting.
    if (!m_IsBind) {
        Rebind();
        m_IsBind = true;
    }
    if (m_NeedBindAgain) {
        co_await Engine::WaitGameSeconds{2.0f};
        Rebind();
    }
}

void SkeletonShaderRebind::Update() {
    if (DeveloperKeys::Pressed(Engine::KeyCode::O)) Rebind();
}

void SkeletonShaderRebind::Rebind() {
    for (Engine::SceneSkeleton* skeleton : sceneObject()->GetComponentsInChildren<Engine::SceneSkeleton>(true)) {
        // A skeleton may draw with a material of its own besides the shared one, so both are
        // handled. The second entry is null when it has none and is skipped below.
        Engine::Material* materials[2] = {skeleton->sharedMaterial().get(),
                                          skeleton->hasOwnMaterial() ? skeleton->material() : nullptr};
        for (Engine::Material* material : materials) {
            if (material == nullptr || !material->shader()) continue;
            const std::string shaderName = material->shader()->name();
            // When the lookup fails, the material keeps the shader it has.
            if (std::shared_ptr<Engine::Shader> found = Engine::Shader::Find(shaderName))
                material->shader(std::move(found));
            else
                Engine::LogSink::Warning("unable to refresh shader: " + shaderName + " in material " +
                                         material->name());
        }
    }
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::SkeletonShaderRebind)
ENGINE_REGISTER_FIELDS(Corbell::Game::SkeletonShaderRebind)
