// Splitting a mesh in two by a plane, and the component that lets an object
// be split so.
//
//   Engine::MeshHalves halves;
//   if (Engine::SplitMesh(mesh, {point, normal}, halves)) ... halves.above, halves.below
//
//   auto* part = roll->AddComponent<Engine::MeshSplittable>();  // beside its MeshFilter
//   part->Split({Engine::CutPlane{knifePoint, {1, 0, 0}}});      // world space
//
// A split keeps each triangle on its side, cuts the triangles the plane
// crosses, and closes each half with a fan over the cut from the cut's
// centre (exact for convex cross-sections). The halves keep positions,
// normals, uvs and colours (interpolated on the cut); cap vertices take the
// plane's normal. A plane that leaves one side without a triangle splits
// nothing.
//
// MeshSplittable::Split replaces the object by two siblings named
// "<name>_above" and "<name>_below", each with its own mesh, the object's
// shared material, a box collider fitted to its mesh and a MeshSplittable of
// its own (with the same settings); the original is destroyed. Several planes split one after the
// other, each piece by the next plane.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Mesh.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"

namespace Engine {

class SceneObject;

struct CutPlane {
    Vector3 point;
    Vector3 normal{1, 0, 0};
};

struct MeshHalves {
    std::shared_ptr<Mesh> above; // the side the normal points to
    std::shared_ptr<Mesh> below;
};

// False (halves untouched) when a side would hold no triangle or the normal
// is zero. The caps take capColor when its alpha is above 0, else the
// colours met on the cut.
bool SplitMesh(const Mesh& mesh, const CutPlane& localPlane, MeshHalves& halves, Color capColor = Color(0, 0, 0, 0));

// The smallest box holding the mesh's vertices: centre and size.
void MeshBounds(const Mesh& mesh, Vector3& center, Vector3& size);

class MeshSplittable : public Component {
public:
    MeshSplittable() = default;
    MeshSplittable(const MeshSplittable&) = default;
    static void DeclareFields(FieldList<MeshSplittable>& f);

    // The colour of the faces a cut opens (alpha 0: the colours met there).
    Color capColor{0, 0, 0, 0};
    // How far each piece moves away from the cut, in world units.
    float separation = 0;

    // Planes in world space. Answers the pieces made (empty when nothing
    // was split: no mesh, or every plane missed the object; logged).
    std::vector<SceneObject*> Split(const std::vector<CutPlane>& planes);
};

} // namespace Engine
