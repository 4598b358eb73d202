// Graphic: the base of everything the UI draws (Image, RawImage, Text, and
// custom geometry), and the interfaces that hook into drawing, hit-testing
// and layout.
//
// Headless nothing is drawn; a graphic builds its geometry on request
// (BuildMesh: OnPopulateMesh, then every enabled IMeshModifier component
// on the object in attach order) for a renderer or a test to read.
//
// A graphic belongs to the nearest Canvas on its object or above it. It is
// hit by a screen point (Raycast) when it is a raycast target, active and
// enabled, its canvas is shown, the point is inside its rect, and every
// ray-cast filter from its object up to its canvas accepts the point
// (CanvasGroup.blocksRaycasts, Mask and RectClip clipping, the alpha test
// of an Image). The ray casters add the layer and screen rules
// (GraphicRaycaster.h).
#pragma once

#include "platform/assets/Material.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class Camera;
class Canvas;
class RectTransform;

struct UIVertex {
    Vector3 position;
    Color color = Color::white();
    Vector2 uv0;
};

// The geometry a graphic builds: vertices and triangles.
class VertexHelper {
public:
    void Clear() { m_Vertices.clear(); m_Indices.clear(); }
    int currentVertCount() const { return static_cast<int>(m_Vertices.size()); }
    int currentIndexCount() const { return static_cast<int>(m_Indices.size()); }
    void AddVert(const UIVertex& v) { m_Vertices.push_back(v); }
    void AddVert(Vector3 position, Color color, Vector2 uv) { m_Vertices.push_back({position, color, uv}); }
    // Ignored unless all three indices name existing vertices.
    void AddTriangle(int a, int b, int c);
    // Four vertices (bottom-left, top-left, top-right, bottom-right) and
    // their two triangles.
    void AddUIVertexQuad(const UIVertex (&quad)[4]);
    UIVertex GetUIVertex(int i) const { return m_Vertices.at(static_cast<size_t>(i)); }
    void SetUIVertex(const UIVertex& v, int i) { m_Vertices.at(static_cast<size_t>(i)) = v; }
    const std::vector<UIVertex>& vertices() const { return m_Vertices; }
    const std::vector<int>& indices() const { return m_Indices; }
    // The triangles as a flat list of vertices, three per triangle.
    std::vector<UIVertex> GetUIVertexStream() const;
    // Replaces nothing: appends the vertices, three per triangle (a trailing
    // one or two are ignored).
    void AddUIVertexTriangleStream(const std::vector<UIVertex>& stream);

private:
    std::vector<UIVertex> m_Vertices;
    std::vector<int> m_Indices;
};

// A component that changes the geometry of the graphic on its object.
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

// A component that can refuse ray-cast hits on its object and below it.
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, const Camera* eventCamera) const = 0;
};

// Sizes a layout group asks of its children (-1: no opinion; Layout.h).
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual float minWidth() const { return 0; }
    virtual float preferredWidth() const { return 0; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return 0; }
    virtual float preferredHeight() const { return 0; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class Graphic : public Component {
public:
    // Fields: color, raycastTarget, material (an asset path).
    static void DeclareFields(FieldList<Graphic>& f);
    Color color() const { return m_Color; }
    void color(Color c) { m_Color = c; SetVerticesDirty(); }
    bool raycastTarget() const { return m_RaycastTarget; }
    void raycastTarget(bool v) { m_RaycastTarget = v; }
    const std::shared_ptr<Material>& material() const;
    void material(std::shared_ptr<Material> m);

    // The nearest canvas on this object or above it, or null.
    Canvas* canvas() const;
    RectTransform* rectTransform() const;
    // Position in its root canvas's drawing order (pre-order walk of the
    // active objects under the root canvas); later is in front. -1 when not
    // under a canvas.
    int depth() const;
    // Colour alpha times the alpha of the canvas groups above it.
    float inheritedAlpha() const;
    // An extra alpha a control sets for drawing (a toggle's checkmark is 0
    // while off); it does not change hit-testing.
    float renderAlpha() const { return m_RenderAlpha; }
    void renderAlpha(float a) { m_RenderAlpha = MathF::Clamp01(a); SetVerticesDirty(); }

    // The texture the geometry's uv0 reads (0..1 over the whole texture);
    // null draws the plain vertex colours. Images, raw images and texts are
    // drawn by their own kind instead.
    virtual std::shared_ptr<Texture> mainTexture() const { return nullptr; }

    // The hit test of one screen point (see the file comment).
    virtual bool Raycast(Vector2 screenPoint, const Camera* eventCamera) const;

    // The geometry: OnPopulateMesh, then the mesh modifiers.
    VertexHelper BuildMesh() const;
    // The geometry of the last update; the frame's canvas pass updates it
    // when the graphic changed (dirty marks or a new rect), then calls
    // OnGeometryUpdated.
    const VertexHelper& mesh() const { return m_Mesh; }
    bool IsGeometryDirty() const;
    void UpdateGeometry();
    // Marks for a renderer; counted so tests can see changes.
    void SetVerticesDirty() { ++m_VerticesVersion; }
    void SetMaterialDirty() { ++m_MaterialVersion; }
    void SetLayoutDirty() { ++m_LayoutVersion; }
    void SetAllDirty() { SetVerticesDirty(); SetMaterialDirty(); SetLayoutDirty(); }
    unsigned verticesVersion() const { return m_VerticesVersion; }

protected:
    void Awake() override;
    // Default geometry: one quad over the rect in the graphic's colour.
    virtual void OnPopulateMesh(VertexHelper& vh) const;
    // After each geometry update.
    virtual void OnGeometryUpdated() {}

private:
    Color m_Color = Color::white();
    bool m_RaycastTarget = true;
    mutable std::shared_ptr<Material> m_Material;
    AssetRef<Material> m_MaterialRef;
    float m_RenderAlpha = 1.0f;
    VertexHelper m_Mesh;
    unsigned m_BuiltVersion = ~0u;
    Rect m_BuiltRect;
    unsigned m_VerticesVersion = 0;
    unsigned m_MaterialVersion = 0;
    unsigned m_LayoutVersion = 0;
};

// Geometry that draws nothing but still catches ray casts over its rect.
class EmptyGraphic : public Graphic {
protected:
    void OnPopulateMesh(VertexHelper& vh) const override { vh.Clear(); }
};

} // namespace Engine
