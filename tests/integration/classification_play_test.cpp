// Classification played through the mini-game panel by scripted drags: the
// icons sorted into groups of four alike to a win, a drop on a taken slot
// sending the icon back, again drawing fresh pictures, and the picture.
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/minigames/classification/Classification.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "tests/integration/golden_picture.h"
#include "tests/integration/one_minigame_fixture.h"

namespace Corbell::Game {
namespace {

class ClassificationPlayTest : public testing::OneMiniGameTest {
protected:
    void Open(int seed = 5) {
        Engine::EngineRandom::Seed(seed);
        OpenGame("Classification", "SmallGame_Classification");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Mgr()->appIconList.empty(); }));
        scope.engine().AdvanceSeconds(0.6);
    }
    static ClassificationManager* Mgr() { return Engine::Object::FindFirst<ClassificationManager>(); }
    Engine::Vector2 Screen(const Engine::Transform* t) {
        const Engine::Vector3 w = Mgr()->CanvasCamera->WorldToScreenPoint(t->position());
        return {w.x, w.y};
    }
    void DragTo(Engine::Transform* icon, Engine::Transform* slot) {
        Engine::InputScript::Drag(Screen(icon), Screen(slot), 8);
        Play();
        scope.RunFrames(2);
    }
    // The slots of group g, and the kind each group collects (the last group
    // is the spare: it ends empty).
    int Groups() { return static_cast<int>(Mgr()->groupManager.size()); }
    std::vector<Engine::Transform*> Slots(int g) {
        std::vector<Engine::Transform*> out;
        for (auto& s : Mgr()->groupManager[static_cast<std::size_t>(g)]->gridList) out.push_back(s.Get());
        return out;
    }
    static std::string Kind(int g) { return g < 3 ? "Kind" + std::to_string(g) : std::string(); }
    static Engine::Transform* IconIn(Engine::Transform* slot) { return slot->childCount() > 0 ? slot->GetChild(0) : nullptr; }
    int GroupOf(Engine::Transform* slot) {
        for (int g = 0; g < Groups(); ++g)
            for (Engine::Transform* s : Slots(g))
                if (s == slot) return g;
        return -1;
    }
    // One drag that brings the board closer to sorted: a misplaced icon into
    // a free slot of its group, else a stranger out of a full group.
    bool Step() {
        for (int g = 0; g < Groups(); ++g) {
            for (Engine::Transform* slot : Slots(g)) {
                Engine::Transform* icon = IconIn(slot);
                if (icon == nullptr || icon->sceneObject()->name() == Kind(g)) continue;
                const int target = icon->sceneObject()->name().back() - '0';
                for (Engine::Transform* free : Slots(target))
                    if (IconIn(free) == nullptr) return DragTo(icon, free), true;
            }
        }
        for (int g = 0; g < Groups(); ++g) {
            for (Engine::Transform* slot : Slots(g)) {
                Engine::Transform* icon = IconIn(slot);
                if (icon == nullptr || icon->sceneObject()->name() == Kind(g)) continue;
                for (int h = 0; h < Groups(); ++h)
                    for (Engine::Transform* free : Slots(h))
                        if (h != g && IconIn(free) == nullptr) return DragTo(icon, free), true;
            }
        }
        return false;
    }
};

TEST_F(ClassificationPlayTest, DraggingFourAlikeIntoEachGroupWins) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    ClassificationManager* m = Mgr();
    EXPECT_EQ(std::set<int>(m->ImgIndex.begin(), m->ImgIndex.end()).size(), 3u); // three different pictures
    EXPECT_EQ(Groups(), 4);                                                      // four rows of four for four alike
    for (int g = 0; g < Groups(); ++g) EXPECT_EQ(Slots(g).size(), 4u) << g;
    int placed = 0;
    for (int g = 0; g < Groups(); ++g)
        for (Engine::Transform* s : Slots(g)) placed += IconIn(s) != nullptr ? 1 : 0;
    EXPECT_EQ(placed, 12);
    testing::SaveGamePicture("classification_start");
    const auto wins = [&] { return log.StartingWith("success").size(); };
    for (int i = 0; i < 40 && wins() == 0; ++i) {
        ASSERT_TRUE(Step());
        if (i == 3) testing::SaveGamePicture("classification_mid");
    }
    EXPECT_EQ(wins(), 1u);
    testing::SaveGamePicture("classification_end");
    EXPECT_TRUE(WonAndClosed("Classification"));
}

TEST_F(ClassificationPlayTest, ADropOnATakenSlotGoesBackAndAgainDrawsAnew) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    Engine::Transform* from = nullptr;
    Engine::Transform* taken = nullptr;
    for (Engine::Transform* s : Slots(0)) {
        if (IconIn(s) == nullptr) continue;
        if (from == nullptr) from = s;
        else if (taken == nullptr) taken = s;
    }
    ASSERT_NE(taken, nullptr);
    Engine::Transform* icon = IconIn(from);
    DragTo(icon, taken);
    EXPECT_EQ(IconIn(from), icon);
    EXPECT_EQ(taken->childCount(), 1);
    ClassificationManager* first = Mgr();
    PressAgain();
    ASSERT_TRUE(scope.RunUntil([&] { return Mgr() != nullptr && Mgr() != first && Mgr()->appIconList.empty(); }));
    EXPECT_TRUE(log.StartingWith("success").empty());
}

TEST_F(ClassificationPlayTest, Picture) {
    Open();
    ASSERT_FALSE(HasFatalFailure());
    testing::ExpectGamePicture("classification");
}

} // namespace
} // namespace Corbell::Game
