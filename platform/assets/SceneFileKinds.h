// Templates and records as packaged assets, and the loader behind
// Engine::AssetRef (platform/engine/serialize/Fields.h).
//
//     auto star = Engine::Resources::Default().Load<Engine::TemplateAsset>("UI/Star");   // UI/Star.prefab.json
//     Engine::SceneObject* go = star->Instantiate(parent, /*worldPositionStays*/ false);
//
//     auto rec = Engine::Resources::Default().Load<Engine::RecordAsset>("Config/AppConfig"); // Config/AppConfig.json
//     std::shared_ptr<const AppConfig> shared = rec->As<AppConfig>();   // read once, shared
//     std::unique_ptr<AppConfig> mine = rec->Copy<AppConfig>();         // a fresh copy to change
//
// Kinds: "template" (".prefab.json", order 50, the object-tree form) and
// "record" (".json", order 800, reached only by Load<RecordAsset>: an
// untyped load of a .json file still gives the TextAsset). A template file
// is checked whole when loaded: a malformed one, an unknown class or field
// fails the load with the error naming the file, object and field. A record
// file is only parsed as JSON when loaded; it is read into a class at As/Copy
// (errors name the file and field, and give null).
#pragma once

#include "platform/assets/Asset.h"
#include "platform/engine/serialize/ObjectTree.h"
#include "platform/engine/serialize/Record.h"

#include <map>
#include <memory>
#include <typeindex>

namespace Engine {

class TemplateAsset final : public Asset {
public:
    explicit TemplateAsset(std::shared_ptr<const ObjectTree> tree) : m_Tree(std::move(tree)) {}
    const ObjectTree& tree() const { return *m_Tree; }
    // A new instance (see ObjectTree::Instantiate); null on failure.
    SceneObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const {
        return m_Tree->Instantiate(parent, worldPositionStays);
    }

private:
    std::shared_ptr<const ObjectTree> m_Tree;
};

class RecordAsset final : public Asset {
public:
    RecordAsset(std::shared_ptr<const nlohmann::json> json, std::string file);

    // The record read as T once (later calls share it); null when the file
    // does not fit T (logged).
    template <class T>
    std::shared_ptr<const T> As() const {
        auto it = m_Read.find(typeid(T));
        if (it != m_Read.end()) return std::static_pointer_cast<const T>(it->second);
        std::shared_ptr<T> made = Copy<T>();
        if (made) m_Read.emplace(typeid(T), made);
        return made;
    }

    // A new T read from the file; null when it does not fit (logged).
    template <class T>
    std::unique_ptr<T> Copy(SerializeError* error = nullptr) const {
        auto out = std::make_unique<T>();
        if (!ReadRecordJson(*m_Json, m_File, FieldsOf<T>(), out.get(), error)) return nullptr;
        return out;
    }

    const std::string& file() const { return m_File; }
    // The record as the file holds it.
    const nlohmann::json& json() const { return *m_Json; }

private:
    std::shared_ptr<const nlohmann::json> m_Json;
    std::string m_File;
    mutable std::map<std::type_index, std::shared_ptr<const void>> m_Read;
};

} // namespace Engine
