// The sample chat levels that ship in config/: every level can be played
// from its first partner row to a win, and every icon and picture it names
// is a texture of the package.
#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/foundation/data/FileMgr.h"
#include "framework/foundation/util/Helper.h"
#include "framework/resources/ResLoader.h"
#include "game/core/tables/TDLevelsTable.h"
#include "platform/assets/Texture.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

using testing::GameStartScope;
using Rows = std::vector<std::shared_ptr<TDLevels>>;

void LoadLevels(const std::string& name) {
    TDLevelsTable::Parse(Ostrel::FileMgr::S().ReadSync(Ostrel::TableHelper::GetTableFilePath(name)));
}

std::map<int, Rows> ByLevel() {
    std::map<int, Rows> levels;
    for (const auto& row : TDLevelsTable::dataList()) levels[row->levelID()].push_back(row);
    for (auto& [id, rows] : levels)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a->paragraphID() < b->paragraphID(); });
    return levels;
}

// The ids of a jump list, as the chat reads it: "；" is ";", empty parts
// are left out.
std::vector<int> JumpIds(std::string jump) {
    for (std::size_t at; (at = jump.find("；")) != std::string::npos;) jump.replace(at, std::string("；").size(), ";");
    std::vector<int> ids;
    for (const std::string& part : Ostrel::Helper::String2ListString(jump, ";")) {
        if (!part.empty()) ids.push_back(Ostrel::Helper::String2Int(part));
    }
    return ids;
}

// True when a path of answers leads from the first partner row to "1".
bool Winnable(const Rows& rows) {
    std::map<int, std::shared_ptr<TDLevels>> byId;
    for (const auto& r : rows) byId[r->paragraphID()] = r;
    std::set<int> seen;
    std::vector<std::shared_ptr<TDLevels>> open = {rows[1]}; // partner rows to visit
    while (!open.empty()) {
        auto partner = open.back();
        open.pop_back();
        if (!seen.insert(partner->paragraphID()).second) continue;
        if (partner->jumpto() == "1") return true;
        for (int id : JumpIds(partner->jumpto())) {
            auto answer = byId.find(id);
            if (answer == byId.end()) continue;
            if (answer->second->jumpto() == "1") return true;
            if (auto next = byId.find(Ostrel::Helper::String2Int(answer->second->jumpto())); next != byId.end())
                open.push_back(next->second);
        }
    }
    return false;
}

class SampleLevels : public ::testing::TestWithParam<const char*> {
protected:
    ~SampleLevels() override { TDLevelsTable::Clear(); }
    GameStartScope scope;
};

TEST_P(SampleLevels, SixLevelsEachWithAWinALossAndAHeaderThatNamesTheLevel) {
    LoadLevels(GetParam());
    const auto levels = ByLevel();
    ASSERT_EQ(levels.size(), 6u);
    for (const auto& [id, rows] : levels) {
        ASSERT_GE(rows.size(), 2u) << "level " << id;
        EXPECT_FALSE(rows[0]->keyword().empty()) << "level " << id << " has a title";
        EXPECT_FALSE(rows[0]->icon().empty()) << "level " << id << " has a player icon";
        EXPECT_FALSE(rows[1]->name().empty()) << "level " << id << " names the partner";
        // The chat opens on a line of text, and the player answers at least once.
        EXPECT_FALSE(rows[1]->talk().empty()) << "level " << id << " opens on a line of text";
        EXPECT_NE(rows[1]->jumpto(), "0") << "level " << id << " asks for an answer";
        EXPECT_NE(rows[1]->jumpto(), "1") << "level " << id << " asks for an answer";
        bool win = false, loss = false;
        for (const auto& r : rows) win |= r->jumpto() == "1", loss |= r->jumpto() == "0";
        EXPECT_TRUE(win && loss) << "level " << id;
        EXPECT_TRUE(Winnable(rows)) << "level " << id;
    }
}

TEST_P(SampleLevels, EveryIconAndPictureIsATextureOfThePackage) {
    LoadLevels(GetParam());
    std::set<std::string> names;
    for (const auto& row : TDLevelsTable::dataList()) {
        if (!row->icon().empty()) names.insert(row->icon());
        if (!row->picturename().empty()) names.insert(row->picturename());
    }
    ASSERT_GE(names.size(), 10u);
    Ostrel::ResLoader* loader = Ostrel::ResLoader::Allocate("SampleLevelsTest", nullptr);
    for (const std::string& name : names) {
        auto texture = Engine::AssetCast<Engine::Texture2D>(loader->LoadSync("Resources/Texture/" + name));
        ASSERT_NE(texture, nullptr) << name;
        EXPECT_GT(texture->width(), 0) << name;
    }
    loader->Recycle2Cache();
}

INSTANTIATE_TEST_SUITE_P(BaseAndFrench, SampleLevels, ::testing::Values("levels", "levels_fr"));

TEST(SampleLevelContent, TheRowKindsTheChatMeetsAreAllThere) {
    GameStartScope scope;
    LoadLevels("levels");
    const auto levels = ByLevel();
    auto row = [](int id) { return TDLevelsTable::GetData(id); };
    // Partner rows with text, with a picture and with both.
    EXPECT_TRUE(row(101)->picturename().empty() && !row(101)->talk().empty());
    EXPECT_TRUE(row(205)->talk().empty() && !row(205)->picturename().empty());
    EXPECT_TRUE(!row(104)->talk().empty() && !row(104)->picturename().empty());
    EXPECT_TRUE(!levels.at(2)[1]->talk().empty() && !levels.at(2)[1]->picturename().empty());
    // An answer with a picture.
    EXPECT_FALSE(row(209)->picturename().empty());
    // Jump lists with ";", with "；", with an empty part and with an unknown id.
    EXPECT_EQ(JumpIds(row(101)->jumpto()), (std::vector<int>{102, 103}));
    EXPECT_EQ(JumpIds(row(104)->jumpto()), (std::vector<int>{105, 106}));
    EXPECT_EQ(row(201)->jumpto(), "202;203;");
    EXPECT_EQ(row(499), nullptr);
    EXPECT_EQ(JumpIds(row(401)->jumpto()), (std::vector<int>{402, 403, 499}));
    // Level 5 asks for one of two answers; level 3 has a turn of three answers.
    EXPECT_EQ(JumpIds(levels.at(5)[1]->jumpto()), (std::vector<int>{502, 503}));
    EXPECT_EQ(JumpIds(levels.at(3)[1]->jumpto()).size(), 3u);
    TDLevelsTable::Clear();
}

} // namespace
} // namespace Corbell::Game
