// Sections: renderers | EffectMask | SetEffectOrder | AlphaGradient |
// UIMeshModify | UIBlinkImage | render textures and 3D models
#include "framework/ui/effects/EffectWidgets.h"

#include <algorithm>

#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Ostrel {
namespace {

// The shader a material of this file is made from: the one of that name,
// else a stand-in declaring the properties it is given (the real shaders
// are assets outside the framework).
std::shared_ptr<Engine::Shader> ShaderOrStandIn(const char* name, std::vector<Engine::ShaderProperty> properties) {
    if (auto found = Engine::Shader::Find(name)) return found;
    auto made = std::make_shared<Engine::Shader>(name, std::move(properties));
    Engine::Shader::Register(made);
    return made;
}

// Walks the transform hierarchy itself, so inactive children are reached too. t must not be null.
void SetLayerRecursively(Engine::Transform* t, int layer) {
    t->sceneObject()->layer(layer);
    for (int i = 0; i < t->childCount(); ++i) SetLayerRecursively(t->GetChild(i), layer);
}

} // namespace

// ---- EffectMask --------------------------------------------------------------------------

void EffectMask::Refresh() {
    UIMgr* mgr = UIMgr::Existing();
    UIRoot* root = mgr != nullptr ? mgr->uiRoot() : nullptr;
    // Without a manager, a root or a canvas rectangle the mask keeps its last bounds and leaves
    // the materials as they are.
    if (root == nullptr) return;
    const Engine::Camera* camera = root->uiCamera();
    Engine::Canvas* canvas = root->rootCanvas();
    auto* canvasRect = canvas != nullptr ? canvas->GetComponent<Engine::RectTransform>() : nullptr;
    if (canvasRect == nullptr) return;
    // The mask's position goes from world to screen and from there into the root canvas's local
    // space, so masks nested at different depths all give their bounds in the same coordinates.
    Engine::Vector2 s = Engine::RectTransformUtility::WorldToScreenPoint(camera, transform()->position());
    Engine::Vector2 l;
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvasRect, s, camera, l)) return;
    auto* own = GetComponent<Engine::RectTransform>();
    Engine::Rect r = own != nullptr ? own->rect() : Engine::Rect{};
    // rect() is relative to the mask's own pivot, and adding l moves it into canvas space. A
    // rectangle with x = -100 and width 200 at l.x = 50 gives minX = -50 and maxX = 150, which
    // reach the shader as -0.5 and 1.5.
    minX = r.x + l.x;
    minY = r.y + l.y;
    maxX = minX + r.width;
    maxY = minY + r.height;
    // Inactive systems are passed over here; they get current bounds with the first refresh after
    // they become active.
    for (EffectParticleSystem* ps : GetComponentsInChildren<EffectParticleSystem>(false)) {
        EffectRenderer* renderer = ps->renderer();
        if (renderer == nullptr) continue;
        Engine::Material* m = renderer->material();
        m->SetFloat("_MinX", minX / 100);
        m->SetFloat("_MinY", minY / 100);
        m->SetFloat("_MaxX", maxX / 100);
        m->SetFloat("_MaxY", maxY / 100);
    }
}

// ---- SetEffectOrder ----------------------------------------------------------------------

void SetEffectOrder::DeclareFields(Engine::FieldList<SetEffectOrder>& f) {
    f.Add("parentCanvas", &SetEffectOrder::parentCanvas).Add("offset", &SetEffectOrder::offset);
}


// Works once per call: after the canvas's order changes or renderers are added below, it has to be
// called again. A canvas at order 20 with offset 3 puts the renderers at 23. Without a canvas
// their orders stay as they are.
void SetEffectOrder::SetOrder() {
    Engine::Canvas* canvas = parentCanvas.Get();
    if (canvas == nullptr) return;
    for (EffectRenderer* renderer : GetComponentsInChildren<EffectRenderer>(false))
        renderer->sortingOrder(canvas->sortingOrder() + offset);
}

// ---- AlphaGradient -----------------------------------------------------------------------

void AlphaGradient::DeclareFields(Engine::FieldList<AlphaGradient>& f) {
    f.Add("m_Target", &AlphaGradient::m_Target).Add("m_MaxStep", &AlphaGradient::m_MaxStep);
}


void AlphaGradient::Awake() {
    // A target set through the fields wins; the graphic on the same object is only the fallback.
    if (!m_Target) m_Target = GetComponent<Engine::Graphic>();
}

void AlphaGradient::Refresh() {
    Engine::Graphic* target = m_Target.Get();
    Engine::Transform* parent = transform()->parent();
    if (target == nullptr || parent == nullptr) return;
    const int n = parent->childCount();
    const int i = transform()->GetSiblingIndex();
    // n is at least 1 because this object is itself a child of parent, so the division is defined.
    // Long lists use the smaller step 1/n, short ones m_MaxStep.
    const float step = std::min(m_MaxStep, 1.0f / static_cast<float>(n));
    // The last sibling is the most opaque and each place before it loses one step, down to 0.2.
    // With four siblings and m_MaxStep 0.2 the alphas are 0.2, 0.4, 0.6 and 0.8; with ten the step
    // is 0.1, the last gets 0.9 and the first is raised from 0 to 0.2.
    const float alpha = std::max(0.2f, std::min(1.0f - step * static_cast<float>(n - i), 1.0f));
    Engine::Color c = target->color();
    // Refresh runs every frame, so the colour is written only when the alpha really changes.
    if (c.a == alpha) return;
    c.a = alpha;
    target->color(c);
}

// ---- UIMeshModify ------------------------------------------------------------------------

void UIMeshModify::DeclareFields(Engine::FieldList<UIMeshModify>& f) {
    f.Add("m_BindPos", &UIMeshModify::m_BindPos)
        .Add("m_GraphicTarget", &UIMeshModify::m_GraphicTarget)
        .Add("m_Debug", &UIMeshModify::m_Debug);
}


void UIMeshModify::ModifyMesh(Engine::VertexHelper& vh) {
    // Checked before the mesh is touched, so with fewer than four bound points the image is drawn
    // as usual. Points after the fourth are not used.
    if (m_BindPos.size() < 4) return;
    std::vector<Engine::UIVertex> stream = vh.GetUIVertexStream();
    if (stream.size() < 5) return;  // not a quad: left alone
    vh.Clear();
    // The stream lists the vertices triangle by triangle. For a quad streamed as 0 1 2, 2 3 0,
    // entry 3 repeats corner 2 and entry 4 is the fourth corner, hence the jump from 2 to 4.
    const int corners[4] = {0, 1, 2, 4};
    // Only the texture coordinates of the old mesh are kept: the positions come from m_BindPos and
    // the vertex colour becomes white.
    for (int k = 0; k < 4; ++k)
        vh.AddVert(m_BindPos[static_cast<size_t>(k)], Engine::Color::white(), stream[static_cast<size_t>(corners[k])].uv0);
    // Both triangles share the diagonal from point 0 to point 2, so the bound points have to be
    // given in order around the outline.
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(0, 2, 3);
}

// The value equals UITools::kHideLayer. It is set again on each geometry update, so another layer
// given to this object lasts only until the next one; children are not changed.
void RaycastArea::OnGeometryUpdated() { sceneObject()->layer(10); }

// ---- UIBlinkImage ------------------------------------------------------------------------

void UIBlinkImage::DeclareFields(Engine::FieldList<UIBlinkImage>& f) {
    f.Add("m_Speed", &UIBlinkImage::m_Speed)
        .Add("m_Tilling_x", &UIBlinkImage::m_Tilling_x)
        .Add("m_StartOffset_x", &UIBlinkImage::m_StartOffset_x)
        .Add("m_StartDelayTime", &UIBlinkImage::m_StartDelayTime)
        .Add("m_BlinkInterval", &UIBlinkImage::m_BlinkInterval)
        .Add("m_BlinkTexture", &UIBlinkImage::m_BlinkTexture);
}

void UIBlinkImage::Awake() {
    m_Image = GetComponent<Engine::Image>();
    auto shader = ShaderOrStandIn("UIBlinkImage", {{"_BlinkTexture", Engine::ShaderPropertyType::Texture, {}},
                                                   {"_CurrentOffset", Engine::ShaderPropertyType::Float, {}}});
    // Each component makes its own material, because the offset lives in the material and a shared
    // one would move the shine on all images at once.
    m_Mat = std::make_shared<Engine::Material>(shader, "UIBlinkImage");
    m_Mat->SetTexture("_BlinkTexture", m_BlinkTexture.Get());
    m_Mat->SetFloat("_CurrentOffset", -1);
    m_Mat->SetTextureScale("_BlinkTexture", {m_Tilling_x, 1});
    if (Engine::Image* image = m_Image.Get()) {
        // The old material has to be kept before the swap, or OnDestroy would have nothing to give
        // back.
        m_ImageMaterialBefore = image->material();
        image->material(m_Mat);
    }
}

// Each enabling waits through the start delay again. m_IsBlinking and m_CurOffset may be left over
// from an interrupted sweep, but Update reads neither until StartBlink has set both.
void UIBlinkImage::OnEnable() {
    m_StartBlink = false;
    m_CurrentDelayTime = 0;
    m_CurrentIntervalTime = 0;
}

// Runs through three phases: the start delay, a sweep, then the pause, with sweep and pause
// repeating. With the default values that is a delay of just over 1 s, a sweep of about 1 s and a
// pause of just over 3 s. A sweep ends only if m_Speed is positive.
void UIBlinkImage::Update() {
    const float dt = Engine::Time::deltaTime();
    if (!m_StartBlink) {
        m_CurrentDelayTime += dt;
        if (m_CurrentDelayTime > m_StartDelayTime) StartBlink();
        return;
    }
    if (m_IsBlinking) {
        m_CurOffset -= dt * m_Speed;
        // The material gets the sweep position plus the start offset, so with m_StartOffset_x = 1
        // the value falls from about 2 to about 1. The last step may go slightly past the end:
        // from 0.02 with a step of 0.05 it writes 0.97.
        SetOffset(m_CurOffset + m_StartOffset_x);
        if (m_CurOffset <= 0) m_IsBlinking = false;
        return;
    }
    // The pause is counted from the end of a sweep, not from its start, since the branch above
    // returns while one is running.
    m_CurrentIntervalTime += dt;
    if (m_CurrentIntervalTime > m_BlinkInterval) {
        m_IsBlinking = true;
        m_CurOffset = 1;
        m_CurrentIntervalTime = 0;
    }
}

// Can also be called from outside, to cut the start delay short or to begin a running sweep anew.
void UIBlinkImage::StartBlink() {
    m_StartBlink = true;
    m_IsBlinking = true;
    m_CurOffset = 1;
    m_CurrentIntervalTime = 0;
}

// Writes to the material only and leaves m_CurOffset alone, so a sweep in progress replaces the
// value with its next step. The same goes for SetOffset; both do nothing while there is no
// material.
void UIBlinkImage::ResetOffset() {
    if (m_Mat) m_Mat->SetFloat("_CurrentOffset", 1);
}

void UIBlinkImage::SetOffset(float offset) {
    if (m_Mat) m_Mat->SetFloat("_CurrentOffset", offset);
}

void UIBlinkImage::OnDestroy() {
    // The material was made for this component: it goes with it, and an
    // image that outlives it gets its old material back.
    if (Engine::Image* image = m_Image.Get()) {
        // Given back only while the image still wears m_Mat, so a material that someone else has
        // set since then stays.
        if (image->material() == m_Mat) image->material(m_ImageMaterialBefore);
    }
    m_ImageMaterialBefore.reset();
    m_Mat.reset();
}

// ---- render textures and 3D models -------------------------------------------------------

namespace {
// These tables are in static storage because DeclareFields passes them on as spans, which do not
// own what they point to.
constexpr Engine::EnumNameEntry<Engine::RenderTextureFormat> kFormatNames[] = {
    {Engine::RenderTextureFormat::ARGB32, "ARGB32"},   {Engine::RenderTextureFormat::Depth, "Depth"},
    {Engine::RenderTextureFormat::ARGBHalf, "ARGBHalf"}, {Engine::RenderTextureFormat::RGB565, "RGB565"},
    {Engine::RenderTextureFormat::ARGB4444, "ARGB4444"}, {Engine::RenderTextureFormat::Default, "Default"}};
constexpr Engine::EnumNameEntry<Engine::FilterMode> kFilterNames[] = {{Engine::FilterMode::Point, "Point"},
                                                                 {Engine::FilterMode::Bilinear, "Bilinear"},
                                                                 {Engine::FilterMode::Trilinear, "Trilinear"}};
constexpr Engine::EnumNameEntry<Engine::TextureWrapMode> kWrapNames[] = {{Engine::TextureWrapMode::Repeat, "Repeat"},
                                                                    {Engine::TextureWrapMode::Clamp, "Clamp"},
                                                                    {Engine::TextureWrapMode::Mirror, "Mirror"}};
} // namespace

void RenderTextureConfig::DeclareFields(Engine::FieldList<RenderTextureConfig>& f) {
    f.Add("m_Size", &RenderTextureConfig::m_Size)
        .Add("m_Depth", &RenderTextureConfig::m_Depth)
        .Add("m_Format", &RenderTextureConfig::m_Format, std::span<const Engine::EnumNameEntry<Engine::RenderTextureFormat>>(kFormatNames))
        .Add("m_FilterMode", &RenderTextureConfig::m_FilterMode, std::span<const Engine::EnumNameEntry<Engine::FilterMode>>(kFilterNames))
        .Add("m_WrapMode", &RenderTextureConfig::m_WrapMode, std::span<const Engine::EnumNameEntry<Engine::TextureWrapMode>>(kWrapNames))
        .Add("m_ReadWrite", &RenderTextureConfig::m_ReadWrite);
}

// Fractions of a pixel are cut off, so 256.9 becomes 256. The result can be null. Whoever takes
// the texture has to return it with ReleaseTemporary, as ModelShow3D::OnDestroy does.
std::shared_ptr<Engine::RenderTexture> RenderTextureConfig::Allocate() const {
    auto texture = Engine::RenderTexture::GetTemporary(static_cast<int>(m_Size.x), static_cast<int>(m_Size.y), m_Depth,
                                                       m_Format);
    if (texture) {
        texture->filterMode(m_FilterMode);
        texture->wrapMode(m_WrapMode);
    }
    return texture;
}

void ModelShow3D::DeclareFields(Engine::FieldList<ModelShow3D>& f) {
    f.Add("m_Image", &ModelShow3D::m_Image).Add("m_Camera", &ModelShow3D::m_Camera).Add("m_Config", &ModelShow3D::m_Config);
}


Engine::Transform* ModelShow3D::cameraRoot() const {
    Engine::Camera* camera = m_Camera.Get();
    return camera != nullptr ? camera->transform() : nullptr;
}

void ModelShow3D::Awake() {
    m_RenderTexture = m_Config.Allocate();
    if (Engine::Camera* camera = m_Camera.Get()) {
        // The target is set before the aspect is reset, so that proportions from before the change
        // are not kept.
        camera->targetTexture(m_RenderTexture);
        camera->ResetAspect();
    }
    if (Engine::RawImage* image = m_Image.Get()) image->texture(m_RenderTexture);
    // Without a manager the camera stays where it is in the scene; the picture is shown all the
    // same.
    if (ModelShow3DMgr* mgr = ModelShow3DMgr::S()) mgr->AddModelShow(this);
}

void ModelShow3D::OnDestroy() {
    if (m_RenderTexture) {
        // Camera and image let go of the texture before it returns to the pool, where another user
        // may get it and draw into it. Each is cleared only if it still holds this very texture.
        if (Engine::Camera* camera = m_Camera.Get()) {
            if (camera->targetTexture() == m_RenderTexture) camera->targetTexture(nullptr);
        }
        if (Engine::RawImage* image = m_Image.Get()) {
            if (image->texture() == m_RenderTexture) image->texture(nullptr);
        }
        Engine::RenderTexture::ReleaseTemporary(m_RenderTexture);
        m_RenderTexture.reset();
    }
    // AddModelShow moved the camera under the manager, so it would not go with this object by
    // itself. Its scene object is destroyed whole, with whatever hangs below it.
    if (Engine::Camera* camera = m_Camera.Get()) Engine::Object::Destroy(camera->sceneObject());
}

void ModelShow3DMgr::AddModelShow(ModelShow3D* target) {
    if (target == nullptr) return;
    Engine::Transform* cam = target->cameraRoot();
    if (cam == nullptr) return;
    // The camera must be a child before RequestNextPosition runs, because that method counts the
    // children with the newcomer included. Position and scale are overwritten next, so of the kept
    // world placement only the rotation remains.
    cam->SetParent(transform(), true);
    cam->localPosition(RequestNextPosition());
    cam->localScale({1, 1, 1});
    // Starts at the manager, so its own object and the cameras added earlier are set to the layer
    // again as well.
    SetLayerRecursively(transform(), kModelLayer);
}

// Each call uses up a place, so call it once per camera. Three cameras stand at x = 100, 200 and
// 300; if the second goes and another comes, it gets 400 and not the gap, so it cannot land on the
// third. Counting starts over only when the newcomer is the sole child.
Engine::Vector3 ModelShow3DMgr::RequestNextPosition() {
    if (transform()->childCount() == 1) m_NextCount = 1;
    else m_NextCount += 1;
    return {static_cast<float>(m_NextCount * m_OffsetX), 0, 0};
}

} // namespace Ostrel

// A type with fields to declare takes a second line beside its component line; EffectMask and
// ModelShow3DMgr have none and take only the first.
ENGINE_REGISTER_COMPONENT(Ostrel::EffectMask)
ENGINE_REGISTER_COMPONENT(Ostrel::SetEffectOrder)
ENGINE_REGISTER_FIELDS(Ostrel::SetEffectOrder)
ENGINE_REGISTER_COMPONENT(Ostrel::AlphaGradient)
ENGINE_REGISTER_FIELDS(Ostrel::AlphaGradient)
ENGINE_REGISTER_COMPONENT(Ostrel::UIMeshModify)
ENGINE_REGISTER_FIELDS(Ostrel::UIMeshModify)
ENGINE_REGISTER_COMPONENT(Ostrel::RaycastArea)
ENGINE_REGISTER_FIELDS(Ostrel::RaycastArea)
ENGINE_REGISTER_COMPONENT(Ostrel::UIBlinkImage)
ENGINE_REGISTER_FIELDS(Ostrel::UIBlinkImage)
ENGINE_REGISTER_COMPONENT(Ostrel::ModelShow3D)
ENGINE_REGISTER_FIELDS(Ostrel::ModelShow3D)
ENGINE_REGISTER_COMPONENT(Ostrel::ModelShow3DMgr)
