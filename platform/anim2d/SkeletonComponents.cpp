/*
 * Keeps a skeleton's pose and animation tracks on an object and turns the pose into canvas
 * geometry. Awake builds both from the definition, and each Update advances the tracks and then
 * applies them to the pose. The world and canvas components share this cycle through one base; the
 * canvas one also picks a single texture and writes a quad for each slot picture that reads from
 * it. The definition must be in place before a build, either set directly or named by the
 * serialized reference.
 */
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
    // A definition that is already set wins over the reference, so one assigned from code before
    // Awake is not replaced by the scene file's.
    if (m_Definition || m_DefinitionRef.empty()) return;
    m_Definition = m_DefinitionRef.Get();
    if (!m_Definition) LogSink::Error(fmt::format("skeleton: no skeleton data \"{}\"", m_DefinitionRef.path()));
}

bool Skeleton2D::Reload(bool overwrite) {
    if (built() && !overwrite) return true;
    ResolveDefinitionRef();
    // Both are dropped together, so a forced reload that fails also removes the earlier pose and
    // built() turns false.
    if (!m_Definition) {
        m_Pose.reset();
        m_Tracks.reset();
        return false;
    }
    m_Pose = std::make_unique<SkeletonPose>(m_Definition);
    m_Tracks = std::make_shared<AnimationTracks>(m_Definition);
    if (!m_StartSkin.empty()) m_Pose->SetSkin(m_StartSkin);
    if (!m_StartAnimation.empty()) m_Tracks->SetAnimation(0, m_StartAnimation, m_StartLoop);
    // Applying once here lets the start animation reach the pose before the first Advance; it
    // comes after SetSkin so the clip works on the dressed pose.
    m_Tracks->Apply(*m_Pose);
    return true;
}

void Skeleton2D::Advance(float seconds) {
    if (!built()) return;
    // Update may call a listener that runs Reload(true) and replaces m_Tracks. This local
    // reference keeps the running object alive until its Update returns, and the comparison below
    // then tells whether it was replaced.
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

// The pose is not copied, so the clone stays unbuilt until its own Awake.
UISkeleton::UISkeleton(const UISkeleton& other) : Graphic(other), Skeleton2D(other) {}

void UISkeleton::Awake() {
    Graphic::Awake();
    Reload(false);
}
void UISkeleton::Update() {
    Advance(Time::deltaTime());
    SetVerticesDirty(); // the clips may have changed what the slots show
}

// The choice follows the pose: when a clip hides the first slot showing a textured picture, the
// next such slot decides the texture.
std::shared_ptr<Texture> UISkeleton::mainTexture() const {
    if (atlasOverride()) return atlasOverride();
    if (const SkeletonPose* p = pose()) {
        for (const SkeletonPose::SlotState& state : p->slots())
            if (state.picture && state.picture->texture) return state.picture->texture;
    }
    return nullptr;
}

void UISkeleton::OnPopulateMesh(VertexHelper& vh) const {
    vh.Clear();
    const SkeletonPose* p = pose();
    const std::shared_ptr<Texture> main = mainTexture();
    // The sizes are divisors for the texture coordinates below, so a texture without area ends
    // here, with the mesh already cleared.
    if (p == nullptr || main == nullptr || main->width() <= 0 || main->height() <= 0) return;
    const bool overridden = atlasOverride() != nullptr;
    const float w = static_cast<float>(main->width()), h = static_cast<float>(main->height());
    const auto& slots = p->definition().slots();
    for (std::size_t i = 0; i < p->slots().size() && i < slots.size(); ++i) {
        const SkeletonPose::SlotState& state = p->slots()[i];
        const SlotPicture* picture = state.picture.get();
        // One mesh is drawn with one texture. An override replaces every picture's own texture, so
        // the comparison applies only without one.
        if (picture == nullptr || (!overridden && picture->texture != main)) continue;
        Vector2 corners[4];
        SlotPictureCorners(slots[i], *picture, corners);
        const Rect& region = picture->region;
        // Pixels become fractions of the texture: a region at x 64, width 64 in a texture 256 wide
        // gives u0 = 0.25 and u1 = 0.5. The uvs run bottom-left, bottom-right, top-right,
        // top-left, the same order as the corners, and must stay matched.
        const float u0 = region.x / w, u1 = (region.x + region.width) / w;
        const float v0 = region.y / h, v1 = (region.y + region.height) / h;
        const Vector2 uvs[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        const Color tint = state.color * color();
        UIVertex quad[4];
        for (int k = 0; k < 4; ++k) quad[k] = {Vector3(corners[k].x, corners[k].y, 0), tint, uvs[k]};
        vh.AddUIVertexQuad(quad);
    }
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::SceneSkeleton)
ENGINE_REGISTER_FIELDS(Engine::SceneSkeleton)
ENGINE_REGISTER_COMPONENT(Engine::UISkeleton)
ENGINE_REGISTER_FIELDS(Engine::UISkeleton)
