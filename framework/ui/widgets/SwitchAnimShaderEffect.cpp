/*
 * Drives a shader's radius value from a tween. FadeIn and FadeOut call Fade, which only animates
 * m_Radium; Update carries that value into the material and puts the material on the raw image.
 * The material set at run time takes precedence over the serialized one.
 */
#include "framework/ui/widgets/SwitchAnimShaderEffect.h"

#include "platform/tween/TransformTweens.h"

namespace Ostrel {

void SwitchAnimShaderEffect::DeclareFields(Engine::FieldList<SwitchAnimShaderEffect>& f) {
    f.Add("m_Image", &SwitchAnimShaderEffect::m_Image)
        .Add("m_Material", &SwitchAnimShaderEffect::m_Material)
        .Add("m_FadeInDuration", &SwitchAnimShaderEffect::m_FadeInDuration)
        .Add("m_FadeOutDuration", &SwitchAnimShaderEffect::m_FadeOutDuration)
        .Add("m_Radium", &SwitchAnimShaderEffect::m_Radium);
}

std::shared_ptr<Engine::Material> SwitchAnimShaderEffect::material() const {
    return m_MaterialInstance ? m_MaterialInstance : m_Material.Get();
}

void SwitchAnimShaderEffect::InitEnvironment() {
    if (m_HasInit) return;
    m_HasInit = true;
    if (!m_Image) m_Image = GetComponent<Engine::RawImage>();
}

void SwitchAnimShaderEffect::Awake() {
    InitEnvironment();
    // Pushes the starting radius to the material at once instead of waiting for the first Update.
    Update();
}

void SwitchAnimShaderEffect::Update() {
    std::shared_ptr<Engine::Material> mat = material();
    if (!mat) return;
    mat->SetFloat("_Radium", m_Radium);
    if (Engine::RawImage* img = m_Image.Get()) {
        if (img->material() != mat) img->material(mat);
    }
}

Engine::Tween SwitchAnimShaderEffect::Fade(float from, float to, float duration, Engine::Ease ease,
                                           std::function<void()> onComplete) {
    // Fade can be called before Awake, so the image lookup runs here too; m_HasInit makes the
    // second call a no-op.
    InitEnvironment();
    if (m_Tween.IsActive()) m_Tween.Kill();
    // Set before the tween is created, because its getter reads the starting value from m_Radium.
    m_Radium = from;
    Engine::Handle<SwitchAnimShaderEffect> self(this);
    m_Tween = Engine::TweenManager::Main().To<float>(
        [self] { return self ? self->m_Radium : 0.0f; },
        [self](const float& v) {
            if (SwitchAnimShaderEffect* p = self.Get()) p->m_Radium = v;
        },
        to, duration);
    if (ease != Engine::Ease::Unset) m_Tween.SetEase(ease);
    m_Tween.OnComplete([onComplete] {
        // Callers may pass an empty function, and invoking one would throw.
        if (onComplete) onComplete();
    });
    return Engine::Tweens::Bind(m_Tween, this);
}

void SwitchAnimShaderEffect::FadeIn(std::function<void()> onComplete) {
    Fade(0.46f, -0.1f, m_FadeInDuration, Engine::Ease::Unset, std::move(onComplete));
}

void SwitchAnimShaderEffect::FadeOut(std::function<void()> onComplete) {
    // InQuad starts slowly: halfway through the duration the radius is -0.1 + 0.56 x 0.25 = 0.04,
    // not the midpoint 0.18.
    Fade(-0.1f, 0.46f, m_FadeOutDuration, Engine::Ease::InQuad, std::move(onComplete));
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::SwitchAnimShaderEffect)
ENGINE_REGISTER_FIELDS(Ostrel::SwitchAnimShaderEffect)
