// Canvas, CanvasScaler and CanvasGroup.
//
// A canvas is the root of a tree of UI elements. A root canvas (no canvas
// above it) in a screen-space mode drives its own RectTransform: its rect is
// the screen (overlay) or the camera's pixel rect (camera mode) divided by
// the scale factor, and its transform is placed so that
//   overlay: world units are screen pixels (the canvas centre at the screen
//            centre, scale = scale factor);
//   camera:  the canvas fills the camera's view at planeDistance in front of
//            it, facing the same way (a camera mode canvas without camera
//            acts as overlay).
// A world-space canvas is placed and sized like any RectTransform.
//
// Nested canvases: a canvas below another draws with its parent's sorting
// order unless overrideSorting is on; the root canvas always uses its own.
// The UI manager gives every canvas of a panel override sorting and an order
// of its own.
//
// CanvasScaler (on the root canvas's object) computes the scale factor from
// a reference resolution; CanvasGroup fades, disables and un-blocks a
// subtree (alpha, interactable and blocksRaycasts multiply / AND down the
// tree until a group with ignoreParentGroups).
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/ui/UIDefs.h"

#include <vector>

namespace Engine {

class Camera;
class RectTransform;

enum class RenderMode : int { ScreenSpaceOverlay = 0, ScreenSpaceCamera = 1, WorldSpace = 2 };

class Canvas : public Component {
public:
    Canvas();
    Canvas(const Canvas& other);
    ~Canvas() override;
    static void DeclareFields(FieldList<Canvas>& f);
    RenderMode renderMode() const { return m_RenderMode; }
    void renderMode(RenderMode m) { m_RenderMode = m; }
    Camera* worldCamera() const;
    void worldCamera(Camera* cam);
    float planeDistance() const { return m_PlaneDistance; }
    void planeDistance(float d) { m_PlaneDistance = d; }
    int sortingOrder() const { return m_SortingOrder; }
    void sortingOrder(int v) { m_SortingOrder = v; }
    bool overrideSorting() const { return m_OverrideSorting; }
    void overrideSorting(bool v) { m_OverrideSorting = v; }
    bool pixelPerfect() const { return m_PixelPerfect; }
    void pixelPerfect(bool v) { m_PixelPerfect = v; }
    float referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void referencePixelsPerUnit(float v) { m_ReferencePixelsPerUnit = v; }
    // Root canvases: the scaler's factor when an enabled CanvasScaler is on
    // the object, else the value set here (default 1). Nested canvases: the
    // root's.
    float scaleFactor() const;
    void scaleFactor(float v) { m_ScaleFactor = v > 0 ? v : 1.0f; }

    // The nearest canvas above this one (ancestors only), or null.
    Canvas* parentCanvas() const;
    bool isRootCanvas() const { return parentCanvas() == nullptr; }
    Canvas* rootCanvas() const;
    // The canvas whose sorting order this one draws with: itself when it is
    // a root or overrides sorting, else its parent's sorting canvas.
    const Canvas* sortingCanvas() const;
    int renderSortingOrder() const { return sortingCanvas()->sortingOrder(); }
    // The camera that turns screen points into this canvas's space: null for
    // overlay (and camera mode without a camera), the world camera
    // otherwise; world space falls back to the main camera.
    Camera* eventCamera() const;
    // True when the canvas is drawn as an overlay (no camera involved).
    bool IsOverlay() const;
    // The canvas and every canvas above it are enabled, on an active object.
    bool IsShown() const;

    // Root screen-space canvases drive their rect and placement.
    bool DrivesRect() const;
    // Pixel size the canvas covers (screen or camera pixel rect).
    Vector2 PixelSize() const;
    Vector2 DrivenSize() const;
    void ApplyPlacement() const;

    // Every canvas on an active object, enabled or not, in search order.
    static std::vector<Canvas*> AllCanvases();
    // Runs the layout pass of every canvas now (the frame loop runs it once a
    // frame, in the Late phase).
    static void ForceUpdateCanvases();

protected:
    void Awake() override;

private:
    RenderMode m_RenderMode = RenderMode::ScreenSpaceOverlay;
    Handle<Camera> m_WorldCamera;
    float m_PlaneDistance = 100.0f;
    int m_SortingOrder = 0;
    bool m_OverrideSorting = false;
    bool m_PixelPerfect = false;
    float m_ScaleFactor = 1.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
};

class CanvasScaler : public Component {
public:
    static void DeclareFields(FieldList<CanvasScaler>& f);
    enum class ScaleMode : int { ConstantPixelSize = 0, ScaleWithScreenSize = 1, ConstantPhysicalSize = 2 };
    enum class ScreenMatchMode : int { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };
    enum class Unit : int { Centimeters = 0, Millimeters = 1, Inches = 2, Points = 3, Picas = 4 };

    ScaleMode uiScaleMode() const { return m_ScaleMode; }
    void uiScaleMode(ScaleMode m) { m_ScaleMode = m; }
    // ConstantPixelSize: the factor itself.
    float scaleFactor() const { return m_ScaleFactor; }
    void scaleFactor(float v) { m_ScaleFactor = v; }
    Vector2 referenceResolution() const { return m_ReferenceResolution; }
    void referenceResolution(Vector2 v) { m_ReferenceResolution = v; }
    ScreenMatchMode screenMatchMode() const { return m_MatchMode; }
    void screenMatchMode(ScreenMatchMode m) { m_MatchMode = m; }
    // 0 = match width, 1 = match height (blended on a log scale).
    float matchWidthOrHeight() const { return m_Match; }
    void matchWidthOrHeight(float v) { m_Match = MathF::Clamp01(v); }
    Unit physicalUnit() const { return m_Unit; }
    void physicalUnit(Unit u) { m_Unit = u; }
    float fallbackScreenDPI() const { return m_FallbackDpi; }
    void fallbackScreenDPI(float v) { m_FallbackDpi = v; }
    float defaultSpriteDPI() const { return m_SpriteDpi; }
    void defaultSpriteDPI(float v) { m_SpriteDpi = v; }
    float referencePixelsPerUnit() const { return m_ReferencePixelsPerUnit; }
    void referencePixelsPerUnit(float v) { m_ReferencePixelsPerUnit = v; }

    // The factor for a canvas covering `pixelSize` pixels; never 0 or less.
    float ComputeScaleFactor(Vector2 pixelSize) const;

private:
    ScaleMode m_ScaleMode = ScaleMode::ConstantPixelSize;
    float m_ScaleFactor = 1.0f;
    Vector2 m_ReferenceResolution{800, 600};
    ScreenMatchMode m_MatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float m_Match = 0.0f;
    Unit m_Unit = Unit::Points;
    float m_FallbackDpi = 96.0f;
    float m_SpriteDpi = 96.0f;
    float m_ReferencePixelsPerUnit = 100.0f;
};

class CanvasGroup : public Component {
public:
    static void DeclareFields(FieldList<CanvasGroup>& f);
    float alpha() const { return m_Alpha; }
    void alpha(float v) { m_Alpha = MathF::Clamp01(v); }
    bool interactable() const { return m_Interactable; }
    void interactable(bool v) { m_Interactable = v; }
    bool blocksRaycasts() const { return m_BlocksRaycasts; }
    void blocksRaycasts(bool v) { m_BlocksRaycasts = v; }
    bool ignoreParentGroups() const { return m_IgnoreParentGroups; }
    void ignoreParentGroups(bool v) { m_IgnoreParentGroups = v; }

    // Over the enabled groups from `go` up (stopping after a group that
    // ignores its parents): the product of alphas, and whether all allow
    // interaction / block ray casts.
    static float EffectiveAlpha(const SceneObject* go);
    static bool AllowsInteraction(const SceneObject* go);
    static bool BlocksRaycastsAt(const SceneObject* go);

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};

} // namespace Engine
