/*
 * Checks the resources and components that put sprites, meshes and shaders on screen, from their
 * packaged description files to the values a renderer ends up with. The fixture writes small
 * images, sprite sets, meshes, mesh holders and a shader, and the tests load them by name, mostly
 * through a ResLoader that they recycle at the end. Components that load for themselves are driven
 * by running frames, and reference counts show when they let the old resource go. Some state is
 * shared beyond a single object, such as the sprite handler behind RenderExtensions and the static
 * totals of the vertex counter.
 */
#include "framework/resources/SpritesData.h"

#include <gtest/gtest.h>

#include "framework/resources/RenderComponents.h"
#include "framework/resources/RenderExtensions.h"
#include "framework/resources/ResLoader.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Engine.h"
#include "tests/framework/resources/res_test_support.h"

namespace Ostrel::testing {
namespace {

// A 4x4 PNG.
std::string TinyPng() {
    // The pixels do not matter, just a decodable image of known size. The bytes are copied by
    // iterator range, so zero bytes inside the PNG survive in the string.
    auto tex = std::make_shared<Engine::Texture2D>(4, 4);
    std::vector<std::uint8_t> png = tex->EncodeToPNG();
    return std::string(png.begin(), png.end());
}

// Two 2x2 sprites in opposite corners of the 4x4 texture: star covers 0 to 2 on both axes, moon 2
// to 4.
const char* kSheet = R"({"texture": "Sheet", "sprites": [
    {"name": "star", "rect": [0, 0, 2, 2]}, {"name": "moon", "rect": [2, 2, 2, 2]}]})";
// A unit square with its corner, not its centre, at the origin. The two triangles share the
// diagonal 0-2, which makes 4 vertices and 2 triangles.
const char* kQuad = R"({"vertices": [[0,0,0],[1,0,0],[1,1,0],[0,1,0]], "triangles": [0,1,2, 0,2,3]})";
// Three vertices, so the vertex count alone tells it from the quad.
const char* kTri = R"({"vertices": [[0,0,0],[1,0,0],[1,1,0]], "triangles": [0,1,2]})";

class SpritesMeshesTest : public ResTest {
protected:
    SpritesMeshesTest() {
        WritePackaged("Resources/UI/Sheet.png", TinyPng());
        WritePackaged("Resources/UI/Sheet.sprites.json", kSheet);
        WritePackaged("Resources/UI/Back.png", TinyPng());
        // The sprite is called Solo although its texture is Back, so a test can tell which file
        // the name came from.
        WritePackaged("Resources/UI/Solo.sprite.json", R"({"texture": "Back"})");
        // A name with '#' picks one sprite out of a sheet; a name without it stands for a whole
        // sprite resource.
        WritePackaged("Resources/UI/Common.spritesdata.json",
                      R"({"atlasName": "Common", "sprites": ["UI/Sheet#star", "UI/Sheet#moon"]})");
        WritePackaged("Resources/UI/Extra.spritesdata.json", R"({"atlasName": "Extra", "sprites": ["UI/Back"]})");
        WritePackaged("Resources/Meshes/Quad.mesh.json", kQuad);
        WritePackaged("Resources/Meshes/Tri.mesh.json", kTri);
        // Same geometry as Quad under another name, so a swap between the two shows in the name
        // and not in the vertex count.
        WritePackaged("Resources/Meshes/Quad2.mesh.json", kQuad);
        WritePackaged("Resources/Meshes/A.meshholder.json", R"({"meshes": ["Meshes/Quad", "Meshes/Tri"]})");
        WritePackaged("Resources/Meshes/B.meshholder.json", R"({"meshes": ["Meshes/Quad2"]})");
        WritePackaged("Resources/Shaders/Wave.shader.json", R"({"name": "Game/Wave", "supported": false})");
    }
};

TEST_F(SpritesMeshesTest, SpriteSetsLoadAsResourcesAndTheLaterSetWins) {
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    auto common = Engine::AssetCast<SpritesData>(loader->LoadSync("Resources/UI/Common"));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->atlasName(), "Common");
    EXPECT_NE(common->Find("star"), nullptr);
    EXPECT_EQ(common->Find("sun"), nullptr);
    EXPECT_EQ(common->Find(""), nullptr);

    // Two sets with one name: the set later in the array answers.
    auto shadow = std::make_shared<SpritesData>();
    // Resources::Default() takes names without the "Resources/" prefix that the ResLoader names
    // carry.
    auto otherStar = Engine::Resources::Default().Load<Engine::Sprite>("UI/Back");
    otherStar->name("star");
    shadow->AddSprite(otherStar);
    SpritesHandler handler;
    EXPECT_EQ(handler.FindSprite("star"), nullptr);
    // The empty slot in the middle must be skipped. The search favours the end of the array, so
    // star comes from shadow, while moon, which shadow lacks, still comes from common.
    handler.SetData({common, nullptr, shadow});
    EXPECT_EQ(handler.FindSprite("star"), otherStar);
    EXPECT_EQ(handler.FindSprite("moon"), common->Find("moon"));
    EXPECT_EQ(handler.FindSprite("sun"), nullptr);
    loader->Recycle2Cache();
}

TEST_F(SpritesMeshesTest, MeshUpdaterSwapsMeshesAndKeepsTheOldOneUntilTheNewHolderArrives) {
    // Taken before the updater exists, so the check at the end shows that destroying it gives its
    // loaders back.
    const int baseline = ResLoader::activeResLoaderCount();
    auto* go = Engine::SceneObject::Create("m");
    auto* filter = go->AddComponent<MeshFilter>();
    auto* updater = go->AddComponent<MeshUpdater>();
    updater->SetMesh("Resources/Meshes/A", "Quad");
    ASSERT_NE(filter->sharedMesh(), nullptr);
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 4);

    // Same holder: swapped at once, nothing loaded.
    int before = mgr().totalResCount();
    updater->SetMesh("Resources/Meshes/A", "Tri");
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 3);
    // A name the holder does not contain clears the mesh instead of leaving the previous one.
    updater->SetMesh("Resources/Meshes/A", "None");
    EXPECT_EQ(filter->sharedMesh(), nullptr);
    EXPECT_EQ(mgr().totalResCount(), before);

    // A new holder, asynchronously: the old mesh stays until it has loaded.
    updater->SetMesh("Resources/Meshes/A", "Quad");
    // Switched on after Quad is back in place, so the next SetMesh starts from a visible mesh with
    // its holder loaded.
    updater->asyncLoad(true);
    updater->SetMesh("Resources/Meshes/B", "Quad2");
    EXPECT_EQ(filter->sharedMesh()->vertexCount(), 4);
    // The old holder is still referenced while the new one loads, which keeps the displayed mesh
    // valid.
    EXPECT_EQ(mgr().GetRes("Resources/Meshes/A", false)->refCount(), 1);
    RunFrames(4);
    EXPECT_EQ(filter->sharedMesh()->name(), "Quad2");
    EXPECT_EQ(mgr().GetRes("Resources/Meshes/A", false), nullptr); // released and removed
    Engine::Object::DestroyImmediate(go);
    EXPECT_EQ(ResLoader::activeResLoaderCount(), baseline);
}

TEST_F(SpritesMeshesTest, AsyncSpriteRendererReusesItsLoaderAndDropsTheFirstSprite) {
    auto* go = Engine::SceneObject::Create("s");
    auto* renderer = go->AddComponent<SpriteRenderer>();
    auto* async = go->AddComponent<AsyncSpriteRenderer>();
    async->isAsync(true);
    async->Load("Resources/UI/Sheet#star");
    ResLoader* loader = async->loader();
    IRes* first = mgr().GetRes("Resources/UI/Sheet#star", false);
    ASSERT_NE(first, nullptr);
    // Asked for before any frame has run, so the first sprite is still pending and has to be
    // dropped, not shown later.
    async->Load("Resources/UI/Solo");
    EXPECT_EQ(async->loader(), loader);
    // The entry can still be read because no frame has passed since its release. Do not use this
    // pointer after RunFrames, which may remove the entry.
    EXPECT_EQ(first->refCount(), 0); // released before the second was queued
    RunFrames(4);
    ASSERT_NE(renderer->sprite(), nullptr);
    EXPECT_EQ(renderer->sprite()->name(), "Solo");
    async->Load("Resources/UI/Missing");
    RunFrames(4);
    EXPECT_EQ(renderer->sprite()->name(), "Solo"); // a failed load changes nothing
    Engine::Object::DestroyImmediate(go);
}

TEST_F(SpritesMeshesTest, ShadersByResourceNameAndByShaderName) {
    LogCapture log;
    // The finder looks among loaded resources and loads nothing itself, so the packaged file is
    // not enough.
    EXPECT_EQ(ShaderFinder::FindShaderByFileName("Resources/Shaders/Wave"), nullptr);
    EXPECT_EQ(log.Count("Not Find Shader:Resources/Shaders/Wave"), 1);
    ResLoader* loader = ResLoader::Allocate("l", nullptr);
    loader->LoadSync("Resources/Shaders/Wave");
    auto wave = ShaderFinder::FindShaderByFileName("Resources/Shaders/Wave");
    ASSERT_NE(wave, nullptr);
    // An unsupported shader is logged but still returned.
    EXPECT_EQ(log.Count("Shader Not Support:Resources/Shaders/Wave"), 1);
    loader->LoadSync("Resources/UI/Back");
    // A loaded resource of another type counts as no shader.
    EXPECT_EQ(ShaderFinder::FindShaderByFileName("Resources/UI/Back"), nullptr);

    EXPECT_NE(ShaderFinder::FindShader("Sprites/Default"), nullptr);
    // The name inside the shader file leads to the same object as its resource name.
    EXPECT_EQ(ShaderFinder::FindShader("Game/Wave"), wave);
    EXPECT_EQ(ShaderFinder::FindShader("Game/Nothing"), nullptr);
    loader->Recycle2Cache();
}

TEST_F(SpritesMeshesTest, VertexCounterCountsAMeshOncePerAncestor) {
    auto* root = Engine::SceneObject::Create("root");
    auto* child = Engine::SceneObject::Create("child", root->transform());
    auto quad = Engine::Resources::Default().Load<Engine::Mesh>("Meshes/Quad");
    child->AddComponent<MeshFilter>()->sharedMesh(quad);
    Engine::SceneObject::Create("counter")->AddComponent<CalculateVertsAndTris>();
    // The totals are refreshed while frames run, not when the component is added.
    RunFrames(40);
    // The one quad is counted for the child and again for its parent root: 2 x 4 vertices and 2 x
    // 2 triangles.
    EXPECT_EQ(CalculateVertsAndTris::verts, 8);
    EXPECT_EQ(CalculateVertsAndTris::tris, 4);
    CalculateVertsAndTris::verts = 1234567;
    EXPECT_EQ(CalculateVertsAndTris::vertsLabel(), "1,234,567 verts");
}

} // namespace
} // namespace Ostrel::testing

namespace Ostrel::testing {
namespace {

TEST_F(SpritesMeshesTest, FindSpriteTakesASpriteOrAsksTheSharedHandlerOfASet) {
    ResLoader* loader = ResLoader::Allocate("find", nullptr);
    // The sprite name is itself a sprite.
    auto solo = RenderExtensions::FindSprite(loader, "Resources/UI/Common", "Resources/UI/Solo");
    ASSERT_NE(solo, nullptr);
    // Otherwise the set becomes the handler's only set.
    auto star = RenderExtensions::FindSprite(loader, "Resources/UI/Common", "star");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->name(), "star");
    // The lookup of star left the whole set in the shared handler, so its other sprites can be
    // found there too.
    EXPECT_NE(RenderExtensions::globalSprHandler().FindSprite("moon"), nullptr);
    // Extra holds just Back, so star could be found here only if Common were still in the handler.
    EXPECT_EQ(RenderExtensions::FindSprite(loader, "Resources/UI/Extra", "star"), nullptr) << "the earlier set was replaced";
    EXPECT_EQ(RenderExtensions::FindSprite(loader, "Resources/Meshes/Quad", "star"), nullptr) << "not a sprite set";
    EXPECT_EQ(RenderExtensions::FindSprite(nullptr, "Resources/UI/Common", "star"), nullptr);
    loader->Recycle2Cache();
}

TEST_F(SpritesMeshesTest, MeshSizeAndCentreComeFromTheWorldBoundsOfTheRenderers) {
    ResLoader* loader = ResLoader::Allocate("mesh", nullptr);
    auto quad = Engine::AssetCast<Engine::Mesh>(loader->LoadSync("Resources/Meshes/Quad"));
    ASSERT_NE(quad, nullptr);
    auto material = std::make_shared<Engine::Material>(nullptr, "m");

    auto* root = Engine::SceneObject::Create("board");
    // The mesh starts at its own origin, so the box runs from pos to pos + scale on x and y, and
    // its centre lies at pos + scale / 2.
    auto makeQuad = [&](const char* name, Engine::Vector3 pos, float scale) {
        auto* go = Engine::SceneObject::Create(name, root->transform());
        go->transform()->localPosition(pos);
        go->transform()->localScale({scale, scale, 1});
        go->AddComponent<MeshFilter>()->sharedMesh(quad);
        go->AddComponent<MeshRenderer>()->material(material);
        return go;
    };
    auto* a = makeQuad("a", {0, 0, 0}, 2);   // box (0,0)-(2,2), centre (1,1)
    makeQuad("b", {4, 0, 0}, 1);             // box (4,0)-(5,1), centre (4.5,0.5)
    auto* hidden = makeQuad("hidden", {100, 100, 0}, 1);
    // If it were counted, its centre at 100.5 would pull the mean x from 2.75 to about 35.3.
    hidden->SetActive(false);

    EXPECT_EQ(RenderExtensions::GetMaterial(a->GetComponent<MeshRenderer>()), material);
    EXPECT_EQ(RenderExtensions::GetMesh(a->GetComponent<MeshFilter>()), quad);
    EXPECT_EQ(RenderExtensions::GetMesh(nullptr), nullptr);
    const Engine::Vector3 size = RenderExtensions::GetMeshSize(a);
    EXPECT_FLOAT_EQ(size.x, 2);
    EXPECT_FLOAT_EQ(size.y, 2);
    EXPECT_FLOAT_EQ(size.z, 0);
    // The size looks at the object's own renderer, whereas the centre below is gathered from the
    // children.
    EXPECT_EQ(RenderExtensions::GetMeshSize(root), (Engine::Vector3{})) << "no renderer on the root itself";

    const Engine::Vector3 centre = RenderExtensions::GetMeshCenter(root);
    // The centres are averaged, not the joint box taken: that box, (0,0)-(5,2), would have its
    // centre at (2.5,1).
    EXPECT_FLOAT_EQ(centre.x, 2.75f);  // mean of 1 and 4.5; the inactive quad is left out
    EXPECT_FLOAT_EQ(centre.y, 0.75f);

    // A sprite renderer's box: its rect over pixels per unit, around the pivot.
    auto* spriteObject = Engine::SceneObject::Create("sprite");
    auto sprite = RenderExtensions::FindSprite(loader, "Resources/UI/Common", "star");
    ASSERT_NE(sprite, nullptr);
    spriteObject->AddComponent<SpriteRenderer>()->sprite(sprite);
    const Engine::Vector3 spriteSize = RenderExtensions::GetMeshSize(spriteObject);
    // The star's rect is 2 pixels wide, so the expected width is 2 divided by the sprite's pixels
    // per unit.
    EXPECT_FLOAT_EQ(spriteSize.x, sprite->rect().width / sprite->pixelsPerUnit());
    loader->Recycle2Cache();
}

} // namespace
} // namespace Ostrel::testing
