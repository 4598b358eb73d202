// Shaders (a name and the properties it declares, found by name) and
// materials (a shader plus values for named float, vector, colour and
// texture properties).
//
// Values are stored as the shader would see them: an int property is a
// float, and a colour is a four-component vector, so SetInt / GetFloat and
// SetColor / GetVector read each other's values.
#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/Texture.h"

#include "platform/engine/Math.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class ShaderPropertyType : int { Float = 0, Int = 1, Vector = 2, Color = 3, Texture = 4 };

const char* ShaderPropertyTypeName(ShaderPropertyType type);

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vector4 defaultValue; // x for floats and ints, r g b a as x y z w for colours
};

class Shader : public Asset {
public:
    explicit Shader(std::string name, std::vector<ShaderProperty> properties = {}, bool supported = true);

    // False for a shader this device cannot run (a file may say so).
    bool isSupported() const { return m_Supported; }
    const std::vector<ShaderProperty>& properties() const { return m_Properties; }
    const ShaderProperty* FindProperty(std::string_view name) const;

    // The shader registered under this name, else the one of that name among
    // the packaged "*.shader.json" files; null when there is none.
    static std::shared_ptr<Shader> Find(std::string_view name);
    // The shader registered under this name only; null when there is none.
    static std::shared_ptr<Shader> FindRegistered(std::string_view name);
    // False for null, an empty name, or a name already registered (the first
    // one stays).
    static bool Register(std::shared_ptr<Shader> shader);
    static bool Unregister(std::string_view name);

    // The built-in pixel program the renderer runs for it ("" = "default"),
    // and the property that feeds each of the program's inputs (an input
    // not mapped reads the property of the program's own default name).
    const std::string& program() const { return m_Program; }
    void program(std::string value) { m_Program = std::move(value); }
    void MapInput(std::string input, std::string property) { m_Inputs[std::move(input)] = std::move(property); }
    // The property feeding `input`, or `fallback`.
    std::string InputProperty(std::string_view input, std::string_view fallback) const;

private:
    std::vector<ShaderProperty> m_Properties;
    bool m_Supported;
    std::string m_Program;
    std::map<std::string, std::string, std::less<>> m_Inputs;
};

class Material : public Asset {
public:
    struct TextureSlot {
        std::shared_ptr<Texture> texture;
        Vector2 scale{1.0f, 1.0f};
        Vector2 offset{0.0f, 0.0f};
    };

    explicit Material(std::shared_ptr<Shader> shader, std::string name = {});
    // A copy holds its own values; textures and the shader are shared.
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::shared_ptr<Shader>& shader() const { return m_Shader; }
    void shader(std::shared_ptr<Shader> value) { m_Shader = std::move(value); }

    // Set on the material or declared by its shader.
    bool HasProperty(std::string_view name) const;

    // Getters give the material's value, else the shader's default, else 0.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInt(std::string_view name, int value);
    int GetInt(std::string_view name) const;
    void SetVector(std::string_view name, const Vector4& value);
    Vector4 GetVector(std::string_view name) const;
    void SetColor(std::string_view name, const Color& value) { SetVector(name, {value.r, value.g, value.b, value.a}); }
    Color GetColor(std::string_view name) const {
        Vector4 v = GetVector(name);
        return {v.x, v.y, v.z, v.w};
    }
    void SetTexture(std::string_view name, std::shared_ptr<Texture> texture);
    std::shared_ptr<Texture> GetTexture(std::string_view name) const;
    void SetTextureScale(std::string_view name, const Vector2& scale);
    Vector2 GetTextureScale(std::string_view name) const;
    void SetTextureOffset(std::string_view name, const Vector2& offset);
    Vector2 GetTextureOffset(std::string_view name) const;

    // "_Color" and "_MainTex", the names sprite and UI shaders use.
    Color color() const;
    void color(const Color& value) { SetColor("_Color", value); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture("_MainTex"); }
    void mainTexture(std::shared_ptr<Texture> value) { SetTexture("_MainTex", std::move(value)); }

    const std::map<std::string, float, std::less<>>& floats() const { return m_Floats; }
    const std::map<std::string, Vector4, std::less<>>& vectors() const { return m_Vectors; }
    const std::map<std::string, TextureSlot, std::less<>>& textures() const { return m_Textures; }

private:
    std::shared_ptr<Shader> m_Shader;
    std::map<std::string, float, std::less<>> m_Floats;
    std::map<std::string, Vector4, std::less<>> m_Vectors;
    std::map<std::string, TextureSlot, std::less<>> m_Textures;
};

} // namespace Engine
