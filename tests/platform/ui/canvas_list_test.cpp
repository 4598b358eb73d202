// Canvas::AllCanvases answers from the live list of canvases; it must give
// exactly what a search of every object gives, in the same order, whatever
// happened to the objects in between.
#include "tests/platform/ui/ui_fixture.h"

#include "platform/engine/Scene.h"

namespace Engine::testing {
namespace {

class CanvasListTest : public UIFixture {
protected:
    static std::vector<std::string> Names(const std::vector<Canvas*>& cs) {
        std::vector<std::string> out;
        for (Canvas* c : cs) out.push_back(c->sceneObject()->name());
        return out;
    }
    void ExpectSameAsSearch() {
        EXPECT_EQ(Names(Canvas::AllCanvases()), Names(Object::FindAll<Canvas>()));
    }
};

TEST_F(CanvasListTest, FollowsCreationScenesActivationCopiesAndDestroys) {
    // An object made early that gets its canvas late still sorts by the object.
    SceneObject* early = RectTransform::Create("Early")->sceneObject();
    Canvas* a = MakeCanvas("A");
    Canvas* b = MakeCanvas("B");
    early->AddComponent<Canvas>();
    ExpectSameAsSearch();
    EXPECT_EQ(Names(Canvas::AllCanvases()), (std::vector<std::string>{"Early", "A", "B"}));

    // A second scene comes after the first; kept objects come last.
    Scene second = SceneRegistry::CreateScene("Second");
    SceneObject* other = RectTransform::Create("Other")->sceneObject();
    SceneRegistry::MoveObjectToScene(other, second);
    other->AddComponent<Canvas>();
    Object::KeepAcrossSceneLoads(a->sceneObject());
    ExpectSameAsSearch();
    EXPECT_EQ(Names(Canvas::AllCanvases()), (std::vector<std::string>{"Early", "B", "Other", "A"}));

    // Inactive objects drop out; disabled canvases stay; nested ones count.
    b->sceneObject()->SetActive(false);
    early->GetComponent<Canvas>()->enabled(false);
    MakeNestedCanvas("Nested", a, 3);
    ExpectSameAsSearch();

    // Copies join the list (in the active scene, the first); destroyed canvases
    // leave it.
    Object::Instantiate(a->sceneObject());
    Object::DestroyImmediate(early);
    ExpectSameAsSearch();
    EXPECT_EQ(Names(Canvas::AllCanvases()), (std::vector<std::string>{"A(Clone)", "Nested", "Other", "A", "Nested"}));

    SceneRegistry::UnloadScene(second);
    ExpectSameAsSearch();
}

} // namespace
} // namespace Engine::testing
