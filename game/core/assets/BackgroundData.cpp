/*
 * Binds the background records to the field names of their data asset, loads that asset and
 * answers lookups in it. Load hands out a shared read-only object. Both picture getters go through
 * Picture, which turns a number counted from 1 into an asset reference and resolves it, while
 * FindEarned scans the records in list order.
 */
#include "game/core/assets/BackgroundData.h"

#include <string>

#include "framework/foundation/core/Log.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"

namespace Corbell::Game {

void BackGroundFindData::DeclareFields(Engine::FieldList<BackGroundFindData>& f) {
    // The strings are the keys of the JSON asset, so they must stay as they are there even if a
    // member is renamed.
    f.Add("level", &BackGroundFindData::level)
        .Add("count", &BackGroundFindData::count)
        .Add("backgroundImgNum", &BackGroundFindData::backgroundImgNum);
}

void BackgroundData::DeclareFields(Engine::FieldList<BackgroundData>& f) {
    f.Add("m_BackGroundFindNums", &BackgroundData::m_BackGroundFindNums)
        .Add("m_BackGroundImgs", &BackgroundData::m_BackGroundImgs)
        .Add("m_BackGroundIcons", &BackgroundData::m_BackGroundIcons);
}

std::shared_ptr<const BackgroundData> BackgroundData::Load() {
    auto asset = Engine::Resources::Default().Load<Engine::RecordAsset>(kResourcePath);
    // A missing asset and one that yields no BackgroundData both end as null here and share the
    // error below.
    std::shared_ptr<const BackgroundData> data = asset ? asset->As<BackgroundData>() : nullptr;
    if (!data) Ostrel::Log::e(std::string("Not Find BackgroundData: ") + kResourcePath);
    return data;
}

namespace {

std::shared_ptr<Engine::Sprite> Picture(const std::vector<Engine::AssetRef<Engine::Sprite>>& list, int n,
                                        const char* what) {
    // Out-of-range numbers give null without a log, since 0 is a normal value. With two pictures,
    // 1 and 2 pass and 3 does not.
    if (n < 1 || n > static_cast<int>(list.size())) return nullptr;
    const Engine::AssetRef<Engine::Sprite>& ref = list[static_cast<std::size_t>(n - 1)];
    std::shared_ptr<Engine::Sprite> sprite = ref.Get();
    if (!sprite)
        Ostrel::Log::e(std::string("BackgroundData: ") + what + " " + std::to_string(n) + " \"" + ref.path() +
                       "\" not found");
    return sprite;
}

} // namespace

std::shared_ptr<Engine::Sprite> BackgroundData::GetBackgroundImg(int backgroundNum) const {
    return Picture(m_BackGroundImgs, backgroundNum, "background");
}

std::shared_ptr<Engine::Sprite> BackgroundData::GetBackgroundIcon(int backgroundNum) const {
    return Picture(m_BackGroundIcons, backgroundNum, "icon");
}

const BackGroundFindData* BackgroundData::FindEarned(int currentLevel, int passedCount) const {
    // Both values must match exactly: a record with level 2 and count 1 fits currentLevel 3 with
    // passedCount 1, but not with passedCount 2. The result points into this object's vector, so
    // the caller must keep the data alive while using it.
    for (const BackGroundFindData& d : m_BackGroundFindNums)
        if (currentLevel == d.level + 1 && passedCount == d.count) return &d;
    return nullptr;
}

} // namespace Corbell::Game

ENGINE_REGISTER_FIELDS(Corbell::Game::BackgroundData)
