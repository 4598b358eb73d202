/*
 * Keeps sprites and meshes in ordered lists with a name index beside each, searches several sprite
 * sets as one, finds shaders, and registers two asset kinds described by JSON files. A load
 * function reads the paths, loads every listed asset and hands the list to the holder. The index
 * is built on the first lookup: a null map means the list has not been indexed yet, so replacing
 * the list must also reset the map.
 */
#include "framework/resources/SpritesData.h"

#include <nlohmann/json.hpp>

#include "framework/foundation/core/Log.h"
#include "framework/resources/ResMgr.h"
#include "platform/assets/AssetKinds.h"
#include "platform/assets/Resources.h"

namespace Ostrel {

// ---- SpritesData ------------------------------------------------------------------------------------

void SpritesData::spritesList(std::vector<SpritePtr> list) {
    m_SpriteList = std::move(list);
    // Without the reset, Find would go on answering from the previous list.
    m_SpritesMap.reset();
}

void SpritesData::AddSprite(const SpritePtr& sprite) {
    if (!sprite) return;
    // With no index yet, the first add starts a new set: the map is created and the list emptied,
    // so both hold the same sprites from then on.
    if (!m_SpritesMap) {
        m_SpritesMap = std::make_unique<std::map<std::string, SpritePtr>>();
        m_SpriteList.clear();
    }
    // The first sprite added under a name stays, and later ones are ignored in both map and list.
    if (m_SpritesMap->count(sprite->name()) != 0) return;
    m_SpritesMap->emplace(sprite->name(), sprite);
    m_SpriteList.push_back(sprite);
}

void SpritesData::ClearAllSprites() {
    // The map is emptied but kept, so Find answers null without a rebuild and the next AddSprite
    // simply appends.
    if (m_SpritesMap) m_SpritesMap->clear();
    m_SpriteList.clear();
}

void SpritesData::BuildMap() {
    auto map = std::make_unique<std::map<std::string, SpritePtr>>();
    // emplace does not overwrite, so walking backwards lets the last sprite of a name win. For a
    // list of a1, b, a2, where a1 and a2 share a name, a2 is indexed and a1 is logged. Null
    // entries are skipped.
    for (auto it = m_SpriteList.rbegin(); it != m_SpriteList.rend(); ++it) {
        if (!*it) continue;
        if (!map->emplace((*it)->name(), *it).second) Log::w("SpritesData Same Sprite Name:" + (*it)->name());
    }
    m_SpritesMap = std::move(map);
}

SpritesData::SpritePtr SpritesData::Find(const std::string& name) {
    // An empty name is refused before the index is built, so it cannot match an unnamed sprite.
    if (name.empty()) return nullptr;
    if (!m_SpritesMap) BuildMap();
    auto it = m_SpritesMap->find(name);
    return it == m_SpritesMap->end() ? nullptr : it->second;
}

// ---- MeshHolder ------------------------------------------------------------------------------------------

void MeshHolder::meshList(std::vector<MeshPtr> list) {
    m_MeshList = std::move(list);
    m_MeshMap.reset();
}

void MeshHolder::AddMesh(const MeshPtr& mesh) {
    if (!mesh) return;
    // Follows the same rule as AddSprite: without an index, adding begins a new set and empties
    // the list.
    if (!m_MeshMap) {
        m_MeshMap = std::make_unique<std::map<std::string, MeshPtr>>();
        m_MeshList.clear();
    }
    if (m_MeshMap->count(mesh->name()) != 0) return;
    m_MeshMap->emplace(mesh->name(), mesh);
    m_MeshList.push_back(mesh);
}

void MeshHolder::ClearAllMesh() {
    if (m_MeshMap) m_MeshMap->clear();
    m_MeshList.clear();
}

void MeshHolder::BuildMeshMap() {
    auto map = std::make_unique<std::map<std::string, MeshPtr>>();
    // Walks forwards, unlike the sprite index, so here the first mesh of a name wins: for a1, b,
    // a2 with a1 and a2 sharing a name, a1 is indexed and a2 is logged.
    for (const MeshPtr& mesh : m_MeshList) {
        if (!mesh) {
            Log::w("MeshHolder Has Empty Mesh.");
            continue;
        }
        if (!map->emplace(mesh->name(), mesh).second) Log::w("MeshHolder Same Mesh Name:" + mesh->name());
    }
    m_MeshMap = std::move(map);
}

MeshHolder::MeshPtr MeshHolder::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    if (!m_MeshMap) BuildMeshMap();
    auto it = m_MeshMap->find(name);
    return it == m_MeshMap->end() ? nullptr : it->second;
}

// ---- SpritesHandler -----------------------------------------------------------------------------------------

std::shared_ptr<Engine::Sprite> SpritesHandler::FindSprite(const std::string& spriteName) const {
    // Sets are searched from last to first, so a later set overrides an earlier one with the same
    // sprite name. A set's first lookup may also build its index.
    for (auto it = m_SpritesData.rbegin(); it != m_SpritesData.rend(); ++it) {
        if (!*it) continue;
        if (auto sprite = (*it)->Find(spriteName)) return sprite;
    }
    return nullptr;
}

// ---- ShaderFinder ------------------------------------------------------------------------------------------------

std::shared_ptr<Engine::Shader> ShaderFinder::FindShaderByFileName(const std::string& name) {
    ResMgr* mgr = ResMgr::S();
    IRes* res = mgr != nullptr ? mgr->GetRes(name, false) : nullptr;
    // A missing manager, a missing resource and an asset that is not a shader all become null here
    // and share one error below.
    std::shared_ptr<Engine::Shader> shader = res != nullptr ? Engine::AssetCast<Engine::Shader>(res->asset()) : nullptr;
    if (!shader) {
        Log::e("Not Find Shader:" + name);
        return nullptr;
    }
    // An unsupported shader is logged but still returned, so a non-null result does not mean it
    // can run.
    if (!shader->isSupported()) Log::e("Shader Not Support:" + name);
    return shader;
}

std::shared_ptr<Engine::Shader> ShaderFinder::FindShader(const std::string& name) { return ResHolder::S().FindShader(name); }

// ---- data asset kinds ---------------------------------------------------------------------------------------------

namespace {

bool ReadJson(const Engine::AssetSource& source, nlohmann::json& out, std::string& why) {
    std::vector<std::uint8_t> bytes;
    if (!source.ReadBytes(bytes, &why)) return false;
    // The last argument turns parse exceptions off. Bad input yields a discarded value instead,
    // which the next test turns into an ordinary failure along with any top-level value that is
    // not an object.
    out = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (out.is_discarded() || !out.is_object()) {
        why = "not a JSON object";
        return false;
    }
    return true;
}

// The list of resource paths under `key`; false (why set) when it is not one.
bool ReadPaths(const nlohmann::json& j, const char* key, std::vector<std::string>& out, std::string& why) {
    auto it = j.find(key);
    // A missing key counts as an empty list, so a file holding just {} loads as an asset with no
    // entries.
    if (it == j.end()) return true;
    if (!it->is_array()) {
        why = std::string("\"") + key + "\" is not a list";
        return false;
    }
    for (const auto& p : *it) {
        // Entries before the bad one are already in `out`, so its contents count only when the
        // result is true.
        if (!p.is_string()) {
            why = std::string("an entry of \"") + key + "\" is not a path";
            return false;
        }
        out.push_back(p.get<std::string>());
    }
    return true;
}

// Loading is all or nothing: with three paths listed and the second one missing, the whole asset
// fails and the half-filled list is dropped.
Engine::AssetPtr LoadSpritesData(const Engine::AssetSource& source) {
    nlohmann::json j;
    std::string why;
    std::vector<std::string> paths;
    if (!ReadJson(source, j, why) || !ReadPaths(j, "sprites", paths, why)) return source.Fail(why);
    auto data = std::make_shared<SpritesData>();
    // The atlas name is optional, and a value that is not a string is ignored without failing the
    // load.
    if (auto it = j.find("atlasName"); it != j.end() && it->is_string()) data->atlasName(it->get<std::string>());
    std::vector<SpritesData::SpritePtr> list;
    for (const std::string& path : paths) {
        auto sprite = source.resources.Load<Engine::Sprite>(path);
        if (!sprite) return source.Fail("no sprite \"" + path + "\"");
        list.push_back(sprite);
    }
    // Keeps the order of the file, which decides the winner among equal names. The index, and any
    // warning about duplicates, waits for the first Find.
    data->spritesList(std::move(list));
    return data;
}

// Works as LoadSpritesData does, with paths under "meshes" and no atlas name; one mesh that cannot
// be loaded fails the whole holder.
Engine::AssetPtr LoadMeshHolder(const Engine::AssetSource& source) {
    nlohmann::json j;
    std::string why;
    std::vector<std::string> paths;
    if (!ReadJson(source, j, why) || !ReadPaths(j, "meshes", paths, why)) return source.Fail(why);
    auto holder = std::make_shared<MeshHolder>();
    std::vector<MeshHolder::MeshPtr> list;
    for (const std::string& path : paths) {
        auto mesh = source.resources.Load<Engine::Mesh>(path);
        if (!mesh) return source.Fail("no mesh \"" + path + "\"");
        list.push_back(mesh);
    }
    holder->meshList(std::move(list));
    return holder;
}

// These constants are built during static initialisation and nothing in this file refers to them
// again. The designated initialisers must stay in the order in which the struct declares its
// fields.
const Engine::AssetKindRegistration s_SpritesDataKind({.name = "spritesdata",
                                                       .suffix = ".spritesdata.json",
                                                       .order = 60,
                                                       .type = typeid(SpritesData),
                                                       .load = &LoadSpritesData});
const Engine::AssetKindRegistration s_MeshHolderKind({.name = "meshholder",
                                                      .suffix = ".meshholder.json",
                                                      .order = 61,
                                                      .type = typeid(MeshHolder),
                                                      .load = &LoadMeshHolder});

} // namespace

} // namespace Ostrel
