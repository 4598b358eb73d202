/*
 * Cuts a triangle mesh by a plane into two closed meshes and replaces a scene object by the
 * pieces. SplitMesh sorts triangles into two Builders by the signed distance of their corners,
 * cuts those that straddle the plane and collects the cut segments; Cap then closes each half
 * before Make turns it into a Mesh. MeshSplittable::Split converts each world plane to the local
 * space of the piece at hand and passes the halves to MakePiece. Each piece carries a
 * MeshSplittable itself, so the next plane can cut it with the same settings.
 */
#include "platform/graphics/MeshSplitter.h"

#include <cmath>

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"

namespace Engine {

namespace {

// One corner of a triangle with every attribute the mesh has.
struct Corner {
    Vector3 position;
    Vector3 normal;
    Vector2 uv;
    Color color;
};

Corner Lerp(const Corner& a, const Corner& b, float t) {
    Corner c;
    c.position = a.position + (b.position - a.position) * t;
    // A straight blend of two unit vectors that differ comes out shorter than 1, so the length is
    // restored.
    c.normal = (a.normal + (b.normal - a.normal) * t).normalized();
    c.uv = a.uv + (b.uv - a.uv) * t;
    c.color = Color(a.color.r + (b.color.r - a.color.r) * t, a.color.g + (b.color.g - a.color.g) * t,
                    a.color.b + (b.color.b - a.color.b) * t, a.color.a + (b.color.a - a.color.a) * t);
    return c;
}

// A mesh being built: one vertex per corner.
struct Builder {
    std::vector<Corner> corners;
    bool hasNormals = false, hasUv = false, hasColors = false;

    void Add(const Corner& a, const Corner& b, const Corner& c) {
        corners.push_back(a);
        corners.push_back(b);
        corners.push_back(c);
    }
    // Numbers the corners 0, 1, 2 and so on, as triangles share no vertex here. An attribute whose
    // flag is off is left unset, so its filler values never reach the mesh.
    std::shared_ptr<Mesh> Make(const std::string& name) const {
        auto mesh = std::make_shared<Mesh>(name);
        std::vector<Vector3> v, n;
        std::vector<Vector2> uv;
        std::vector<Color> col;
        std::vector<std::uint32_t> tri;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            v.push_back(corners[i].position);
            n.push_back(corners[i].normal);
            uv.push_back(corners[i].uv);
            col.push_back(corners[i].color);
            tri.push_back(static_cast<std::uint32_t>(i));
        }
        mesh->vertices(std::move(v));
        if (hasNormals) mesh->normals(std::move(n));
        if (hasUv) mesh->uv(std::move(uv));
        if (hasColors) mesh->colors(std::move(col));
        mesh->triangles(std::move(tri));
        return mesh;
    }
};

// Closes a half with a fan over the cut segments, facing `outward`.
void Cap(Builder& half, const std::vector<std::pair<Corner, Corner>>& cut, Vector3 outward, Color capColor) {
    if (cut.empty()) return;
    Corner centre;
    Vector3 sum;
    for (const auto& s : cut) sum = sum + s.first.position + s.second.position;
    centre = cut.front().first;
    centre.position = sum / static_cast<float>(cut.size() * 2);
    centre.normal = outward;
    const bool tint = capColor.a > 0;
    if (tint) centre.color = capColor;
    for (const auto& s : cut) {
        Corner a = s.first, b = s.second;
        a.normal = b.normal = outward;
        if (tint) a.color = b.color = capColor;
        const Vector3 face = Vector3::Cross(a.position - centre.position, b.position - centre.position);
        // A triangle without area has no direction to face. One arises when the plane passes
        // through the lone corner: its distance is 0, both cut points land on it and the segment
        // has no length.
        if (face.sqrMagnitude() < 1e-12f) continue;
        // A segment's direction depends on which side held the lone corner, so the facing is
        // tested and the ends are swapped where needed.
        if (Vector3::Dot(face, outward) < 0) std::swap(a, b);
        half.Add(centre, a, b);
    }
}

} // namespace

void MeshBounds(const Mesh& mesh, Vector3& center, Vector3& size) {
    if (mesh.vertices().empty()) {
        center = size = Vector3();
        return;
    }
    // Starting from the first vertex, not from zero, keeps the origin out of the box: x values 2
    // and 6 give centre 4 and size 4.
    Vector3 lo = mesh.vertices().front(), hi = lo;
    for (const Vector3& v : mesh.vertices()) {
        lo = Vector3(std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z));
        hi = Vector3(std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z));
    }
    center = (lo + hi) * 0.5f;
    size = hi - lo;
}

bool SplitMesh(const Mesh& mesh, const CutPlane& plane, MeshHalves& halves, Color capColor) {
    const Vector3 n = plane.normal.normalized();
    if (n.sqrMagnitude() < 0.5f) return false;
    const auto& v = mesh.vertices();
    const auto& tri = mesh.triangles();
    Builder above, below;
    above.hasNormals = below.hasNormals = !mesh.normals().empty();
    above.hasUv = below.hasUv = !mesh.uv().empty();
    above.hasColors = below.hasColors = !mesh.colors().empty();
    auto corner = [&](std::uint32_t i) {
        Corner c;
        c.position = v[i];
        c.normal = above.hasNormals ? mesh.normals()[i] : Vector3();
        c.uv = above.hasUv ? mesh.uv()[i] : Vector2();
        c.color = above.hasColors ? mesh.colors()[i] : Color::white();
        return c;
    };
    std::vector<std::pair<Corner, Corner>> cut; // segments of the cut, as seen from above
    for (std::size_t t = 0; t + 2 < tri.size(); t += 3) {
        Corner c[3] = {corner(tri[t]), corner(tri[t + 1]), corner(tri[t + 2])};
        float d[3];
        int up = 0;
        for (int k = 0; k < 3; ++k) {
            // Distance along the normal, positive above and negative below. 0 counts as above, so
            // a triangle lying in the plane goes whole to the upper half.
            d[k] = Vector3::Dot(n, c[k].position - plane.point);
            up += d[k] >= 0 ? 1 : 0;
        }
        if (up == 3) {
            above.Add(c[0], c[1], c[2]);
            continue;
        }
        if (up == 0) {
            below.Add(c[0], c[1], c[2]);
            continue;
        }
        // The corner alone on its side first, keeping the winding.
        int lone = 0;
        // With one corner up, the lone one is the corner at or above the plane; with two up, it is
        // the one below.
        for (int k = 0; k < 3; ++k)
            if ((d[k] >= 0) == (up == 1)) lone = k;
        const Corner& a = c[lone];
        const Corner& b = c[(lone + 1) % 3];
        const Corner& e = c[(lone + 2) % 3];
        const float da = d[lone], db = d[(lone + 1) % 3], de = d[(lone + 2) % 3];
        // The fraction at which the distance reaches 0: da 1 and db -3 give 1 / 4, a quarter of
        // the way from a to b. The two lie on opposite sides, so the divisor is never 0.
        const Corner ab = Lerp(a, b, da / (da - db));
        const Corner ae = Lerp(a, e, da / (da - de));
        Builder& loneSide = up == 1 ? above : below;
        Builder& pairSide = up == 1 ? below : above;
        loneSide.Add(a, ab, ae);
        // The four-sided rest ab, b, e, ae becomes two triangles sharing the edge from ab to e,
        // both in the source winding.
        pairSide.Add(ab, b, e);
        pairSide.Add(ab, e, ae);
        cut.emplace_back(ab, ae);
    }
    if (above.corners.empty() || below.corners.empty()) return false;
    Cap(above, cut, n * -1.0f, capColor);
    Cap(below, cut, n, capColor);
    // Raised only after the loop, since corner() takes the flag as leave to index mesh.colors().
    // Corners of a mesh without colours were made white, so outside the caps they stay plain.
    if (capColor.a > 0) above.hasColors = below.hasColors = true;
    halves.above = above.Make(mesh.name() + "_above");
    halves.below = below.Make(mesh.name() + "_below");
    return true;
}

// ---- the splittable component ----

namespace {

// Builds one half as a sibling of the original. The mesh is still in the original's local space,
// so the piece needs the same parent, rotation and local scale to fit. away must have unit length
// for separation to count in world units.
SceneObject* MakePiece(SceneObject* original, const MeshSplittable& from, const std::shared_ptr<Mesh>& mesh,
                       const char* side, Vector3 away) {
    Transform* source = original->transform();
    SceneObject* piece = SceneObject::Create(original->name() + side, source->parent());
    piece->layer(original->layer());
    piece->tag(original->tag());
    Transform* t = piece->transform();
    t->position(source->position() + away * from.separation);
    t->rotation(source->rotation());
    t->localScale(source->localScale());
    piece->AddComponent<MeshFilter>()->sharedMesh(mesh);
    if (const auto* renderer = original->GetComponent<MeshRenderer>()) {
        auto* r = piece->AddComponent<MeshRenderer>();
        r->sharedMaterial(renderer->sharedMaterial());
        r->sortingLayerName(renderer->sortingLayerName());
        r->sortingOrder(renderer->sortingOrder());
    }
    Vector3 center, size;
    MeshBounds(*mesh, center, size);
    auto* box = piece->AddComponent<BoxCollider>();
    box->center(center);
    box->size(size);
    auto* again = piece->AddComponent<MeshSplittable>();
    again->capColor = from.capColor;
    again->separation = from.separation;
    return piece;
}

} // namespace

void MeshSplittable::DeclareFields(FieldList<MeshSplittable>& f) {
    f.Add("capColor", &MeshSplittable::capColor).Add("separation", &MeshSplittable::separation);
}

// Runs the planes one after another over a growing list, so two planes can turn one object into
// four pieces. A piece that has no mesh or that the plane misses is passed on as it is.
std::vector<SceneObject*> MeshSplittable::Split(const std::vector<CutPlane>& planes) {
    std::vector<SceneObject*> pieces{sceneObject()};
    bool split = false;
    for (const CutPlane& world : planes) {
        std::vector<SceneObject*> next;
        for (SceneObject* piece : pieces) {
            const MeshFilter* filter = piece->GetComponent<MeshFilter>();
            if (filter == nullptr || !filter->sharedMesh()) {
                next.push_back(piece);
                continue;
            }
            const Transform* t = piece->transform();
            CutPlane local{t->InverseTransformPoint(world.point),
                           t->InverseTransformPoint(world.point + world.normal) - t->InverseTransformPoint(world.point)};
            MeshHalves halves;
            const MeshSplittable* settings = piece->GetComponent<MeshSplittable>();
            if (!SplitMesh(*filter->sharedMesh(), local, halves, settings != nullptr ? settings->capColor : capColor)) {
                next.push_back(piece);
                continue;
            }
            // from may refer to the component on piece, so both halves are made before piece is
            // destroyed.
            const MeshSplittable& from = settings != nullptr ? *settings : *this;
            // The pieces are placed in world space, so the shift uses the world normal. A later
            // plane is converted with the transform of the shifted piece.
            const Vector3 n = world.normal.normalized();
            next.push_back(MakePiece(piece, from, halves.above, "_above", n));
            next.push_back(MakePiece(piece, from, halves.below, "_below", n * -1.0f));
            Object::Destroy(piece);
            split = true;
        }
        pieces = std::move(next);
    }
    if (!split) {
        LogSink::Warning("MeshSplittable \"" + sceneObject()->name() + "\": no plane crosses the mesh; nothing split");
        return {};
    }
    return pieces;
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::MeshSplittable)
ENGINE_REGISTER_FIELDS(Engine::MeshSplittable)
