#include "platform/anim2d/SkeletonComponents.h"

#include <fmt/format.h>

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"

namespace Engine {

// ---- Skeleton2D ----------------------------------------------------------------------------

Skeleton2D::Skeleton2D(const Skeleton2D& other)
    : m_DefinitionRef(other.m_DefinitionRef), m_StartSkin(other.m_StartSkin), m_StartAnimation(other.m_StartAnimation),
      m_StartLoop(other.m_StartLoop), m_Definition(other.m_Definition), m_AtlasOverride(other.m_AtlasOverride) {}

void Skeleton2D::ResolveDefinitionRef() {
    if (m_Definition || m_DefinitionRef.empty()) return;
    m_Definition = m_DefinitionRef.Get();
    if (!m_Definition) LogSink::Error(fmt::format("skeleton: no skeleton data \"{}\"", m_DefinitionRef.path()));
}

bool Skeleton2D::Reload(bool overwrite) {
    if (built() && !overwrite) return true;
    ResolveDefinitionRef();
    if (!m_Definition) {
        m_Pose.reset();
        m_Tracks.reset();
        return false;
    }
    m_Pose = std::make_unique<SkeletonPose>(m_Definition);
    m_Tracks = std::make_shared<AnimationTracks>(m_Definition);
    if (!m_StartSkin.empty()) m_Pose->SetSkin(m_StartSkin);
    if (!m_StartAnimation.empty()) m_Tracks->SetAnimation(0, m_StartAnimation, m_StartLoop);
    m_Tracks->Apply(*m_Pose);
    return true;
}

void Skeleton2D::Advance(float seconds) {
    if (!built()) return;
    std::shared_ptr<AnimationTracks> tracks = m_Tracks;
    tracks->Update(seconds);
    // A listener may have rebuilt the skeleton (then the new one stands at rest).
    if (built() && tracks == m_Tracks) m_Tracks->Apply(*m_Pose);
}

// ---- SceneSkeleton -------------------------------------------------------------------------

void SceneSkeleton::DeclareFields(FieldList<SceneSkeleton>& f) {
    DeclareSkeletonFields(f);
    f.Add("color", &SceneSkeleton::m_Color);
}

SceneSkeleton::SceneSkeleton(const SceneSkeleton& other)
    : WorldRenderer(other), Skeleton2D(other), m_Color(other.m_Color) {}

void SceneSkeleton::Awake() { Reload(false); }
void SceneSkeleton::Update() { Advance(Time::deltaTime()); }

// ---- UISkeleton ----------------------------------------------------------------------------

void UISkeleton::DeclareFields(FieldList<UISkeleton>& f) {
    f.Inherit<Graphic>();
    DeclareSkeletonFields(f);
}

UISkeleton::UISkeleton(const UISkeleton& other) : Graphic(other), Skeleton2D(other) {}

void UISkeleton::Awake() {
    Graphic::Awake();
    Reload(false);
}
void UISkeleton::Update() { Advance(Time::deltaTime()); }

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::SceneSkeleton)
ENGINE_REGISTER_FIELDS(Engine::SceneSkeleton)
ENGINE_REGISTER_COMPONENT(Engine::UISkeleton)
ENGINE_REGISTER_FIELDS(Engine::UISkeleton)
