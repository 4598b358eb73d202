// Object-tree files (scenes and templates), instantiation and cloning.
//
//     Engine::SerializeError error;
//     auto tree = Engine::ObjectTree::ParseFile(file, "Resources/UI/Star.prefab.json", &error);
//     if (!tree) { ... error.ToString() names the file, the object path and the field ... }
//     Engine::SceneObject* star = tree->Instantiate(parentTransform, /*worldPositionStays*/ false);
//     std::string text = Engine::WriteObjectTree({star});               // back to the file form
//
// Reading is atomic: the whole file is parsed and checked (classes, fields,
// values, references) into an ObjectTree before any object exists; building
// makes the objects inactive, fills their fields and only then activates the
// roots that are active, so no creation hook sees a half-filled object and a
// failure leaves nothing behind. Instantiating and cloning copy the whole
// tree, inactive parts included; the creation hooks of the active parts run
// before the call returns (deferred under an inactive parent). References
// inside the file point into the new objects. (Clones of live objects are
// Object::Instantiate; see RemapDeclaredReferences in Fields.h.)
#pragma once

#include "platform/engine/SceneObject.h"
#include "platform/engine/Math.h"
#include "platform/engine/Scene.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// What went wrong in a file, and where.
struct SerializeError {
    std::string file;       // as the caller named it
    std::string objectPath; // "Root/Child" ("" when not inside an object)
    std::string component;  // class name ("" when not inside a component)
    std::string field;      // "items[2].label" ("" when not inside a field)
    std::string message;

    // `<file>: object "Root/Child", component "Spinner", field "speed": expected a number`
    std::string ToString() const;
};

// Bounds for files read from outside.
struct ObjectTreeLimits {
    static constexpr size_t kMaxFileBytes = 16u * 1024u * 1024u;
    static constexpr size_t kMaxJsonDepth = 200;
    static constexpr size_t kMaxObjects = 100000;
    static constexpr size_t kMaxComponentsPerObject = 128;
    static constexpr size_t kMaxValues = 4u * 1024u * 1024u; // list elements of a file
};

class ObjectTree {
public:
    struct Node;

    // Parses and checks a file's text. nullptr (and *error, also logged) on
    // failure. `fileName` is only used in messages.
    static std::shared_ptr<const ObjectTree> Parse(std::string_view text, std::string fileName, SerializeError* error);
    // Reads a file (bounded), then Parse. `displayName` defaults to the file.
    static std::shared_ptr<const ObjectTree> ParseFile(const std::filesystem::path& file, std::string displayName,
                                                       SerializeError* error);
    static std::shared_ptr<const ObjectTree> ParseJson(const nlohmann::json& root, std::string fileName,
                                                       SerializeError* error);

    ~ObjectTree();
    const std::string& file() const { return m_File; }
    size_t rootCount() const { return m_Roots.size(); }
    size_t objectCount() const;

    // A template: the file's single root, built under `parent` (a root of the
    // active scene when null) and named as in the file with "(Clone)"
    // appended, as the engine names a clone. worldPositionStays: the file's placement is
    // the world placement; else it is local to the parent. nullptr (and an
    // error) when the tree has not exactly one root or building fails.
    SceneObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false,
                            SerializeError* error = nullptr) const;

    // Every root, as roots of `scene` (the active scene when invalid), in
    // file order. Empty on failure (nothing is left). With `activate` false
    // the roots stay inactive and ActivateRoots finishes the job.
    std::vector<SceneObject*> BuildRoots(Scene scene, SerializeError* error, bool activate = true) const;
    // Activates the built roots whose file flag is active, in order.
    void ActivateRoots(const std::vector<SceneObject*>& roots) const;

private:
    friend class ObjectTreeParser;
    friend class ObjectTreeBuilder;
    ObjectTree();
    std::string m_File;
    std::vector<Node> m_Nodes;  // depth first, parents before children
    std::vector<int> m_Roots;
};

// The file form of live trees (each root with its whole tree, inactive parts
// included). References to objects outside the written trees are written as
// null, with a warning.
nlohmann::json WriteObjectTreeJson(const std::vector<const SceneObject*>& roots);
std::string WriteObjectTree(const std::vector<const SceneObject*>& roots);
// A loaded scene's roots, in order: the scene-file form of what it holds now.
std::string WriteSceneObjects(Scene scene);

} // namespace Engine
