/*
 * Implements shaders as named lists of typed properties and materials as values laid over them. A
 * float or vector getter looks in the material's own table, then at the shader's declared default,
 * then falls back to a fixed value; texture getters skip the shader step. Setters create entries
 * without asking whether the shader declares the name. Shaders are found by name in a process-wide
 * registry that starts with four built-ins, and after that through the default Resources.
 */
#include "platform/assets/Material.h"

#include "platform/assets/Resources.h"

#include <cmath>

namespace Engine {

std::string Shader::InputProperty(std::string_view input, std::string_view fallback) const {
    auto it = m_Inputs.find(input);
    return it != m_Inputs.end() ? it->second : std::string(fallback);
}

const char* ShaderPropertyTypeName(ShaderPropertyType type) {
    switch (type) {
    case ShaderPropertyType::Float: return "float";
    case ShaderPropertyType::Int: return "int";
    case ShaderPropertyType::Vector: return "vector";
    case ShaderPropertyType::Color: return "color";
    case ShaderPropertyType::Texture: return "texture";
    }
    return "?";
}

// ---- Shader ------------------------------------------------------------------

namespace {

// Built on first use, so other static initialisers can register shaders whatever order files are
// initialised in. std::less<> lets find take a string_view without building a string.
std::map<std::string, std::shared_ptr<Shader>, std::less<>>& Registry() {
    static std::map<std::string, std::shared_ptr<Shader>, std::less<>> registry = [] {
        std::map<std::string, std::shared_ptr<Shader>, std::less<>> builtins;
        auto add = [&](std::shared_ptr<Shader> s) { builtins.emplace(s->name(), std::move(s)); };
        const ShaderProperty mainTex{"_MainTex", ShaderPropertyType::Texture, {}};
        const ShaderProperty tint{"_Color", ShaderPropertyType::Color, Vector4(1, 1, 1, 1)};
        add(std::make_shared<Shader>("Sprites/Default", std::vector<ShaderProperty>{mainTex, tint}));
        add(std::make_shared<Shader>("UI/Default", std::vector<ShaderProperty>{mainTex, tint}));
        add(std::make_shared<Shader>("Unlit/Texture", std::vector<ShaderProperty>{mainTex}));
        add(std::make_shared<Shader>("Unlit/Color", std::vector<ShaderProperty>{tint}));
        return builtins;
    }();
    return registry;
}

} // namespace

Shader::Shader(std::string name, std::vector<ShaderProperty> properties, bool supported)
    : Asset(std::move(name)), m_Properties(std::move(properties)), m_Supported(supported) {}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
    for (const auto& p : m_Properties) {
        if (p.name == name)
            return &p;
    }
    return nullptr;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
    if (auto shader = FindRegistered(name))
        return shader;
    return Resources::Default().FindShader(name);
}

// Looks at the registry alone and loads nothing, which lets LoadMaterial follow it with a search
// of its own Resources.
std::shared_ptr<Shader> Shader::FindRegistered(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : it->second;
}

bool Shader::Register(std::shared_ptr<Shader> shader) {
    if (!shader || shader->name().empty())
        return false;
    // emplace does not replace: registering a second "UI/Default" returns false and the first one
    // stays.
    return Registry().emplace(shader->name(), std::move(shader)).second;
}

bool Shader::Unregister(std::string_view name) {
    auto& registry = Registry();
    auto it = registry.find(name);
    if (it == registry.end())
        return false;
    // Only the registry's reference goes; materials that hold the shader keep it alive. Built-ins
    // can be removed too and are not added again.
    registry.erase(it);
    return true;
}

// ---- Material ----------------------------------------------------------------

Material::Material(std::shared_ptr<Shader> shader, std::string name)
    : Asset(std::move(name)), m_Shader(std::move(shader)) {}

// True for names set on the material or declared by its shader. Setting just a scale or offset
// also creates a texture entry, so it counts here.
bool Material::HasProperty(std::string_view name) const {
    return m_Floats.count(name) != 0 || m_Vectors.count(name) != 0 || m_Textures.count(name) != 0 ||
           (m_Shader && m_Shader->FindProperty(name) != nullptr);
}

void Material::SetFloat(std::string_view name, float value) { m_Floats[std::string(name)] = value; }

float Material::GetFloat(std::string_view name) const {
    if (auto it = m_Floats.find(name); it != m_Floats.end())
        return it->second;
    const ShaderProperty* p = m_Shader ? m_Shader->FindProperty(name) : nullptr;
    return p != nullptr ? p->defaultValue.x : 0.0f;
}

// Integers share the float table, so they are exact up to 16777216 in size; 16777217 would come
// back as 16777216.
void Material::SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }

// Rounds to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int Material::GetInt(std::string_view name) const { return static_cast<int>(std::lround(GetFloat(name))); }

void Material::SetVector(std::string_view name, const Vector4& value) { m_Vectors[std::string(name)] = value; }

Vector4 Material::GetVector(std::string_view name) const {
    if (auto it = m_Vectors.find(name); it != m_Vectors.end())
        return it->second;
    const ShaderProperty* p = m_Shader ? m_Shader->FindProperty(name) : nullptr;
    return p != nullptr ? p->defaultValue : Vector4();
}

void Material::SetTexture(std::string_view name, std::shared_ptr<Texture> texture) {
    // Replaces only the texture and keeps any scale and offset in the entry, so the three setters
    // can be called in any order.
    m_Textures[std::string(name)].texture = std::move(texture);
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view name) const {
    auto it = m_Textures.find(name);
    return it == m_Textures.end() ? nullptr : it->second.texture;
}

void Material::SetTextureScale(std::string_view name, const Vector2& scale) {
    m_Textures[std::string(name)].scale = scale;
}

Vector2 Material::GetTextureScale(std::string_view name) const {
    auto it = m_Textures.find(name);
    return it == m_Textures.end() ? Vector2(1.0f, 1.0f) : it->second.scale;
}

void Material::SetTextureOffset(std::string_view name, const Vector2& offset) {
    m_Textures[std::string(name)].offset = offset;
}

Vector2 Material::GetTextureOffset(std::string_view name) const {
    auto it = m_Textures.find(name);
    return it == m_Textures.end() ? Vector2() : it->second.offset;
}

Color Material::color() const {
    // A default declared by the shader still counts as a tint; white is only for materials where
    // neither side knows "_Color".
    if (m_Vectors.count("_Color") == 0 && !(m_Shader && m_Shader->FindProperty("_Color")))
        return Color::white(); // no tint
    return GetColor("_Color");
}

} // namespace Engine
