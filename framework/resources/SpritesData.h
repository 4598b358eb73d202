// Finding drawable assets by name: sprite sets and mesh holders (data
// assets), a handler searching several sprite sets, and the shader finder.
//
// Data asset files (loaded through the resource layer like any asset):
//   UI/Common.spritesdata.json   { "atlasName": "Common", "sprites": ["UI/Icons#star", "UI/Back"] }
//   Meshes/Tiles.meshholder.json { "meshes": ["Meshes/Quad", "Meshes/Hex"] }
// Each entry is a resource path of a sprite (or a sprite set's part) or of a
// mesh; a missing one fails the file's load.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/Asset.h"
#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "platform/assets/Sprite.h"

namespace Ostrel {

class SpritesData : public Engine::Asset {
public:
    using SpritePtr = std::shared_ptr<Engine::Sprite>;

    const std::string& atlasName() const { return m_AtlasName; }
    void atlasName(std::string value) { m_AtlasName = std::move(value); }
    const std::vector<SpritePtr>& spritesList() const { return m_SpriteList; }
    void spritesList(std::vector<SpritePtr> list);

    // Adds a sprite of a new name (ignored for null or a known name). The
    // first add after the list was set starts a new, empty list.
    void AddSprite(const SpritePtr& sprite);
    void ClearAllSprites();
    // Rebuilds the name map from the list, last entry first; empty entries
    // are skipped and a repeated name keeps the later entry (logged).
    void BuildMap();
    SpritePtr Find(const std::string& name);

private:
    std::string m_AtlasName;
    std::vector<SpritePtr> m_SpriteList;
    std::unique_ptr<std::map<std::string, SpritePtr>> m_SpritesMap;
};

class MeshHolder : public Engine::Asset {
public:
    using MeshPtr = std::shared_ptr<Engine::Mesh>;

    const std::vector<MeshPtr>& meshList() const { return m_MeshList; }
    void meshList(std::vector<MeshPtr> list);

    void AddMesh(const MeshPtr& mesh);
    void ClearAllMesh();
    // Rebuilds the name map from the list, first entry first; an empty entry
    // or a repeated name is skipped (logged).
    void BuildMeshMap();
    MeshPtr Find(const std::string& name);
    bool isEmpty() const { return m_MeshList.empty(); }

private:
    std::vector<MeshPtr> m_MeshList;
    std::unique_ptr<std::map<std::string, MeshPtr>> m_MeshMap;
};

// Several sprite sets searched as one, the last set first.
class SpritesHandler {
public:
    void SetData(std::vector<std::shared_ptr<SpritesData>> data) { m_SpritesData = std::move(data); }
    std::shared_ptr<Engine::Sprite> FindSprite(const std::string& spriteName) const;

private:
    std::vector<std::shared_ptr<SpritesData>> m_SpritesData;
};

class ShaderFinder {
public:
    // The registered resource of that name when its asset is a shader
    // ("Not Find Shader:" otherwise); an unsupported one is logged
    // ("Shader Not Support:") and still returned.
    static std::shared_ptr<Engine::Shader> FindShaderByFileName(const std::string& name);
    // ResHolder's shader of that name, else the engine's lookup by shader name.
    static std::shared_ptr<Engine::Shader> FindShader(const std::string& name);
};

} // namespace Ostrel
