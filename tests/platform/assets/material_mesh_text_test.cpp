/*
 * Writes small JSON, text and image files into a temporary package and loads them through
 * Resources as shaders, materials, meshes and text. A material names its shader and textures,
 * which are looked up in the same Resources object, so those files must exist before the material
 * is loaded. Refused files give a null asset and a logged message, which LogCapture collects for
 * the checks. Some tests skip the files and set up a Shader, Material or Mesh directly.
 */
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Resources.h"
#include "platform/assets/TextAsset.h"

#include "assets_test_support.h"

#include <gtest/gtest.h>

using namespace Engine;
using AssetsTest::LogCapture;
using AssetsTest::TempPackage;

namespace {

class MaterialFiles : public ::testing::Test {
protected:
    // Runs before each test with a new package, so files written by one test are not there for the
    // next.
    void SetUp() override {
        package.Write("Shaders/Water.shader.json", std::string(R"({
            "name": "Game/Water",
            "properties": {
                "_WaveHeight": {"type": "float", "default": 0.25},
                "_Box1Color": {"type": "color", "default": "#FF000080"},
                "_WaveColorIndex": {"type": "int", "default": 2},
                "_Mask": {"type": "texture"}
            }})"));
        package.WritePng("Textures/Noise.png", 2, 2, [](int, int) { return Color32{1, 2, 3, 4}; });
    }
    TempPackage package;
    // Must stay below package: members are initialized in order of declaration, and this one needs
    // the folder's path.
    Resources resources{package.dir()};
};

} // namespace

TEST_F(MaterialFiles, ShaderIsFoundByItsShaderNameAmongThePackagedFiles) {
    auto shader = resources.FindShader("Game/Water");
    ASSERT_NE(shader, nullptr);
    EXPECT_EQ(shader->name(), "Game/Water");
    EXPECT_EQ(shader->path(), "Shaders/Water");
    EXPECT_TRUE(shader->isSupported());
    ASSERT_NE(shader->FindProperty("_Box1Color"), nullptr);
    EXPECT_EQ(shader->FindProperty("_Box1Color")->type, ShaderPropertyType::Color);
    // The last two digits of #FF000080 are the alpha, kept in w: 0x80 is 128, divided by 255.
    EXPECT_NEAR(shader->FindProperty("_Box1Color")->defaultValue.w, 128 / 255.0f, 1e-6);
    EXPECT_EQ(resources.FindShader("Game/Water"), shader); // cached
    EXPECT_EQ(resources.FindShader("Water"), nullptr);     // the file name is not the shader name
}

// Uses the static lookup instead of a temporary package, so it needs the shipped Resources folder
// to be found.
TEST(Shader, FindSearchesTheRegistryThenThePackagedFolder) {
    EXPECT_NE(Shader::Find("UI/Default"), nullptr);
    auto blink = Shader::Find("UIBlinkImage"); // shipped under Resources/Shaders/
    ASSERT_NE(blink, nullptr);
    EXPECT_NE(blink->FindProperty("_BlinkTexture"), nullptr);
    EXPECT_EQ(Shader::Find("No/Such/Shader"), nullptr);

    auto mine = std::make_shared<Shader>("Test/Mine");
    EXPECT_TRUE(Shader::Register(mine));
    // A second shader of the same name is refused and the first stays registered, as the next
    // check shows.
    EXPECT_FALSE(Shader::Register(std::make_shared<Shader>("Test/Mine")));
    EXPECT_EQ(Shader::Find("Test/Mine"), mine);
    // Also leaves the registry as it was for the other tests in this process.
    EXPECT_TRUE(Shader::Unregister("Test/Mine"));
    EXPECT_EQ(Shader::Find("Test/Mine"), nullptr);
}

TEST_F(MaterialFiles, MaterialFileSetsEveryPropertyKind) {
    package.Write("Materials/Water.mat.json", std::string(R"({
        "shader": "Game/Water",
        "floats": {"_WaveHeight": 0.5},
        "ints": {"_WaveColorIndex": 3},
        "vectors": {"_Offset": [1, 2, 3, 4]},
        "colors": {"_Box1Color": [0, 0, 1], "_Box2Color": "#00ff00"},
        "textures": {"_Mask": "Textures/Noise",
                     "_Detail": {"path": "Textures/Noise", "scale": [2, 1], "offset": [0.5, 0]}}
    })"));
    // _Offset, _Box2Color and _Detail are not declared by the shader; their values are kept all
    // the same.
    auto material = resources.Load<Material>("Materials/Water");
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->name(), "Water");
    // Compares the objects themselves: the material holds the cached shader, not a second one read
    // from the file.
    EXPECT_EQ(material->shader(), resources.FindShader("Game/Water"));
    EXPECT_FLOAT_EQ(material->GetFloat("_WaveHeight"), 0.5f);
    EXPECT_EQ(material->GetInt("_WaveColorIndex"), 3);
    EXPECT_EQ(material->GetVector("_Offset"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(material->GetColor("_Box1Color"), Color(0, 0, 1, 1)); // alpha defaults to 1
    EXPECT_EQ(material->GetColor("_Box2Color"), Color::green());
    EXPECT_EQ(material->GetVector("_Box2Color"), Vector4(0, 1, 0, 1)); // colours are vectors to the shader
    EXPECT_EQ(material->GetTexture("_Mask"), resources.Load<Texture2D>("Textures/Noise"));
    // _Detail uses the object form with its own scale and offset. _Mask is given as a plain path
    // and keeps a scale of 1.
    EXPECT_EQ(material->GetTextureScale("_Detail"), Vector2(2, 1));
    EXPECT_EQ(material->GetTextureOffset("_Detail"), Vector2(0.5f, 0));
    EXPECT_EQ(material->GetTextureScale("_Mask"), Vector2(1, 1));
}

TEST_F(MaterialFiles, UnsetPropertiesReadTheShaderDefaultsAndCopiesAreIndependent) {
    Material original(resources.FindShader("Game/Water"), "m");
    EXPECT_TRUE(original.HasProperty("_WaveHeight"));
    EXPECT_FALSE(original.HasProperty("_Unknown"));
    EXPECT_FLOAT_EQ(original.GetFloat("_WaveHeight"), 0.25f);
    EXPECT_EQ(original.GetInt("_WaveColorIndex"), 2);
    // A name known to neither the material nor the shader reads as zero instead of failing.
    EXPECT_FLOAT_EQ(original.GetFloat("_Unknown"), 0.0f);
    EXPECT_EQ(original.color(), Color::white()); // no "_Color"

    original.SetFloat("_WaveHeight", 1.0f);
    // Set as an int here and read back as a float from the copy below, so a number can be read
    // either way.
    original.SetInt("_Extra", 7);
    EXPECT_TRUE(original.HasProperty("_Extra"));
    Material copy = original;
    copy.SetFloat("_WaveHeight", 2.0f);
    copy.SetColor("_Box1Color", Color::black());
    EXPECT_FLOAT_EQ(original.GetFloat("_WaveHeight"), 1.0f);
    EXPECT_FLOAT_EQ(copy.GetFloat("_WaveHeight"), 2.0f);
    EXPECT_FLOAT_EQ(copy.GetFloat("_Extra"), 7.0f);
    // The original never set this colour and still reads the shader's half-transparent red.
    EXPECT_NE(original.GetColor("_Box1Color"), copy.GetColor("_Box1Color"));
    EXPECT_EQ(copy.shader(), original.shader());
}

TEST_F(MaterialFiles, MalformedMaterialsAndShadersAreRefusedNamingTheFile) {
    struct Case {
        const char* file;
        const char* json;
        const char* expected;
    };
    // Each file has one mistake, and the expected text must point to it: text for a float, 1.5 for
    // an int, two numbers for a vector, too few digits for a colour. M8 names a texture outside
    // the Resources folder and is answered like a missing one.
    const Case cases[] = {
        {"M1.mat.json", R"({"floats": {}})", "\"shader\" must name a shader"},
        {"M2.mat.json", R"({"shader": "Game/Missing"})", "shader \"Game/Missing\" not found"},
        {"M3.mat.json", R"({"shader": "Game/Water", "floats": {"_A": "x"}})", "floats \"_A\""},
        {"M4.mat.json", R"({"shader": "Game/Water", "ints": {"_A": 1.5}})", "ints \"_A\""},
        {"M5.mat.json", R"({"shader": "Game/Water", "vectors": {"_A": [1, 2]}})", "vectors \"_A\""},
        {"M6.mat.json", R"({"shader": "Game/Water", "colors": {"_A": "#12"}})", "colors \"_A\""},
        {"M7.mat.json", R"({"shader": "Game/Water", "textures": {"_A": "Textures/None"}})",
         "texture \"Textures/None\" of \"_A\" not found"},
        {"M8.mat.json", R"({"shader": "Game/Water", "textures": {"_A": "../Outside"}})", "not found"},
        {"M9.mat.json", R"({"shader": "Game/Water", "floats": [1]})", "\"floats\" must be an object"},
        {"S1.shader.json", R"({"properties": {"_A": {"type": "matrix"}}})", "needs a type"},
        {"S2.shader.json", R"({"properties": {"_A": {"type": "float", "default": [1]}}})", "does not fit"},
        {"S3.shader.json", R"({"name": 5})", "\"name\" must be"},
        {"S4.shader.json", R"({"supported": "yes"})", "\"supported\" must be"},
    };
    for (const auto& c : cases) {
        package.Write(std::string("Bad/") + c.file, std::string(c.json));
        // Load takes the path without its suffix, so "M1.mat.json" becomes "Bad/M1". File names in
        // the table need a stem of exactly two characters for this.
        std::string path = std::string("Bad/") + std::string(c.file).substr(0, 2);
        // One capture per case, so a message from an earlier file cannot satisfy the checks.
        LogCapture log;
        EXPECT_EQ(resources.Load(path), nullptr) << c.file;
        EXPECT_TRUE(log.Contains(std::string("Bad/") + c.file + ": ")) << c.file;
        // The test for an empty log guards back(), which is undefined on an empty vector.
        EXPECT_TRUE(log.Contains(c.expected)) << c.file << " -> " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST_F(MaterialFiles, UnsupportedShaderStillLoadsAndSaysSo) {
    package.Write("Shaders/Fancy.shader.json", std::string(R"({"name": "Fancy", "supported": false})"));
    auto fancy = resources.FindShader("Fancy");
    // "supported": false is a valid answer, unlike the text "yes" refused above: the shader loads
    // and carries the flag.
    ASSERT_NE(fancy, nullptr);
    EXPECT_FALSE(fancy->isSupported());
}

// ---- meshes --------------------------------------------------------------------

TEST(Mesh, FileGivesVertexAndIndexCounts) {
    TempPackage package;
    Resources resources(package.dir());
    package.Write("Meshes/Quad.mesh.json", std::string(R"({
        "vertices": [[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
        "uv": [[0, 0], [1, 0], [1, 1], [0, 1]],
        "triangles": [0, 1, 2, 0, 2, 3]})"));
    auto mesh = resources.Load<Mesh>("Meshes/Quad");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), "Quad");
    EXPECT_EQ(mesh->vertexCount(), 4);
    // Counts indices, not triangles: two triangles of three.
    EXPECT_EQ(mesh->indexCount(), 6);
    EXPECT_EQ(mesh->uv()[2], Vector2(1, 1));
    EXPECT_TRUE(mesh->colors().empty());

    struct Case {
        const char* json;
        const char* expected;
    };
    // Apart from the first and last rows there is one valid vertex, so 0 is the only index
    // allowed. The messages tell an index too high, a negative one and an incomplete triangle
    // apart.
    const Case cases[] = {
        {R"({"vertices": [[0, 0]]})", "vertices entry 0"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0, 1]})", "below the vertex count 1"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [0, 0]})", "whole triangles"},
        {R"({"vertices": [[0, 0, 0]], "triangles": [-1, 0, 0]})", "other than a vertex index"},
        {R"({"vertices": [[0, 0, 0]], "uv": [[0, 0], [1, 1]]})", "\"uv\" needs one entry per vertex"},
        {R"({"vertices": 4})", "\"vertices\" must be an array"},
    };
    int index = 0;
    for (const auto& c : cases) {
        // A new name for each case, because all of them go through the same Resources object and
        // its cache.
        const std::string path = "Meshes/Bad" + std::to_string(index++);
        package.Write(path + ".mesh.json", std::string(c.json));
        LogCapture log;
        EXPECT_EQ(resources.Load(path), nullptr) << c.json;
        EXPECT_TRUE(log.Contains(c.expected)) << c.json << " -> " << (log.lines().empty() ? "" : log.lines().back());
    }
}

TEST(Mesh, ReplacingVerticesDropsWhatNoLongerFits) {
    Mesh mesh("m");
    mesh.vertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    EXPECT_TRUE(mesh.uv({{0, 0}, {1, 0}, {0, 1}}));
    EXPECT_TRUE(mesh.triangles({0, 1, 2}));
    // Three vertices allow indices 0 to 2. The refused list leaves the earlier one in place, hence
    // the three indices below.
    EXPECT_FALSE(mesh.triangles({0, 1, 3}));
    EXPECT_EQ(mesh.indexCount(), 3);
    // With two vertices the three uv entries no longer match and index 2 points past the end, so
    // both lists are emptied rather than trimmed.
    mesh.vertices({{0, 0, 0}, {1, 0, 0}});
    EXPECT_TRUE(mesh.uv().empty());
    EXPECT_EQ(mesh.indexCount(), 0);
}

// ---- text ----------------------------------------------------------------------

TEST(TextAsset, GivesTextWithoutByteOrderMarkAndTheRawBytes) {
    TempPackage package;
    Resources resources(package.dir());
    package.Write("Config/Notes.txt", std::vector<std::uint8_t>{0xEF, 0xBB, 0xBF, 'h', 'i'});
    package.Write("Data/Blob.bytes", std::vector<std::uint8_t>{0, 1, 2, 255});
    auto notes = resources.Load<TextAsset>("Config/Notes");
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->text(), "hi");
    // Three bytes of mark and two of text: bytes() keeps what text() leaves out.
    EXPECT_EQ(notes->bytes().size(), 5u);
    auto blob = resources.Load<TextAsset>("Data/Blob");
    ASSERT_NE(blob, nullptr);
    // The zero byte does not end the data, and 255, which never occurs in UTF-8, comes through
    // unchanged.
    EXPECT_EQ(blob->bytes(), (std::vector<std::uint8_t>{0, 1, 2, 255}));
}
