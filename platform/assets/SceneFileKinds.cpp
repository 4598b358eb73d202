// The "template" and "record" asset kinds, and the asset resolver of AssetRef.
#include "platform/assets/SceneFileKinds.h"

#include "platform/assets/AssetKinds.h"
#include "platform/assets/Resources.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace Engine {

RecordAsset::RecordAsset(std::shared_ptr<const nlohmann::json> json, std::string file)
    : m_Json(std::move(json)), m_File(std::move(file)) {}

namespace {

// Messages name the file as "Resources/<path><suffix>".
std::string DisplayName(const AssetSource& source) { return "Resources/" + source.path + source.kind.suffix; }

// Reads the file under the source's rules and parses it into an object tree that the asset then
// owns. A read failure is reported through Fail, but a parse failure returns plain null because it
// is already logged.
AssetPtr LoadTemplate(const AssetSource& source) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.ReadBytes(bytes, &why)) return source.Fail(why);
    SerializeError error; // Parse logs it with the place in the file
    auto tree = ObjectTree::Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  DisplayName(source), &error);
    if (!tree) return nullptr;
    return std::make_shared<TemplateAsset>(std::move(tree));
}

// Parses into a shared JSON value, which the asset keeps along with the display name. Text that
// parses but is not an object, such as an array, is refused, so a RecordAsset made here always
// holds an object.
AssetPtr LoadRecord(const AssetSource& source) {
    std::vector<std::uint8_t> bytes;
    std::string why;
    if (!source.ReadBytes(bytes, &why)) return source.Fail(why);
    auto json = std::make_shared<nlohmann::json>();
    std::string name = DisplayName(source);
    if (!ParseRecordJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name, *json, nullptr)) {
        return nullptr;
    }
    if (!json->is_object()) return source.Fail("a record file is an object of fields");
    return std::make_shared<RecordAsset>(std::move(json), std::move(name));
}

// This object exists for its constructor, which runs during static initialisation; nothing else
// here refers to it.
const AssetKindRegistration s_TemplateKind({.name = "template",
                                            .suffix = ".prefab.json",
                                            .order = 50,
                                            .type = typeid(TemplateAsset),
                                            .load = &LoadTemplate});

// The suffix is a plain ".json", so byDefault is off: an untyped load of "Data/A" does not take
// "Data/A.json" as a record, while Load<RecordAsset>("Data/A") does.
const AssetKindRegistration s_RecordKind({.name = "record",
                                          .suffix = ".json",
                                          .order = 800,
                                          .type = typeid(RecordAsset),
                                          .byDefault = false,
                                          .load = &LoadRecord});

// AssetRef<T>::Get() loads through the packaged resources.
const bool s_Resolver = [] {
    // Default() is called inside the lambda, at each lookup, so installing the resolver does not
    // create the loader during static initialisation and a later folder change is followed.
    detail::SetAssetResolver([](const std::string& path, std::type_index type) -> std::shared_ptr<Asset> {
        if (type == std::type_index(typeid(Asset))) return Resources::Default().Load(path);
        return Resources::Default().Load(path, type);
    });
    return true;
}();

} // namespace

} // namespace Engine
