// Components that let particle effects, 3D models and shader effects live
// inside the UI:
//
//   EffectRenderer, EffectParticleSystem   the platform's particle stand-in
//                  (platform/graphics), used here by name.
//   EffectMask     clips the particle systems below it to its rectangle
//                  ("_MinX", "_MinY", "_MaxX", "_MaxY" on each renderer's own
//                  material, in hundredths of UI units); particles drawn
//                  with the shader "UI/ParticleClip" keep inside it.
//   SetEffectOrder puts the renderers below it at a canvas's order + offset.
//   AlphaGradient  fades list items by their place among their siblings.
//   UIMeshModify   draws an image over an arbitrary quadrilateral.
//   RaycastArea    an invisible area that still catches taps.
//   UIBlinkImage   a shine sweeping over an image now and then (the shader
//                  "UIBlinkImage" draws it).
//   ModelShow3D, ModelShow3DMgr, RenderTextureConfig
//                  a 3D camera's picture shown in a raw image; the cameras
//                  are parked side by side under the manager.
//
// Materials made for one renderer or one component belong to it and go
// with it. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "framework/foundation/app/MonoSingleton.h"
#include "platform/assets/Material.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/EffectParticles.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace Ostrel {

// The particle stand-in of the platform (platform/graphics/EffectParticles.h).
using EffectRenderer = Engine::EffectRenderer;
using EffectParticleSystem = Engine::EffectParticleSystem;

class EffectMask : public Engine::Component {
public:
    float minX = 0, maxX = 0, minY = 0, maxY = 0;

    // One step of the per-frame work.
    void Refresh();

protected:
    void Update() override { Refresh(); }
};

class SetEffectOrder : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<SetEffectOrder>& f);

    Engine::Handle<Engine::Canvas> parentCanvas;
    int offset = 0;

    void RefreshSortingOrder() { SetOrder(); }
    void SetOrder();
};

class AlphaGradient : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<AlphaGradient>& f);

    void Refresh();

protected:
    void Awake() override;
    void Update() override { Refresh(); }

private:
    Engine::Handle<Engine::Graphic> m_Target;
    float m_MaxStep = 0.2f;
};

class UIMeshModify : public Engine::Component, public Engine::IMeshModifier {
public:
    static void DeclareFields(Engine::FieldList<UIMeshModify>& f);

    void ModifyMesh(Engine::VertexHelper& vh) override;
    void bindPos(std::vector<Engine::Vector3> points) { m_BindPos = std::move(points); }

private:
    std::vector<Engine::Vector3> m_BindPos;
    Engine::Handle<Engine::Graphic> m_GraphicTarget;
    bool m_Debug = false;
};

class RaycastArea : public Engine::Graphic {
protected:
    void OnPopulateMesh(Engine::VertexHelper& vh) const override { vh.Clear(); }
    void OnGeometryUpdated() override;
};

class UIBlinkImage : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<UIBlinkImage>& f);

    void StartBlink();
    void ResetOffset();
    void SetOffset(float offset);

    Engine::Material* material() const { return m_Mat.get(); }
    // For checks that the material went with its owner.
    std::weak_ptr<Engine::Material> materialRef() const { return m_Mat; }
    bool isBlinking() const { return m_IsBlinking; }
    float currentOffset() const { return m_CurOffset; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

private:
    std::shared_ptr<Engine::Material> m_Mat;
    std::shared_ptr<Engine::Material> m_ImageMaterialBefore;
    Engine::Handle<Engine::Image> m_Image;
    bool m_StartBlink = false;
    bool m_IsBlinking = false;
    float m_CurOffset = 0;
    float m_Speed = 1;
    float m_Tilling_x = 1;
    float m_StartOffset_x = 1;
    float m_StartDelayTime = 1;
    float m_BlinkInterval = 3;
    Engine::AssetRef<Engine::Texture> m_BlinkTexture;
    float m_CurrentDelayTime = 0;
    float m_CurrentIntervalTime = 0;
};

struct RenderTextureConfig {
    static void DeclareFields(Engine::FieldList<RenderTextureConfig>& f);

    Engine::Vector2 m_Size{256, 256};  // whole pixels
    int m_Depth = 16;
    Engine::RenderTextureFormat m_Format = Engine::RenderTextureFormat::ARGBHalf;
    Engine::FilterMode m_FilterMode = Engine::FilterMode::Bilinear;
    Engine::TextureWrapMode m_WrapMode = Engine::TextureWrapMode::Clamp;
    bool m_ReadWrite = false;

    // A temporary render texture from the engine's pool.
    std::shared_ptr<Engine::RenderTexture> Allocate() const;
};

class ModelShow3D : public Engine::Component {
public:
    ModelShow3D() = default;
    ModelShow3D(const ModelShow3D& other)
        : Engine::Component(other), m_Image(other.m_Image), m_Camera(other.m_Camera), m_Config(other.m_Config) {}

    static void DeclareFields(Engine::FieldList<ModelShow3D>& f);

    Engine::Transform* cameraRoot() const;
    Engine::Camera* camera() const { return m_Camera.Get(); }
    const std::shared_ptr<Engine::RenderTexture>& renderTexture() const { return m_RenderTexture; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Handle<Engine::RawImage> m_Image;
    Engine::Handle<Engine::Camera> m_Camera;
    RenderTextureConfig m_Config;
    std::shared_ptr<Engine::RenderTexture> m_RenderTexture;
};

class ModelShow3DMgr : public TMonoSingleton<ModelShow3DMgr> {
public:
    static constexpr int kModelLayer = 9;

    void AddModelShow(ModelShow3D* target);
    Engine::Vector3 RequestNextPosition();

private:
    int m_OffsetX = 100;
    int m_NextCount = 0;
};

} // namespace Ostrel
