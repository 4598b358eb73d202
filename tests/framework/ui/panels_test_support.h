// Shared pieces of the framework-panel tests: the shipped templates served
// through the fake loader.
#pragma once

#include <memory>
#include <string>

#include "platform/assets/SceneFileKinds.h"
#include "platform/engine/serialize/ObjectTree.h"

namespace Ostrel::testing {

// Resources/UI/Panels/Common/<name>.prefab.json as a template asset.
inline std::shared_ptr<Engine::TemplateAsset> CommonTemplate(const std::string& name) {
    std::string file = std::string(CORBELL_SOURCE_DIR) + "/Resources/UI/Panels/Common/" + name + ".prefab.json";
    Engine::SerializeError error;
    auto tree = Engine::ObjectTree::ParseFile(file, name, &error);
    if (!tree) return nullptr;
    return std::make_shared<Engine::TemplateAsset>(tree);
}

} // namespace Ostrel::testing
