/*
 * Cuts a cube by planes and checks the resulting meshes, first through SplitMesh alone and then
 * through MeshSplittable on an object in the scene. The mesh tests judge a half by its bounds and
 * by whether its surface is closed. The scene test passes a plane in world space, which has to be
 * brought into the local space of a moved and scaled object. It then runs a frame, after which the
 * original must be gone and the two pieces stand in its place.
 */
#include "platform/graphics/MeshSplitter.h"

#include <cmath>
#include <map>
#include <tuple>

#include <gtest/gtest.h>

#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/testing/EngineTestScope.h"
#include "platform/graphics/MeshRenderer.h"
#include "platform/physics/Collider.h"

namespace Engine {
namespace {

// A unit cube centred on the origin, outward-facing triangles.
std::shared_ptr<Mesh> Cube() {
    auto mesh = std::make_shared<Mesh>("cube");
    std::vector<Vector3> v;
    // The bits of the index choose the signs of x, y and z: corner 5 is binary 101, so (0.5, -0.5,
    // 0.5).
    for (int i = 0; i < 8; ++i) v.emplace_back(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f);
    mesh->vertices(v);
    mesh->triangles({0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                     2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5});
    return mesh;
}

using Key = std::tuple<long, long, long>;
// Rounds to thousandths so that vertices at one place compare equal even if they have different
// indices or differ by a float error.
Key KeyOf(Vector3 p) { return {std::lround(p.x * 1000), std::lround(p.y * 1000), std::lround(p.z * 1000)}; }

// Closed: every directed edge is met once the other way round.
bool Closed(const Mesh& m) {
    // Edges are counted by position, not by index, so duplicated vertices along a seam still
    // match. A hole leaves an edge without its reverse, and a flipped triangle makes an edge count
    // 2. A mesh without triangles passes.
    std::map<std::pair<Key, Key>, int> edges;
    const auto& t = m.triangles();
    for (std::size_t i = 0; i < t.size(); i += 3)
        for (int k = 0; k < 3; ++k)
            ++edges[{KeyOf(m.vertices()[t[i + k]]), KeyOf(m.vertices()[t[i + (k + 1) % 3]])}];
    for (const auto& [edge, count] : edges) {
        auto back = edges.find({edge.second, edge.first});
        if (count != 1 || back == edges.end() || back->second != 1) return false;
    }
    return true;
}

TEST(MeshSplitter, ACubeCutThroughItsMiddleGivesTwoClosedHalves) {
    MeshHalves halves;
    ASSERT_TRUE(SplitMesh(*Cube(), {{0, 0, 0}, {1, 0, 0}}, halves));
    for (const auto& half : {halves.above, halves.below}) {
        ASSERT_TRUE(half);
        EXPECT_TRUE(Closed(*half)) << half->name();
        Vector3 c, s;
        MeshBounds(*half, c, s);
        // Bounds give the full size, not the half extent: the cut halves x from 1 to 0.5 and
        // leaves y at 1.
        EXPECT_NEAR(s.x, 0.5f, 1e-5f);
        EXPECT_NEAR(s.y, 1.0f, 1e-5f);
    }
    Vector3 c, s;
    MeshBounds(*halves.above, c, s);
    // The upper half spans x from 0 to 0.5, so its centre is 0.25.
    EXPECT_NEAR(c.x, 0.25f, 1e-5f); // above: the side the normal points to
}

TEST(MeshSplitter, APlaneBesideTheMeshOrWithoutDirectionSplitsNothing) {
    MeshHalves halves;
    // The cube ends at x = 0.5, well short of this plane at 2.
    EXPECT_FALSE(SplitMesh(*Cube(), {{2, 0, 0}, {1, 0, 0}}, halves));
    EXPECT_FALSE(SplitMesh(*Cube(), {{0, 0, 0}, {0, 0, 0}}, halves));
    EXPECT_FALSE(halves.above);
}

TEST(MeshSplittable, ASplitReplacesTheObjectByTwoPiecesWithColliders) {
    EngineTestScope engine;
    SceneObject* roll = SceneObject::Create("Roll");
    roll->transform()->position({10, 0, 0});
    roll->transform()->localScale({2, 1, 1});
    roll->AddComponent<MeshFilter>()->sharedMesh(Cube());
    auto material = std::make_shared<Material>(nullptr, "rice");
    roll->AddComponent<MeshRenderer>()->sharedMaterial(material);
    auto* part = roll->AddComponent<MeshSplittable>();
    // The handle turns empty when the object is destroyed, which the raw pointer could not show.
    Handle<SceneObject> held(roll);
    // A plane at world x = 10.5: local x 0.25 on the doubled cube.
    const auto pieces = part->Split({CutPlane{{10.5f, 0, 0}, {1, 0, 0}}});
    ASSERT_EQ(pieces.size(), 2u);
    engine.RunFrames(1);
    EXPECT_EQ(held.Get(), nullptr);
    const char* names[2] = {"Roll_above", "Roll_below"};
    // Local widths, before the scale of 2: from 0.25 to 0.5 above the plane, from -0.5 to 0.25
    // below it.
    const float widths[2] = {0.25f, 0.75f};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(pieces[i]->name(), names[i]);
        EXPECT_EQ(pieces[i]->GetComponent<MeshRenderer>()->sharedMaterial(), material);
        EXPECT_NE(pieces[i]->GetComponent<MeshSplittable>(), nullptr);
        EXPECT_NEAR(pieces[i]->GetComponent<BoxCollider>()->size().x, widths[i], 1e-5f);
    }
    // A plane past both pieces splits nothing further.
    EXPECT_TRUE(pieces[0]->GetComponent<MeshSplittable>()->Split({CutPlane{{50, 0, 0}, {1, 0, 0}}}).empty());
}

} // namespace
} // namespace Engine
