// BackgroundData: the chat backgrounds, the data asset "Data/BackgroundData"
// (Data/BackgroundData.json):
//
//   { "m_BackGroundFindNums": [ { "level": 2, "count": 1, "backgroundImgNum": 2 } ],
//     "m_BackGroundImgs":  [ "Backgrounds/bg_1", "Backgrounds/bg_2" ],
//     "m_BackGroundIcons": [ "Backgrounds/icon_1", "Backgrounds/icon_2" ] }
//
// A find-record says: when the player's current level is `level` + 1 and the
// number of mini-games passed on it is `count`, background
// `backgroundImgNum` (counted from 1) is earned. Background n shows picture
// n - 1 of each list. The pictures are sprites by resource path, loaded
// when first asked for.
#pragma once

#include <memory>
#include <vector>

#include "platform/assets/Sprite.h"
#include "platform/engine/serialize/Fields.h"

namespace Corbell::Game {

struct BackGroundFindData {
    int level = 0;
    int count = 0;
    int backgroundImgNum = 0;
    static void DeclareFields(Engine::FieldList<BackGroundFindData>& f);
};

class BackgroundData : public Engine::Record {
public:
    static constexpr const char* kResourcePath = "Data/BackgroundData";

    static void DeclareFields(Engine::FieldList<BackgroundData>& f);

    // The packaged asset, read once and shared; null with one error naming
    // it when it is missing or malformed (a later call tries again).
    static std::shared_ptr<const BackgroundData> Load();

    std::vector<BackGroundFindData> m_BackGroundFindNums;
    std::vector<Engine::AssetRef<Engine::Sprite>> m_BackGroundImgs;
    std::vector<Engine::AssetRef<Engine::Sprite>> m_BackGroundIcons;

    // Picture n - 1 of the list; null for a number outside it (0 is "no
    // background") or a picture that does not load (logged).
    std::shared_ptr<Engine::Sprite> GetBackgroundImg(int backgroundNum) const;
    std::shared_ptr<Engine::Sprite> GetBackgroundIcon(int backgroundNum) const;
    // The first record for this level and count of passed mini-games; null
    // when none.
    const BackGroundFindData* FindEarned(int currentLevel, int passedCount) const;
};

} // namespace Corbell::Game
