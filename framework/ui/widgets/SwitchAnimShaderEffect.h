// A shader fade: the material's "_Radium" follows m_Radium each frame; FadeIn
// tweens it from 0.46 to -0.1, FadeOut back. With the shader "UI/ShaderFade"
// the raw image shows but for a circle of that radius: FadeIn closes it,
// FadeOut opens it.
#pragma once

#include <functional>
#include <memory>

#include "platform/assets/Material.h"
#include "platform/engine/Engine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/UI.h"

namespace Ostrel {

class SwitchAnimShaderEffect : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<SwitchAnimShaderEffect>& f);

    void FadeIn(std::function<void()> onComplete);
    void FadeOut(std::function<void()> onComplete);

    float radium() const { return m_Radium; }
    std::shared_ptr<Engine::Material> material() const;
    void material(std::shared_ptr<Engine::Material> m) { m_MaterialInstance = std::move(m); }

    Engine::Handle<Engine::RawImage> m_Image;
    Engine::AssetRef<Engine::Material> m_Material;
    float m_FadeInDuration = 1;
    float m_FadeOutDuration = 1;
    float m_Radium = 0.5f;

protected:
    void Awake() override;
    void Update() override;

private:
    void InitEnvironment();
    Engine::Tween Fade(float from, float to, float duration, Engine::Ease ease, std::function<void()> onComplete);

    std::shared_ptr<Engine::Material> m_MaterialInstance;
    Engine::Tween m_Tween;
    bool m_HasInit = false;
};

} // namespace Ostrel
