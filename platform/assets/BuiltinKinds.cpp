// The asset kinds the platform ships: images, sprites, sprite sets, audio,
// materials, shaders, meshes and text. The order numbers are the documented
// resolution order (platform/assets/README.md).
//
// Sections: JSON reading helpers | images and sprites | audio and text |
// shaders, materials, meshes
#include "platform/assets/AssetKinds.h"
#include "platform/assets/AudioClip.h"
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/TextAsset.h"
#include "platform/assets/Texture.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>

namespace Engine {

namespace {

using Json = nlohmann::json;

// ---- JSON reading helpers ----------------------------------------------------
// Each answers false with a reason, never throws.

bool ReadJsonObject(const AssetSource& source, Json& out, std::string& why) {
    // The JSON loaders below all start with this call, so past it each may treat its root as an
    // object and look keys up in it directly.
    std::vector<std::uint8_t> bytes;
    if (!source.ReadBytes(bytes, &why))
        return false;
    // The last argument turns exceptions off: a syntax error yields a discarded value, tested
    // next, where the default form of parse would throw out of the loader.
    out = Json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (out.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    // Text such as [1, 2] or 42 is valid JSON and gets this far, but Member would find no key in
    // it and each field would look merely absent.
    if (!out.is_object()) {
        why = "the top level is not a JSON object";
        return false;
    }
    return true;
}

// Integers and fractions both pass; strings and booleans do not. out is written only on success,
// so a default the caller put there survives a failed read.
bool ReadFloat(const Json& value, float& out) {
    if (!value.is_number())
        return false;
    double d = value.get<double>();
    // The limit sits a little below the largest float, about 3.4e38, so the cast that follows
    // stays in range: 1e39 is a fine double but is refused here.
    if (!std::isfinite(d) || std::fabs(d) > 3.0e38)
        return false;
    out = static_cast<float>(d);
    return true;
}

// An array of exactly n numbers (n-1 accepted when fill is given: the last
// component takes it, as for a colour without alpha).
bool ReadFloats(const Json& value, std::size_t n, float* out, std::optional<float> fill = std::nullopt) {
    if (!value.is_array())
        return false;
    // With n = 4 and a fill, 3 or 4 entries pass while 2 or 5 fail; without a fill only exactly n
    // pass. At most the last entry can be missing, so the loop uses the fill for index n-1 alone.
    if (value.size() != n && !(fill && value.size() == n - 1))
        return false;
    // Entries are written as they are read, so a bad third number leaves the first two already in
    // out. The callers below therefore read into a local array and copy it over only after
    // success.
    for (std::size_t i = 0; i < n; ++i) {
        if (i < value.size()) {
            if (!ReadFloat(value[i], out[i]))
                return false;
        } else {
            out[i] = *fill;
        }
    }
    return true;
}

// The (value, out) shape shared with ReadVec3 and ReadColor is what lets ReadVectorList take any
// of them as its reader, so a changed signature here has to suit that template too.
bool ReadVec2(const Json& v, Vector2& out) {
    float f[2];
    if (!ReadFloats(v, 2, f))
        return false;
    out = {f[0], f[1]};
    return true;
}
bool ReadVec3(const Json& v, Vector3& out) {
    float f[3];
    if (!ReadFloats(v, 3, f))
        return false;
    out = {f[0], f[1], f[2]};
    return true;
}
bool ReadVec4(const Json& v, Vector4& out) {
    float f[4];
    if (!ReadFloats(v, 4, f))
        return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

// Upper and lower case are equal, and -1 marks any other character. For example 'c' gives 2 + 10 =
// 12.
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
bool ReadColor(const Json& value, Color& out) {
    if (value.is_string()) {
        const std::string& s = value.get_ref<const std::string&>();
        // Fixing the length first leaves exactly three or four digit pairs, so the loop never
        // reads past the end or meets half a pair.
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#')
            return false;
        // Alpha starts at 1 and only the nine-character form overwrites it. "#FF8000" runs i = 0,
        // 1, 2 and gives 1, 128/255 (about 0.502), 0 and alpha 1; at i = 3 the index 7 is no
        // longer below the size 7.
        float c[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; 1 + 2 * i < s.size(); ++i) {
            int hi = HexDigit(s[1 + 2 * i]), lo = HexDigit(s[2 + 2 * i]);
            if (hi < 0 || lo < 0)
                return false;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        out = {c[0], c[1], c[2], c[3]};
        return true;
    }
    float f[4];
    // The fill makes [r, g, b] opaque, matching the short hex form.
    if (!ReadFloats(value, 4, f, 1.0f))
        return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool ReadRect(const Json& value, Rect& out) {
    float r[4];
    if (!ReadFloats(value, 4, r))
        return false;
    out = {r[0], r[1], r[2], r[3]};
    return true;
}

// Null means the key is absent, which lets callers tell "not given" from "given but malformed". A
// key written with the value null is present and gives a non-null pointer. The pointer aims into
// the parsed document, so it is good only while that document lives unchanged.
const Json* Member(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// ---- images and sprites ------------------------------------------------------

AssetPtr LoadTexture(const AssetSource& source) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.ReadBytes(bytes, &why))
        return source.Fail(why);
    auto texture = Texture2D::DecodePng(bytes.data(), bytes.size(), source.BaseName(), &why);
    if (!texture)
        return source.Fail(why);
    return texture;
}

// A whole PNG as one sprite (typed loads of Sprite on a plain PNG).
AssetPtr LoadPngSprite(const AssetSource& source) {
    // Asks resources for the same path as a Texture2D instead of reading the bytes here, so PNG
    // decoding stays with the texture kind.
    auto texture = source.resources.Load<Texture2D>(source.path);
    if (!texture)
        return source.Fail("the image could not be read");
    return Sprite::Create(texture, Rect(0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())),
                          Vector2(0.5f, 0.5f), Sprite::kDefaultPixelsPerUnit, Vector4(), source.BaseName());
}

// Reads one sprite description; the texture is already loaded.
std::shared_ptr<Sprite> ReadSprite(const Json& entry, const std::shared_ptr<Texture2D>& texture, float defaultPpu,
                                   std::string name, std::string& why) {
    // These starting values are what an entry gets for keys it leaves out: the full image, a
    // centred pivot and the caller's pixels per unit. A 64x32 image with no "rect" gives (0, 0,
    // 64, 32).
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;
    float ppu = defaultPpu;
    // The same test repeats for each field: an absent key keeps the default and goes on, while a
    // key that is present but malformed fails the sprite. Falling back silently would hide typing
    // errors in the asset.
    if (const Json* v = Member(entry, "rect"); v && !ReadRect(*v, rect)) {
        why = "\"rect\" must be [x, y, width, height]";
        return nullptr;
    }
    if (const Json* v = Member(entry, "pivot"); v && !ReadVec2(*v, pivot)) {
        why = "\"pivot\" must be [x, y]";
        return nullptr;
    }
    if (const Json* v = Member(entry, "border"); v && !ReadVec4(*v, border)) {
        why = "\"border\" must be [left, bottom, right, top]";
        return nullptr;
    }
    if (const Json* v = Member(entry, "pixelsPerUnit"); v && !ReadFloat(*v, ppu)) {
        why = "\"pixelsPerUnit\" must be a number";
        return nullptr;
    }
    // The checks above cover only the form of the values. Whether they fit the image is left to
    // Sprite::Create, whose null does not say which rule failed, so the message lists them
    // together.
    auto sprite = Sprite::Create(texture, rect, pivot, ppu, border, std::move(name));
    if (!sprite)
        why = "its rect lies outside the " + std::to_string(texture->width()) + "x" +
              std::to_string(texture->height()) + " image, is empty, or pixelsPerUnit is not positive";
    return sprite;
}

std::shared_ptr<Texture2D> LoadSiblingTexture(const AssetSource& source, const Json& root, std::string& why) {
    // Without a "texture" key the image is looked up under this file's own resource path; with
    // one, the name is resolved relative to this file by SiblingPath.
    std::string texturePath = source.path;
    if (const Json* v = Member(root, "texture")) {
        if (!v->is_string() || v->get_ref<const std::string&>().empty()) {
            why = "\"texture\" must be the name of a PNG beside the file";
            return nullptr;
        }
        texturePath = source.SiblingPath(v->get_ref<const std::string&>());
    }
    auto texture = source.resources.Load<Texture2D>(texturePath);
    if (!texture)
        why = "image \"" + texturePath + "\" not found or unreadable";
    return texture;
}

// One object plays two parts here: LoadSiblingTexture takes "texture" from the root, and
// ReadSprite takes the rect, pivot, border and pixels per unit from that same root.
AssetPtr LoadSpriteFile(const AssetSource& source) {
    Json root;
    std::string why;
    if (!ReadJsonObject(source, root, why))
        return source.Fail(why);
    auto texture = LoadSiblingTexture(source, root, why);
    if (!texture)
        return source.Fail(why);
    auto sprite = ReadSprite(root, texture, Sprite::kDefaultPixelsPerUnit, source.BaseName(), why);
    if (!sprite)
        return source.Fail(why);
    return sprite;
}

AssetPtr LoadSpriteSet(const AssetSource& source) {
    Json root;
    std::string why;
    if (!ReadJsonObject(source, root, why))
        return source.Fail(why);
    // The list and the shared scale are checked before the image is loaded, so a malformed file
    // fails without the cost of the texture.
    const Json* list = Member(root, "sprites");
    if (list == nullptr || !list->is_array())
        return source.Fail("\"sprites\" must be an array");
    // The set's value serves as the default for its entries. With 50 at the root, an entry that
    // has no "pixelsPerUnit" gets 50 and one that says 100 gets 100.
    float ppu = Sprite::kDefaultPixelsPerUnit;
    if (const Json* v = Member(root, "pixelsPerUnit"); v && !ReadFloat(*v, ppu))
        return source.Fail("\"pixelsPerUnit\" must be a number");
    auto texture = LoadSiblingTexture(source, root, why);
    if (!texture)
        return source.Fail(why);
    auto set = std::make_shared<SpriteSet>();
    set->texture(texture);
    // One bad entry fails the whole set, so callers never receive a set with sprites missing. All
    // the sprites share the one texture loaded above.
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& entry = (*list)[i];
        // Entries have no file name of their own to fall back on, unlike a single sprite file, so
        // a name is required. An entry that is not an object ends in the same message.
        const Json* name = entry.is_object() ? Member(entry, "name") : nullptr;
        if (name == nullptr || !name->is_string() || name->get_ref<const std::string&>().empty())
            return source.Fail("sprite " + std::to_string(i) + " has no name");
        // This refers to the string inside root. ReadSprite takes its name by value and moves only
        // that copy, so the error messages below can still use this one.
        const std::string& spriteName = name->get_ref<const std::string&>();
        auto sprite = ReadSprite(entry, texture, ppu, spriteName, why);
        if (!sprite)
            return source.Fail("sprite \"" + spriteName + "\": " + why);
        if (!set->Add(sprite))
            return source.Fail("sprite name \"" + spriteName + "\" appears twice");
    }
    return set;
}

// ---- audio and text ----------------------------------------------------------

AssetPtr LoadAudio(const AssetSource& source) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.ReadBytes(bytes, &why))
        return source.Fail(why);
    auto clip = AudioClip::DecodeWav(bytes.data(), bytes.size(), source.BaseName(), &why);
    if (!clip)
        return source.Fail(why);
    return clip;
}

// The bytes go into the asset as they were read; no encoding or syntax is checked here, so a
// malformed .json or .xml file still loads as text.
AssetPtr LoadText(const AssetSource& source) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.ReadBytes(bytes, &why))
        return source.Fail(why);
    return std::make_shared<TextAsset>(source.BaseName(), std::move(bytes));
}

// ---- shaders, materials, meshes ----------------------------------------------

bool ParsePropertyType(const std::string& text, ShaderPropertyType& out) {
    // Matching against ShaderPropertyTypeName keeps one spelling for both directions, and it is
    // case-sensitive: "Float" fails. A new property type has to be added to this list as well as
    // to that function, or files cannot name it.
    for (auto t : {ShaderPropertyType::Float, ShaderPropertyType::Int, ShaderPropertyType::Vector,
                   ShaderPropertyType::Color, ShaderPropertyType::Texture}) {
        if (text == ShaderPropertyTypeName(t)) {
            out = t;
            return true;
        }
    }
    return false;
}

AssetPtr LoadShader(const AssetSource& source) {
    Json root;
    std::string why;
    if (!ReadJsonObject(source, root, why))
        return source.Fail(why);
    // The file's base name is only the default; a "name" key replaces it and may hold a path-like
    // name such as "UI/Default".
    std::string name = source.BaseName();
    if (const Json* v = Member(root, "name")) {
        if (!v->is_string() || v->get_ref<const std::string&>().empty())
            return source.Fail("\"name\" must be a non-empty string");
        name = v->get_ref<const std::string&>();
    }
    bool supported = true;
    if (const Json* v = Member(root, "supported")) {
        if (!v->is_boolean())
            return source.Fail("\"supported\" must be true or false");
        supported = v->get<bool>();
    }
    std::vector<ShaderProperty> properties;
    if (const Json* list = Member(root, "properties")) {
        if (!list->is_object())
            return source.Fail("\"properties\" must be an object of name: {type, default}");
        // nlohmann::json keeps object keys sorted, so properties come out in name order, not in
        // the order of the file.
        for (const auto& [key, decl] : list->items()) {
            ShaderProperty p;
            p.name = key;
            const Json* type = decl.is_object() ? Member(decl, "type") : nullptr;
            // The order of these tests matters: get<std::string>() throws on a value that is not a
            // string, so is_string() has to be asked first.
            if (type == nullptr || !type->is_string() || !ParsePropertyType(type->get<std::string>(), p.type))
                return source.Fail("property \"" + key + "\" needs a type of float, int, vector, color or texture");
            if (const Json* d = Member(decl, "default")) {
                bool ok = true;
                switch (p.type) {
                // Int shares the Float path because both defaults live in defaultValue.x as a
                // float, which is where Material::GetFloat, and through it GetInt, looks for them.
                case ShaderPropertyType::Float:
                case ShaderPropertyType::Int: ok = ReadFloat(*d, p.defaultValue.x); break;
                case ShaderPropertyType::Vector: ok = ReadVec4(*d, p.defaultValue); break;
                // Colours are stored as a Vector4 in r, g, b, a order, so a default of "#FF0000"
                // becomes (1, 0, 0, 1).
                case ShaderPropertyType::Color: {
                    Color c;
                    ok = ReadColor(*d, c);
                    p.defaultValue = {c.r, c.g, c.b, c.a};
                    break;
                }
                // A texture property cannot carry a default, so giving one is always an error.
                // Materials name their textures themselves.
                case ShaderPropertyType::Texture: ok = false; break;
                }
                if (!ok)
                    return source.Fail("property \"" + key + "\" has a default that does not fit its type");
            }
            properties.push_back(std::move(p));
        }
    }
    auto shader = std::make_shared<Shader>(std::move(name), std::move(properties), supported);
    // The built-in pixel program and the properties that feed its inputs.
    if (const Json* v = Member(root, "program")) {
        if (!v->is_string()) return source.Fail("\"program\" must be a string");
        shader->program(v->get<std::string>());
    }
    // An input left out of this table makes Shader::InputProperty answer with its caller's
    // fallback name.
    if (const Json* inputs = Member(root, "inputs")) {
        if (!inputs->is_object()) return source.Fail("\"inputs\" must be an object of input: property name");
        for (const auto& [input, property] : inputs->items()) {
            if (!property.is_string()) return source.Fail("input \"" + input + "\" must name a property");
            shader->MapInput(input, property.get<std::string>());
        }
    }
    return shader;
}

AssetPtr LoadMaterial(const AssetSource& source) {
    Json root;
    std::string why;
    if (!ReadJsonObject(source, root, why))
        return source.Fail(why);
    const Json* shaderName = Member(root, "shader");
    if (shaderName == nullptr || !shaderName->is_string())
        return source.Fail("\"shader\" must name a shader");
    const std::string& wanted = shaderName->get_ref<const std::string&>();
    // Registered shaders win over shader files of the same name. The second step asks the
    // Resources this material came from, which Shader::Find would not do, since it goes to
    // Resources::Default().
    auto shader = Shader::FindRegistered(wanted);
    if (!shader)
        shader = source.resources.FindShader(wanted);
    if (!shader)
        return source.Fail("shader \"" + wanted + "\" not found");
    auto material = std::make_shared<Material>(shader, source.BaseName());

    // Runs apply on each name and value of one optional section. A missing section counts as
    // success; the first value that is refused stops the walk and leaves the reason in why.
    auto section = [&](const char* key, auto&& apply) -> bool {
        const Json* s = Member(root, key);
        if (s == nullptr)
            return true;
        if (!s->is_object()) {
            why = std::string("\"") + key + "\" must be an object of name: value";
            return false;
        }
        for (const auto& [name, value] : s->items()) {
            if (!apply(name, value)) {
                // apply may have set a more exact reason, as the textures section does for an
                // image that fails to load. The general message fills in only when it did not.
                if (why.empty())
                    why = std::string(key) + " \"" + name + "\" has a value of the wrong form";
                return false;
            }
        }
        return true;
    };
    // The && chain stops at the first failing section, so why describes that one. "ints" comes
    // after "floats" and SetInt writes to the same table, so a name in both sections ends up with
    // the integer.
    const bool ok =
        section("floats",
                [&](const std::string& n, const Json& v) {
                    float f;
                    if (!ReadFloat(v, f))
                        return false;
                    material->SetFloat(n, f);
                    return true;
                }) &&
        section("ints",
                [&](const std::string& n, const Json& v) {
                    // This looks at how the number is written: 3 passes, while 3.0 is parsed as a
                    // floating-point value and refused.
                    if (!v.is_number_integer())
                        return false;
                    material->SetInt(n, v.get<int>());
                    return true;
                }) &&
        section("vectors",
                [&](const std::string& n, const Json& v) {
                    Vector4 vec;
                    if (!ReadVec4(v, vec))
                        return false;
                    material->SetVector(n, vec);
                    return true;
                }) &&
        section("colors",
                [&](const std::string& n, const Json& v) {
                    Color c;
                    if (!ReadColor(v, c))
                        return false;
                    material->SetColor(n, c);
                    return true;
                }) &&
        section("textures", [&](const std::string& n, const Json& v) {
            // "UI/Blink" or {"path": "UI/Blink", "scale": [1, 1], "offset": [0, 0]}
            const Json* path = v.is_string() ? &v : (v.is_object() ? Member(v, "path") : nullptr);
            // path is null for a value that is neither a string nor an object, and for an object
            // without "path", so this one test covers them all.
            if (path == nullptr || !path->is_string())
                return false;
            // The path goes to resources as written. It is not resolved beside the material file,
            // unlike the "texture" name of a sprite file.
            auto texture = source.resources.Load<Texture2D>(path->get_ref<const std::string&>());
            if (!texture) {
                why = "texture \"" + path->get<std::string>() + "\" of \"" + n + "\" not found or unreadable";
                return false;
            }
            material->SetTexture(n, texture);
            // The plain string form leaves scale and offset unset, so the getters' defaults apply.
            // The object form sets both, even when it gives only one: {"path": "UI/Blink",
            // "scale": [2, 2]} also stores the default offset. A malformed pair returns with why
            // empty and gets the general message.
            if (v.is_object()) {
                Vector2 scale{1.0f, 1.0f}, offset;
                if (const Json* s = Member(v, "scale"); s && !ReadVec2(*s, scale))
                    return false;
                if (const Json* o = Member(v, "offset"); o && !ReadVec2(*o, offset))
                    return false;
                material->SetTextureScale(n, scale);
                material->SetTextureOffset(n, offset);
            }
            return true;
        });
    if (!ok)
        return source.Fail(why);
    return material;
}

// Reads an optional array by handing each element to read. An absent key succeeds and leaves out
// empty, so only the caller can insist on a list being there.
template <class Vec, class Reader>
bool ReadVectorList(const Json& root, const char* key, Reader read, std::vector<Vec>& out, std::string& why) {
    const Json* list = Member(root, key);
    if (list == nullptr)
        return true;
    if (!list->is_array()) {
        why = std::string("\"") + key + "\" must be an array";
        return false;
    }
    // Sizing first gives read an existing element to write into. After a failure out holds a mix
    // of read and default entries and must be dropped, as LoadMesh does by returning.
    out.resize(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (!read((*list)[i], out[i])) {
            why = std::string(key) + " entry " + std::to_string(i) + " has the wrong number of components";
            return false;
        }
    }
    return true;
}

AssetPtr LoadMesh(const AssetSource& source) {
    Json root;
    std::string why;
    if (!ReadJsonObject(source, root, why))
        return source.Fail(why);
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uv;
    std::vector<Color> colors;
    if (!ReadVectorList(root, "vertices", ReadVec3, vertices, why) || !ReadVectorList(root, "uv", ReadVec2, uv, why) ||
        !ReadVectorList(root, "normals", ReadVec3, normals, why) ||
        !ReadVectorList(root, "colors", ReadColor, colors, why))
        return source.Fail(why);
    std::vector<std::uint32_t> triangles;
    if (const Json* list = Member(root, "triangles")) {
        if (!list->is_array())
            return source.Fail("\"triangles\" must be an array of vertex indices");
        for (const auto& index : *list) {
            // Negative numbers parse as signed and 1.0 as floating point, so both are refused here
            // and the unsigned read below cannot throw.
            if (!index.is_number_unsigned())
                return source.Fail("\"triangles\" holds something other than a vertex index");
            // Clamping keeps a huge index huge. A plain cast would wrap 4294967296 to 0, which
            // looks like a valid vertex; clamped to 4294967295 it is left for the vertex count
            // check in mesh->triangles.
            triangles.push_back(static_cast<std::uint32_t>(std::min<std::uint64_t>(index.get<std::uint64_t>(), UINT32_MAX)));
        }
    }
    auto mesh = std::make_shared<Mesh>(source.BaseName());
    // Vertices go in first because the per-vertex lists and the triangle indices after them are
    // measured against the vertex count.
    mesh->vertices(std::move(vertices));
    if (!mesh->uv(std::move(uv)))
        return source.Fail("\"uv\" needs one entry per vertex");
    if (!mesh->colors(std::move(colors)))
        return source.Fail("\"colors\" needs one entry per vertex");
    if (!mesh->normals(std::move(normals)))
        return source.Fail("\"normals\" needs one entry per vertex");
    if (!mesh->triangles(std::move(triangles)))
        return source.Fail("\"triangles\" must be whole triangles of indices below the vertex count " +
                           std::to_string(mesh->vertexCount()));
    return mesh;
}

} // namespace

// Ties each file suffix to an asset type and its loader. The designated initialisers must keep the
// order in which the struct declares its fields, so .byDefault has to stand before .load.
void RegisterBuiltinAssetKinds() {
    // These compound suffixes also end in ".json", which the text kind claims further down. Their
    // orders, 100 to 140, place them ahead of it at 901.
    AssetKinds::Register({.name = "spriteset", .suffix = ".sprites.json", .order = 100,
                          .type = typeid(SpriteSet), .load = &LoadSpriteSet});
    AssetKinds::Register({.name = "sprite", .suffix = ".sprite.json", .order = 110, .type = typeid(Sprite),
                          .load = &LoadSpriteFile});
    AssetKinds::Register({.name = "material", .suffix = ".mat.json", .order = 120, .type = typeid(Material),
                          .load = &LoadMaterial});
    AssetKinds::Register({.name = "shader", .suffix = ".shader.json", .order = 130, .type = typeid(Shader),
                          .load = &LoadShader});
    AssetKinds::Register({.name = "mesh", .suffix = ".mesh.json", .order = 140, .type = typeid(Mesh),
                          .load = &LoadMesh});
    AssetKinds::Register({.name = "texture", .suffix = ".png", .order = 300, .type = typeid(Texture2D),
                          .load = &LoadTexture});
    // Shares ".png" with the texture kind. With byDefault off and the later order, a PNG stays a
    // Texture2D unless a Sprite is asked for.
    AssetKinds::Register({.name = "sprite.png", .suffix = ".png", .order = 310, .type = typeid(Sprite),
                          .byDefault = false, .load = &LoadPngSprite});
    AssetKinds::Register({.name = "audio", .suffix = ".wav", .order = 400, .type = typeid(AudioClip),
                          .load = &LoadAudio});
    // Each suffix takes the next number, so .txt gets 900, .json 901 and so on to .yaml at 907.
    // Inserting a suffix in the middle shifts the ones after it.
    int order = 900;
    for (const char* suffix : {".txt", ".json", ".bytes", ".xml", ".csv", ".html", ".htm", ".yaml"}) {
        AssetKinds::Register({.name = std::string("text") + suffix, .suffix = suffix, .order = order++,
                              .type = typeid(TextAsset), .load = &LoadText});
    }
}

} // namespace Engine
