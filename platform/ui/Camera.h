// Camera: a view of the world, and the conversions between world, viewport
// and screen points.
//
// Conventions: viewport (0,0) is the bottom-left and (1,1) the top-right of
// the camera's rect; screen points are pixels of the screen (or of the
// target texture when one is set) from the bottom-left; the z of a screen or
// viewport point is the distance in front of the camera along its forward
// axis. The camera's own scale is ignored. Nothing is drawn headless;
// Render() only counts renders into the target texture.
#pragma once

#include "platform/assets/Texture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/ui/UIDefs.h"

#include <memory>
#include <vector>

namespace Engine {

enum class CameraClearFlags : int { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };
// What the camera renders besides colour, for effects to read (recorded;
// the software renderer keeps its depth buffer to itself).
enum class DepthTextureMode : int { None = 0, Depth = 1, DepthNormals = 2 };

class Camera : public Component {
public:
    static void DeclareFields(FieldList<Camera>& f);
    // The first enabled camera on an active object tagged "MainCamera"
    // (search order), or null.
    static Camera* main();
    // Enabled cameras on active objects, in search order.
    static std::vector<Camera*> allCameras();

    bool orthographic() const { return m_Orthographic; }
    void orthographic(bool v) { m_Orthographic = v; }
    // Half the view's height in world units (orthographic).
    float orthographicSize() const { return m_OrthographicSize; }
    void orthographicSize(float v) { m_OrthographicSize = v; }
    // Vertical field of view in degrees (perspective).
    float fieldOfView() const { return m_FieldOfView; }
    void fieldOfView(float v) { m_FieldOfView = v; }
    float nearClipPlane() const { return m_Near; }
    void nearClipPlane(float v) { m_Near = v; }
    float farClipPlane() const { return m_Far; }
    void farClipPlane(float v) { m_Far = v; }
    float depth() const { return m_Depth; }
    void depth(float v) { m_Depth = v; }
    // Layers the camera sees (bit n = layer n); everything by default.
    int cullingMask() const { return m_CullingMask; }
    void cullingMask(int v) { m_CullingMask = v; }
    CameraClearFlags clearFlags() const { return m_ClearFlags; }
    void clearFlags(CameraClearFlags v) { m_ClearFlags = v; }
    Color backgroundColor() const { return m_Background; }
    void backgroundColor(Color c) { m_Background = c; }
    // Normalised viewport rect on the screen.
    Rect rect() const { return m_Rect; }
    void rect(Rect r) { m_Rect = r; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return m_Target; }
    void targetTexture(std::shared_ptr<RenderTexture> t) { m_Target = std::move(t); }
    DepthTextureMode depthTextureMode() const { return m_DepthTextureMode; }
    void depthTextureMode(DepthTextureMode v) { m_DepthTextureMode = v; }
    // A rect of screen pixels (as `pixelRect`) that something opaque drawn
    // after this camera's world covers, such as a panel's card: the world's
    // sprites wholly inside it are not drawn, as nothing of them would show.
    // Empty (the default): none. Cameras into a texture ignore it.
    Rect coveredRect() const { return m_Covered; }
    void coveredRect(Rect r) { m_Covered = r; }

    // Pixel rect: the viewport rect over the target texture or the screen.
    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Width / height of the pixel rect, unless set.
    float aspect() const;
    void aspect(float value) { m_Aspect = value; }
    void ResetAspect() { m_Aspect = -1; }

    Vector3 WorldToViewportPoint(Vector3 world) const;
    Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    Vector3 ViewportToScreenPoint(Vector3 viewport) const;
    Ray ScreenPointToRay(Vector3 screen) const;
    Ray ViewportPointToRay(Vector3 viewport) const;

    // Counts a render into the target texture (no pixels are drawn).
    void Render();

private:
    bool m_Orthographic = false;
    float m_OrthographicSize = 5.0f;
    float m_FieldOfView = 60.0f;
    float m_Near = 0.3f;
    float m_Far = 1000.0f;
    float m_Depth = 0.0f;
    int m_CullingMask = -1;
    CameraClearFlags m_ClearFlags = CameraClearFlags::Skybox;
    Color m_Background{0.19f, 0.3f, 0.47f, 0.0f};
    Rect m_Rect{0, 0, 1, 1};
    float m_Aspect = -1;
    std::shared_ptr<RenderTexture> m_Target;
    DepthTextureMode m_DepthTextureMode = DepthTextureMode::None;
    Rect m_Covered{0, 0, 0, 0};
};

} // namespace Engine
