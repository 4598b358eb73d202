// When a group of slots counts as sorted.
#include <gtest/gtest.h>

#include "game/minigames/classification/Classification.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "tests/game/core/game_test_support.h"

namespace Corbell::Game {
namespace {

// A group is sorted when it is completely empty or holds exactly four icons of one name. Empty
// slots are skipped wherever they stand, so a gap in the middle does no harm, but a fifth icon of
// the same name breaks the match.
TEST(GroupMatchingTest, FourAlikeOrNone) {
    struct Case {
        std::vector<std::string> slots; // "" = empty slot
        bool matching;
    } cases[] = {
        {{"", "", "", ""}, true},
        {{"A", "A", "A", ""}, false},
        {{"A", "A", "A", "A"}, true},
        {{"A", "A", "", "A", "A"}, true}, // five slots, one spare
        {{"A", "A", "B", "A"}, false},
        {{"A", "A", "A", "A", "A"}, false},
    };
    for (const Case& c : cases) {
        testing::GameStartScope scope;
        auto* group = Engine::SceneObject::Create("Group")->AddComponent<GroupManager>();
        for (const std::string& icon : c.slots) {
            Engine::SceneObject* slot = Engine::SceneObject::Create("Slot", group->transform());
            // An icon is known by the name of the slot's child, so an empty slot is simply one
            // without a child.
            if (!icon.empty()) Engine::SceneObject::Create(icon, slot->transform());
            group->gridList.emplace_back(slot->transform());
        }
        EXPECT_EQ(group->IsMatching(), c.matching) << ::testing::PrintToString(c.slots);
    }
}

} // namespace
} // namespace Corbell::Game
