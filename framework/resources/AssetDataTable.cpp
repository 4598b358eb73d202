// Sections: reading the stored shape | ABUnit | SerializeData |
// AssetDataPackage | AssetDataTable
#include "framework/resources/AssetDataTable.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/SerializeHelper.h"
#include "framework/foundation/util/TimeHelper.h"
#include "framework/resources/ProjectPathConfig.h"
#include "framework/foundation/util/TextCase.h"

namespace Ostrel {

using namespace Engine::Nrbf;

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The separator stays on the result, so a bundle name can be appended directly: "res/ui/list.bin"
// gives "res/ui/", and "list.bin" gives an empty folder. Both slash kinds count.
std::string FolderOf(const std::string& path) {
    std::size_t at = path.find_last_of("/\\");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

Value Text(const std::string& s) { return Value::String(s); }

// ---- reading the stored shape ----

const std::string* MemberText(const ClassObject& o, const char* name, bool& ok) {
    const Member* m = o.Find(name);
    // A stored null is legal and returns nullptr with ok untouched; an absent member or one that
    // is not a string clears ok. The helpers only ever clear the flag, so a caller can read
    // several members and test it once.
    if (m == nullptr || (!m->value.IsNull() && m->value.AsString() == nullptr)) {
        ok = false;
        return nullptr;
    }
    return m->value.AsString();
}

std::int64_t MemberInt(const ClassObject& o, const char* name, bool& ok) {
    const Member* m = o.Find(name);
    std::optional<std::int64_t> v = m != nullptr ? m->value.AsInt64() : std::nullopt;
    // The zero returned here is a filler: only ok tells it from a stored zero.
    if (!v) {
        ok = false;
        return 0;
    }
    return *v;
}

const ArrayObject* MemberArray(const ClassObject& o, const char* name, bool& ok) {
    const Member* m = o.Find(name);
    // Same null rule as for text: a null array returns nullptr with ok kept, and FromNrbf then
    // treats it as having no entries.
    if (m == nullptr || (!m->value.IsNull() && m->value.AsArray() == nullptr)) {
        ok = false;
        return nullptr;
    }
    return m->value.AsArray();
}

} // namespace

// ---- ABUnit --------------------------------------------------------------------------------------

ABUnit::ABUnit(std::string name, std::vector<std::string> depends, std::string md5Text, std::int64_t time,
               std::int32_t size)
    : abName(std::move(name)), md5(std::move(md5Text)), buildTime(time), fileSize(size) {
    // Leaving abDepends unset makes ToNrbf write a null instead of an empty array, the same state
    // FromNrbf produces for an empty list.
    if (!depends.empty()) abDepends = std::move(depends);
}

std::string ABUnit::ToString() const {
    std::string text = Log::Format("ABName:{0}<{1}>-<{2}>-<{3}B>", abName, md5, buildTime, fileSize);
    if (abDepends)
        for (const auto& d : *abDepends) text += " #:" + d;
    return text;
}

// ---- SerializeData -----------------------------------------------------------------------------------

ClassObject AssetDataPackage::SerializeData::ToNrbf() const {
    auto units = std::make_shared<ArrayObject>();
    units->elementType = MemberType::Class(kABUnitClass);
    // Bundles are written in array order because every asset entry refers to its bundle by
    // position; sorting or skipping here would shift those indexes.
    for (const ABUnit& u : abUnitArray) {
        auto depends = std::shared_ptr<ArrayObject>();
        if (u.abDepends) {
            depends = std::make_shared<ArrayObject>();
            depends->elementType = MemberType::String();
            for (const auto& d : *u.abDepends) depends->items.push_back(Text(d));
        }
        auto c = std::make_shared<ClassObject>();
        c->className = kABUnitClass;
        // FromNrbf finds members by these exact names and rejects an entry when one is absent, so
        // a rename here has to be matched there and makes lists already stored unreadable.
        c->members = {
            {"abName", MemberType::String(), Text(u.abName)},
            {"abDepends", MemberType::StringArray(), depends ? Value::Array(depends) : Value()},
            {"md5", MemberType::String(), Text(u.md5)},
            {"buildTime", MemberType::Of(PrimitiveType::Int64), Value::Int64(u.buildTime)},
            {"fileSize", MemberType::Of(PrimitiveType::Int32), Value::Int32(u.fileSize)},
        };
        units->items.push_back(Value::Object(c));
    }
    auto assets = std::make_shared<ArrayObject>();
    assets->elementType = MemberType::Class(kAssetDataClass);
    for (const AssetData& a : assetDataArray) {
        auto c = std::make_shared<ClassObject>();
        c->className = kAssetDataClass;
        c->members = {
            {"m_AssetName", MemberType::String(), Text(a.assetName())},
            {"m_AbIndex", MemberType::Of(PrimitiveType::Int32), Value::Int32(a.assetBundleIndex())},
            {"m_AssetType", MemberType::Of(PrimitiveType::Int16), Value::Int16(a.assetType())},
        };
        assets->items.push_back(Value::Object(c));
    }
    ClassObject root;
    root.className = kSerializeClass;
    root.members = {
        {"m_Key", MemberType::String(), Text(key)},
        {"m_ABUnitArray", MemberType::Class(std::string(kABUnitClass) + "[]"), Value::Array(units)},
        {"m_AssetDataArray", MemberType::Class(std::string(kAssetDataClass) + "[]"), Value::Array(assets)},
        {"m_BuildTime", MemberType::Of(PrimitiveType::Int64), Value::Int64(buildTime)},
    };
    return root;
}

std::optional<AssetDataPackage::SerializeData> AssetDataPackage::SerializeData::FromNrbf(const ClassObject& object,
                                                                                         std::string* error) {
    // The reason is optional: callers that only need success or failure pass a null error pointer.
    auto fail = [error](const std::string& why) -> std::optional<SerializeData> {
        if (error != nullptr) *error = why;
        return std::nullopt;
    };
    if (object.className != kSerializeClass) return fail("root object is of class " + object.className);
    bool ok = true;
    SerializeData data;
    if (const std::string* key = MemberText(object, "m_Key", ok)) data.key = *key;
    data.buildTime = MemberInt(object, "m_BuildTime", ok);
    const ArrayObject* units = MemberArray(object, "m_ABUnitArray", ok);
    const ArrayObject* assets = MemberArray(object, "m_AssetDataArray", ok);
    // Tested before the arrays are walked, so a missing m_ABUnitArray is a failure here, while one
    // stored as null passes and gives a package without bundles.
    if (!ok) return fail("members of the package are missing or of another type");
    if (units != nullptr) {
        for (const Value& item : units->items) {
            ABUnit unit;
            // A null bundle keeps its place, so that later indexes still match.
            if (const ClassObject* u = item.AsObject()) {
                if (u->className != kABUnitClass) return fail("bundle entry of class " + u->className);
                if (const std::string* s = MemberText(*u, "abName", ok)) unit.abName = *s;
                if (const std::string* s = MemberText(*u, "md5", ok)) unit.md5 = *s;
                unit.buildTime = MemberInt(*u, "buildTime", ok);
                // The cast narrows back to the width ToNrbf writes, Int32, since the integer
                // helper returns 64 bits for every field.
                unit.fileSize = static_cast<std::int32_t>(MemberInt(*u, "fileSize", ok));
                if (const ArrayObject* d = MemberArray(*u, "abDepends", ok)) {
                    std::vector<std::string> depends;
                    // Entries that are not strings are skipped without failing the list; if none
                    // remain, the bundle ends up with no dependencies.
                    for (const Value& dv : d->items)
                        if (const std::string* s = dv.AsString()) depends.push_back(*s);
                    if (!depends.empty()) unit.abDepends = std::move(depends);
                }
                // ok was still true when this entry began, so a cleared flag here means that this
                // bundle entry is the bad one, and the whole list is refused.
                if (!ok) return fail("bundle entry members are missing or of another type");
            }
            data.abUnitArray.push_back(std::move(unit));
        }
    }
    if (assets != nullptr) {
        for (const Value& item : assets->items) {
            const ClassObject* a = item.AsObject();
            // Unlike a null bundle, a null asset can be dropped: nothing refers to assets by
            // position.
            if (a == nullptr) continue;
            if (a->className != kAssetDataClass) return fail("asset entry of class " + a->className);
            std::string name;
            if (const std::string* s = MemberText(*a, "m_AssetName", ok)) name = *s;
            // The index is kept as stored, without comparing it to the bundle count; the path and
            // dependency lookups make that check when they use it.
            auto index = static_cast<std::int32_t>(MemberInt(*a, "m_AbIndex", ok));
            auto type = static_cast<std::int16_t>(MemberInt(*a, "m_AssetType", ok));
            if (!ok) return fail("asset entry members are missing or of another type");
            data.assetDataArray.emplace_back(std::move(name), index, type);
        }
    }
    return data;
}

// ---- AssetDataPackage -------------------------------------------------------------------------------

AssetDataPackage::AssetDataPackage(std::string key, std::string exportPath, std::int64_t buildTime)
    : m_Key(std::move(key)), m_BuildTime(buildTime), m_ExportPath(std::move(exportPath)) {}

AssetDataPackage::AssetDataPackage(const SerializeData& data, std::string path) : m_FolderPath(FolderOf(path)) {
    SetSerizlizeData(data);
}

void AssetDataPackage::SetSerizlizeData(const SerializeData& data) {
    // Bundles are set before the assets because AddAssetData reads their names when it reports a
    // duplicate. The old map goes first too, or names from the previous list would count as
    // duplicates and keep their old entries.
    m_Key = data.key;
    m_BuildTime = data.buildTime;
    m_ABUnitArray = data.abUnitArray;
    m_AssetDataMap.reset();
    for (const AssetData& a : data.assetDataArray) AddAssetData(a);
}

void AssetDataPackage::Reset() {
    // Key, build time and folder survive a reset; pointers obtained earlier from GetAssetData or
    // GetABUnit do not.
    m_ABUnitArray.clear();
    m_AssetDataMap.reset();
}

int AssetDataPackage::AddAssetBundleName(const std::string& name, const std::vector<std::string>& depends,
                                         const std::string& md5, std::int32_t fileSize, std::int64_t buildTime) {
    if (name.empty()) return -1;
    // A name already listed, in any letter case, returns its present index and changes nothing:
    // the dependencies, digest, size and time passed in are dropped.
    if (const AssetData* existing = GetAssetData(name)) return existing->assetBundleIndex();
    // Taken before the append, so it is the new bundle's position: with three bundles present the
    // new one gets 3.
    int index = static_cast<int>(m_ABUnitArray.size());
    m_ABUnitArray.emplace_back(name, depends, md5, buildTime, fileSize);
    // The bundle is also listed as an asset under its own name, with type 0. GetAssetBundleDepends
    // and GetAssetBundlePath find a bundle through this entry, and the repeat check above relies
    // on it.
    AddAssetData(AssetData(name, index, 0));
    return index;
}

int AssetDataPackage::GetAssetBundleIndex(const std::string& name) const {
    // Scans the bundle array, not the asset map, so an asset's name is not found here unless a
    // bundle bears it too.
    for (std::size_t i = 0; i < m_ABUnitArray.size(); ++i)
        if (TextCase::EqualsIgnoreCase(m_ABUnitArray[i].abName, name)) return static_cast<int>(i);
    Log::w("Failed Find AssetBundleIndex By Name:" + name);
    return -1;
}

bool AssetDataPackage::AddAssetData(const AssetData& data) {
    if (!m_AssetDataMap) m_AssetDataMap = std::make_unique<std::map<std::string, AssetData>>();
    if (data.assetName().empty()) return false;
    // Only the map key is lower-cased; the stored AssetData keeps its own spelling, and that is
    // what GetSerializeData writes back.
    std::string key = TextCase::ToLower(data.assetName());
    // A trailing space is only reported; the entry is still added under that key.
    if (!key.empty() && key.back() == ' ') Log::e("Asset Name Is InValid:" + key);
    auto it = m_AssetDataMap->find(key);
    if (it == m_AssetDataMap->end()) {
        m_AssetDataMap->emplace(key, data);
        return true;
    }
    // Turns an index outside the bundle array into an empty name, so that the duplicate message
    // can be built for any stored index.
    auto bundleName = [this](int index) {
        return index >= 0 && index < static_cast<int>(m_ABUnitArray.size()) ? m_ABUnitArray[index].abName
                                                                             : std::string();
    };
    const std::string oldAB = bundleName(it->second.assetBundleIndex());
    std::string message = Log::Format("Already Add AssetData :{0} \n OldAB:{1}      NewAB:{2}", data.assetName(), oldAB,
                                      bundleName(data.assetBundleIndex()));
    // This choice affects only the log level; the first entry stays and the new one is dropped
    // either way. The suffix test works in any letter case because key is lower-cased, while
    // "anim" must match the bundle name's own case.
    if (EndsWith(key, "spritesdata") || oldAB.find("anim") != std::string::npos)
        Log::w(std::string_view(message));
    else
        Log::e(std::string_view(message));
    return false;
}

const AssetData* AssetDataPackage::GetAssetData(const std::string& name) const {
    if (!m_AssetDataMap) return nullptr;
    // The pointer returned refers into the map. Adding more assets leaves it valid, but
    // SetSerizlizeData and Reset destroy the entry behind it.
    auto it = m_AssetDataMap->find(TextCase::ToLower(name));
    return it == m_AssetDataMap->end() ? nullptr : &it->second;
}

bool AssetDataPackage::GetAssetBundleName(const std::string& assetName, int index, std::string& result) const {
    // The asset name only proves that this package lists it; the index is the caller's and need
    // not be the asset's own. On failure result is left as it was.
    if (index < 0 || index >= static_cast<int>(m_ABUnitArray.size()) || GetAssetData(assetName) == nullptr)
        return false;
    result = m_ABUnitArray[static_cast<std::size_t>(index)].abName;
    return true;
}

bool AssetDataPackage::GetAssetBundlePath(const std::string& assetName, std::string& result) const {
    const AssetData* data = GetAssetData(assetName);
    if (data == nullptr) return false;
    int index = data->assetBundleIndex();
    if (index < 0 || index >= static_cast<int>(m_ABUnitArray.size())) return false;
    // The folder is that of the list file: a list read from "res/list.bin" with bundle "ui/main"
    // gives "res/ui/main".
    result = m_FolderPath + m_ABUnitArray[static_cast<std::size_t>(index)].abName;
    return true;
}

const ABUnit* AssetDataPackage::GetABUnit(const std::string& assetName) const {
    // Despite the parameter's name, this compares with bundle names. The pointer refers into the
    // bundle array, so a later AddAssetBundleName may invalidate it when the array grows.
    for (const ABUnit& u : m_ABUnitArray)
        if (TextCase::EqualsIgnoreCase(u.abName, assetName)) return &u;
    return nullptr;
}

bool AssetDataPackage::GetAssetBundleDepends(const std::string& abName,
                                             std::optional<std::vector<std::string>>& depends) const {
    const AssetData* data = GetAssetData(abName);
    if (data == nullptr) return false;
    int index = data->assetBundleIndex();
    if (index < 0 || index >= static_cast<int>(m_ABUnitArray.size())) return false;
    // True with an empty optional means the bundle is known and depends on nothing; false means
    // this package cannot answer. Given an asset's name, this yields the dependencies of the
    // bundle holding it.
    depends = m_ABUnitArray[static_cast<std::size_t>(index)].abDepends;
    return true;
}

bool AssetDataPackage::LoadFromFile(const std::string& path) {
    auto object = SerializeHelper::DeserializeBinary(FileMgr::S().OpenReadStream(path));
    if (!object) return false;
    auto data = SerializeData::FromNrbf(*object, nullptr);
    if (!data) return false;
    // Nothing is changed until both decoding and the shape check have succeeded, so a failed load
    // leaves the package as it was.
    m_FolderPath = FolderOf(path);
    SetSerizlizeData(*data);
    return true;
}

AssetDataPackage::SerializeData AssetDataPackage::GetSerializeData() const {
    SerializeData data;
    data.key = m_Key;
    data.buildTime = m_BuildTime;
    data.abUnitArray = m_ABUnitArray;
    // Assets come out sorted by lower-cased name, whatever order they were added in; bundles above
    // keep their index order. Without a map the asset list stays empty.
    if (m_AssetDataMap)
        for (const auto& [k, v] : *m_AssetDataMap) data.assetDataArray.push_back(v);
    return data;
}

bool AssetDataPackage::Save(const std::string& outFolder) const {
    // Joined without a separator, so outFolder must bring its own: "out/" with "i18res/en" gives
    // "out/i18res/en".
    const std::string folder = outFolder + m_ExportPath;
    std::error_code ec;
    // The error code keeps this call from throwing on a file system error; the result of Save
    // comes from the write below.
    std::filesystem::create_directories(folder, ec);
    ClassObject object = GetSerializeData().ToNrbf();
    return SerializeHelper::SerializeBinary(folder + "/" + ProjectPathConfig::S().abConfigfileName(), &object);
}

void AssetDataPackage::Dump() const {
    std::string text = "#DUMP AssetDataPackage:" + m_Key;
    for (const ABUnit& u : m_ABUnitArray) text += "\n" + u.ToString();
    Log::i(text);
}

// ---- AssetDataTable -----------------------------------------------------------------------------------

void AssetDataTable::LoadPackageFromFile(const std::string& path) {
    if (path.empty()) return;
    auto object = SerializeHelper::DeserializeBinary(FileMgr::S().OpenReadStream(path));
    if (!object) {
        Log::e("Failed Deserialize AssetDataTable:" + path);
        return;
    }
    std::string why;
    auto data = AssetDataPackage::SerializeData::FromNrbf(*object, &why);
    if (!data) {
        Log::e("Failed Load AssetDataTable:" + path);
        return;
    }
    // Reached only with a fully decoded list, so a broken file leaves any earlier package of the
    // same key in place.
    BuildAssetDataPackage(*data, path);
}

void AssetDataTable::LoadPackageFromBytes(const std::vector<std::uint8_t>& bytes, const std::string& path) {
    // Decodes the bytes given and never opens path.
    ReadResult read = ReadNrbf(std::span<const std::uint8_t>(bytes));
    if (!read.ok()) {
        Log::e("Failed Deserialize AssetDataTable:" + path);
        return;
    }
    auto data = AssetDataPackage::SerializeData::FromNrbf(*read.root, nullptr);
    if (!data) {
        Log::e("Failed Load AssetDataTable:" + path);
        return;
    }
    BuildAssetDataPackage(*data, path);
}

void AssetDataTable::BuildAssetDataPackage(const AssetDataPackage::SerializeData& data, const std::string& path) {
    auto package = std::make_unique<AssetDataPackage>(data, path);
    for (int i = static_cast<int>(m_AllAssetDataPackages.size()) - 1; i >= 0; --i) {
        AssetDataPackage* old = m_AllAssetDataPackages[static_cast<std::size_t>(i)].get();
        if (old->key() != package->key()) continue;
        // Equal times still replace: with 100 held, a list of 100 takes over and one of 99 is
        // discarded.
        if (package->buildTime() < old->buildTime()) return; // older than what we have
        // The active list holds raw pointers, so the old package must leave it before the erase
        // below destroys the object.
        m_ActiveAssetDataPackages.erase(
            std::remove(m_ActiveAssetDataPackages.begin(), m_ActiveAssetDataPackages.end(), old),
            m_ActiveAssetDataPackages.end());
        m_AllAssetDataPackages.erase(m_AllAssetDataPackages.begin() + i);
        // Stopping at the first match is enough: this method and AddAssetBundleName keep at most
        // one package for each key.
        break;
    }
    // The package is owned from here but not yet active, even when it replaced an active one;
    // asset lookups see it only after the next SwitchLanguage.
    m_AllAssetDataPackages.push_back(std::move(package));
}

void AssetDataTable::Reset() {
    for (auto& p : m_AllAssetDataPackages) p->Reset();
    // Cleared before the owning list, so no active pointer outlives its package.
    m_ActiveAssetDataPackages.clear();
    m_AllAssetDataPackages.clear();
}

void AssetDataTable::SwitchLanguage(const std::string& key) {
    m_ActiveAssetDataPackages.clear();
    // The brackets make the match whole: "en" finds "i18res/[en]" but not "i18res/[eng]".
    const std::string marker = "[" + key + "]";
    // Filled backwards, and the active lookups walk backwards again, so they ask packages in the
    // order of the full list: with A then B held, the active list is B, A and a name in both
    // resolves to A.
    for (auto it = m_AllAssetDataPackages.rbegin(); it != m_AllAssetDataPackages.rend(); ++it) {
        const std::string& k = (*it)->key();
        if (k.find("i18res") == std::string::npos || k.find(marker) != std::string::npos)
            m_ActiveAssetDataPackages.push_back(it->get());
    }
    Log::i("AssetDataTable Switch 2 Language:" + key);
}

const AssetData* AssetDataTable::GetAssetData(const std::string& assetName) const {
    // Searches active packages only, and a miss is not logged, unlike in the bundle name and path
    // lookups.
    for (auto it = m_ActiveAssetDataPackages.rbegin(); it != m_ActiveAssetDataPackages.rend(); ++it)
        if (const AssetData* d = (*it)->GetAssetData(assetName)) return d;
    return nullptr;
}

std::optional<std::string> AssetDataTable::GetAssetBundleName(const std::string& assetName, int index) const {
    std::string result;
    // An active package that lists the asset but has no bundle at this index is passed over, and
    // the search goes on with the next.
    for (auto it = m_ActiveAssetDataPackages.rbegin(); it != m_ActiveAssetDataPackages.rend(); ++it)
        if ((*it)->GetAssetBundleName(assetName, index, result)) return result;
    Log::w("Failed GetAssetBundleName : {0} - Index:{1}", assetName, index);
    return std::nullopt;
}

std::optional<std::string> AssetDataTable::GetAssetBundlePath(const std::string& assetName) const {
    std::string result;
    for (auto it = m_ActiveAssetDataPackages.rbegin(); it != m_ActiveAssetDataPackages.rend(); ++it)
        if ((*it)->GetAssetBundlePath(assetName, result)) return result;
    Log::w("Failed GetAssetBundlePath : {0}", assetName);
    return std::nullopt;
}

std::optional<std::vector<std::string>> AssetDataTable::GetAllDependenciesByUrl(const std::string& url) const {
    const std::string name = ProjectPathConfig::AssetBundleUrl2Name(url);
    for (auto it = m_ActiveAssetDataPackages.rbegin(); it != m_ActiveAssetDataPackages.rend(); ++it) {
        std::optional<std::vector<std::string>> depends;
        // The first package that knows the bundle decides. Its answer may itself be none, so
        // callers get the same result for a bundle without dependencies and for an unknown one.
        if ((*it)->GetAssetBundleDepends(name, depends)) return depends;
    }
    return std::nullopt;
}

const ABUnit* AssetDataTable::GetABUnit(const std::string& name) const {
    // Covers all packages, including those of inactive languages, and starts from the end of the
    // list, so the latest added wins; this is the reverse of the order used for asset lookups.
    for (auto it = m_AllAssetDataPackages.rbegin(); it != m_AllAssetDataPackages.rend(); ++it)
        if (const ABUnit* u = (*it)->GetABUnit(name)) return u;
    return nullptr;
}

std::vector<ABUnit> AssetDataTable::GetAllABUnit() const {
    std::vector<ABUnit> all;
    // The last package comes first, with each package's bundles in their own order.
    // CalculateLateList depends on this order when it walks the result backwards.
    for (auto it = m_AllAssetDataPackages.rbegin(); it != m_AllAssetDataPackages.rend(); ++it)
        for (const ABUnit& u : (*it)->abUnits()) all.push_back(u);
    return all;
}

AssetDataPackage* AssetDataTable::GetAssetDataPackage(const std::string& key) const {
    // Keys are compared exactly, letter case included, unlike asset and bundle names.
    for (auto it = m_AllAssetDataPackages.rbegin(); it != m_AllAssetDataPackages.rend(); ++it)
        if ((*it)->key() == key) return it->get();
    return nullptr;
}

void AssetDataTable::GetPackageKey(const std::string& abName, std::string& key, std::string& exportPath) {
    std::size_t slash = abName.find('/');
    // A name without a slash is its own package, even if it contains one of the special words
    // below.
    if (slash == std::string::npos) {
        key = exportPath = abName;
        return;
    }
    // The plain case, "ui/main" giving "ui"; it also stands as the answer when no special word or
    // no folder after it is found.
    key = exportPath = abName.substr(0, slash);
    std::size_t at = std::string::npos;
    std::size_t wordLength = 0;
    if ((at = abName.find("i18res")) != std::string::npos)
        wordLength = 6;
    else if ((at = abName.find("subres")) != std::string::npos)
        wordLength = 6;
    if (at == std::string::npos) return;
    // The extra one takes in the separator: "i18res/en/ui" has the word at 0, so the prefix is
    // "i18res/" and the rest "en/ui". The minimum keeps the cut inside a name that ends with the
    // word: "a/subres" would give 9 but is held to 8.
    const std::size_t prefixEnd = std::min(abName.size(), at + wordLength + 1);
    const std::string prefix = abName.substr(0, prefixEnd);
    const std::string rest = abName.substr(prefixEnd);
    // When no further slash follows, the whole rest is taken: "x/subres/pack" gives key
    // "x/subres/[pack]" and export path "x/subres/pack".
    const std::string sub = rest.substr(0, rest.find('/'));
    if (sub.empty()) return;
    key = prefix + "[" + sub + "]";
    exportPath = prefix + sub;
}

int AssetDataTable::AddAssetBundleName(const std::string& name, const std::vector<std::string>& depends,
                                       const std::string& md5, std::int32_t fileSize, std::int64_t buildTime,
                                       AssetDataPackage** package) {
    // Cleared first, so that a caller never reads a stale pointer after the early return for an
    // empty name.
    if (package != nullptr) *package = nullptr;
    if (name.empty()) return -1;
    std::string key, exportPath;
    GetPackageKey(name, key, exportPath);
    AssetDataPackage* target = GetAssetDataPackage(key);
    if (target == nullptr) {
        // A new package is stamped with the current time; the buildTime argument belongs to the
        // bundle alone. The package is not made active here.
        m_AllAssetDataPackages.push_back(
            std::make_unique<AssetDataPackage>(key, exportPath, static_cast<std::int64_t>(TimeHelper::NowTicks())));
        target = m_AllAssetDataPackages.back().get();
        Log::i("#Create Config Group:" + key);
    }
    // The pointer stays good while more packages are added, since the list holds owning pointers
    // and growth does not move the packages themselves.
    if (package != nullptr) *package = target;
    return target->AddAssetBundleName(name, depends, md5, fileSize, buildTime);
}

bool AssetDataTable::AddAssetData(const std::string& key, const AssetData& data) {
    // Takes a package key as GetPackageKey forms it, such as "i18res/[en]", and does not create a
    // missing package, so the bundle has to be added first.
    AssetDataPackage* package = GetAssetDataPackage(key);
    if (package == nullptr) {
        Log::e("Not Find Group:" + key);
        return false;
    }
    return package->AddAssetData(data);
}

bool AssetDataTable::Save(const std::string& outFolder) const {
    bool ok = true;
    // Save stands left of the && so that it runs for every package even after one has failed.
    for (const auto& p : m_AllAssetDataPackages) ok = p->Save(outFolder) && ok;
    return ok;
}

void AssetDataTable::Dump() const {
    Log::i("#DUMP AssetDataTable BEGIN");
    for (const auto& p : m_AllAssetDataPackages) p->Dump();
    Log::i("#DUMP AssetDataTable END");
}

std::optional<std::vector<ABUnit>> ABUnitHelper::CalculateLateList(const AssetDataTable* oldData,
                                                                   const AssetDataTable* newData, bool addNew) {
    // None means that a table was missing; an empty list means that nothing needs updating.
    if (oldData == nullptr || newData == nullptr) return std::nullopt;
    std::vector<ABUnit> result;
    std::vector<ABUnit> all = newData->GetAllABUnit();
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        // The old table is searched across all its packages, so a bundle that moved to another
        // package is still recognised by name. Bundles present only in the old table are not
        // reported.
        const ABUnit* old = oldData->GetABUnit(it->abName);
        if (old == nullptr) {
            if (addNew) result.push_back(*it);
        } else if (old->md5 != it->md5 && old->buildTime < it->buildTime) {
            // Both a different digest and a later time are needed: old time 10 and new time 20
            // with another digest is listed, while new time 5 is not, so an older build never
            // replaces a newer one.
            result.push_back(*it);
        }
    }
    return result;
}

} // namespace Ostrel
