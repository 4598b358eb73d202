/*
 * Feeds scripted input to the event system and checks which handlers are called and in what order.
 * InputScript calls queue the input and PlayScript plays it; RunFrames(1) is used instead where
 * the state in the middle of a gesture matters. Recorder writes what reaches its object as
 * "name:event" into a log owned by the fixture, so sequences can be compared as lists. The button
 * tests take the same route but count listener calls, and Press clicks without a pointer.
 */
#include "ui_fixture.h"

namespace Engine {
namespace {

using testing::UIFixture;
using Names = std::vector<std::string>;

// Records the pointer events it receives, by name.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IScrollHandler {
public:
    // Add uses this without a null check, so it has to be set before input is played; Record does
    // that.
    std::vector<std::string>* log = nullptr;
    void Add(const char* what) { log->push_back(name() + ":" + what); }
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    // Only the sign of y is kept, and a y of zero is logged as "scroll-".
    void OnScroll(PointerEventData& e) override { Add(e.scrollDelta.y > 0 ? "scroll+" : "scroll-"); }
};

class PointerEventsTest : public UIFixture {
protected:
    // The recorder keeps the address of m_Log, so clearing the log between steps is fine. A second
    // call for the same object adds a second recorder and doubles its entries.
    Recorder* Record(Component* on) {
        auto* r = on->sceneObject()->AddComponent<Recorder>();
        r->log = &m_Log;
        return r;
    }
    std::vector<std::string> m_Log;
};

TEST_F(PointerEventsTest, TapDeliversEnterDownUpClickExitToTheNearestHandler) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeGraphic("Panel", canvas, {0, 0}, {400, 400});
    Image* icon = MakeGraphic("Icon", panel); // no handler of its own
    Record(panel);
    // Icon is what the pointer hits, but having no handler it passes the events up to Panel. The
    // exit comes last because the finger is gone after the tap.
    ASSERT_TRUE(InputScript::TapObject("Canvas/Panel/Icon"));
    PlayScript();
    EXPECT_EQ(m_Log, (Names{"Panel:enter", "Panel:down", "Panel:up", "Panel:click", "Panel:exit"}));
    EXPECT_EQ(m_Events->GetPointerData(0), nullptr) << "a lifted finger leaves no pointer behind";
    (void)icon;
}

TEST_F(PointerEventsTest, ReleasingOverAnotherObjectIsNoClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Record(MakeGraphic("A", canvas, {-200, 0}));
    Record(MakeGraphic("B", canvas, {200, 0}));
    // Recorder handles drags too, so the threshold has to exceed the 400 pixel move, or begin and
    // drag entries would join the log.
    m_Events->pixelDragThreshold(1000); // no drag handler anyway
    InputScript::PointerDown({340, 960});
    InputScript::PointerMove({740, 960});
    InputScript::PointerUp({740, 960});
    PlayScript();
    // The release goes to A, which took the press, although the pointer is already over B. B sees
    // the pointer come and go but gets neither up nor click.
    EXPECT_EQ(m_Log, (Names{"A:enter", "A:down", "A:exit", "B:enter", "A:up", "B:exit"}));
}

TEST_F(PointerEventsTest, DragPastTheThresholdCancelsTheClickAndDrags) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* list = MakeGraphic("List", canvas, {0, 0}, {600, 600});
    Image* row = MakeGraphic("Row", list);
    Record(list); // drag handler
    // The button is nearer to the pointer than the recorder on List and takes the press, so
    // "List:down" and "List:up" do not appear below. The drag finds its handler further up, on
    // List.
    auto* button = row->sceneObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });

    // A small wobble below the threshold still clicks.
    InputScript::Drag(kCentre, kCentre + Vector2(5, 0), 2);
    PlayScript();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "List:begin"), 0);

    m_Log.clear();
    // The 60 pixels come in three steps of 20. The first is already past the threshold, so begin
    // is followed by three drags.
    InputScript::Drag(kCentre, kCentre + Vector2(0, 60), 3);
    PlayScript();
    EXPECT_EQ(clicks, 1) << "a drag is no click";
    EXPECT_EQ(m_Log, (Names{"List:enter", "List:begin", "List:drag", "List:drag", "List:drag", "List:end", "List:exit"}));
}

TEST_F(PointerEventsTest, HandlersOnTheSameObjectAllReceiveAndTheFrontObjectWins) {
    Canvas* canvas = MakeCanvas("Canvas");
    Image* back = MakeGraphic("Back", canvas);
    Image* front = MakeGraphic("Front", canvas);
    Record(back);
    Record(front);
    // Both recorders on Front log the one click. Back lies at the same place but is the earlier
    // sibling, so it is covered.
    Record(front)->name(); // a second recorder on the same object
    InputScript::TapScreen(kCentre);
    PlayScript();
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "Front:click"), 2);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "Back:click"), 0);
}

TEST_F(PointerEventsTest, QuickRepeatedTapsCountClicksAndFingersAreSeparate) {
    struct Counter : Component, IPointerClickHandler {
        std::vector<int> counts;
        void OnPointerClick(PointerEventData& e) override { counts.push_back(e.clickCount); }
    };
    Canvas* canvas = MakeCanvas("Canvas");
    auto* left = MakeGraphic("Left", canvas, {-200, 0})->sceneObject()->AddComponent<Counter>();
    auto* right = MakeGraphic("Right", canvas, {200, 0})->sceneObject()->AddComponent<Counter>();
    InputScript::TapScreen({340, 960});
    InputScript::TapScreen({340, 960});
    InputScript::Wait(30); // half a second: the next tap starts a new count
    InputScript::TapScreen({340, 960});
    PlayScript();
    EXPECT_EQ(left->counts, (std::vector<int>{1, 2, 1}));

    // Two fingers at once, each on its own button.
    using K = InputEvent::Kind;
    // The last argument is the pointer id. Both fingers go down in one frame and the right one
    // lifts first; the left press has to survive that to give its fourth click.
    InputScript::Frame({InputEvent::Pointer(K::PointerDown, {340, 960}, 0), InputEvent::Pointer(K::PointerDown, {740, 960}, 1)});
    InputScript::Frame({InputEvent::Pointer(K::PointerUp, {740, 960}, 1)});
    InputScript::Frame({InputEvent::Pointer(K::PointerUp, {340, 960}, 0)});
    PlayScript();
    EXPECT_EQ(left->counts.size(), 4u);
    EXPECT_EQ(right->counts, (std::vector<int>{1}));
}

TEST_F(PointerEventsTest, ScrollGoesToTheScrollHandlerUnderThePointer) {
    Canvas* canvas = MakeCanvas("Canvas");
    Record(MakeGraphic("View", canvas));
    InputScript::Scroll(kCentre, {0, 1});
    // This point is far from View in the centre, so the scroll finds no handler and leaves no
    // entry.
    InputScript::Scroll({10, 10}, {0, -1});
    PlayScript();
    EXPECT_EQ(m_Log, (Names{"View:scroll+"}));
}

TEST_F(PointerEventsTest, NoEventSystemNoEventsAndTheLatestEnabledIsCurrent) {
    Canvas* canvas = MakeCanvas("Canvas");
    Record(MakeGraphic("Btn", canvas));
    // The newly enabled system displaces the fixture's as current, and disabling it hands the role
    // back. Deactivating the object of a system counts like disabling it.
    UIEventSystem* second = SceneObject::Create("Second")->AddComponent<UIEventSystem>();
    EXPECT_EQ(UIEventSystem::current(), second);
    second->enabled(false);
    EXPECT_EQ(UIEventSystem::current(), m_Events);
    m_Events->sceneObject()->SetActive(false);
    EXPECT_EQ(UIEventSystem::current(), nullptr);
    InputScript::TapScreen(kCentre);
    PlayScript();
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(PointerEventsTest, AThrowingHandlerIsLoggedAndTheOthersRun) {
    struct Thrower : Component, IPointerClickHandler {
        void OnPointerClick(PointerEventData&) override { throw std::runtime_error("boom"); }
    };
    Canvas* canvas = MakeCanvas("Canvas");
    Image* btn = MakeGraphic("Btn", canvas);
    // The thrower sits on the same object as the recorder, so the recorder's click entry shows
    // that the exception did not end the delivery.
    btn->sceneObject()->AddComponent<Thrower>();
    Record(btn);
    std::vector<std::string> errors;
    int id = LogSink::AddListener([&](const std::string& m, const std::string&, LogKind t) {
        if (t == LogKind::Exception) errors.push_back(m);
    });
    LogSink::SetTerminalEnabled(false);
    InputScript::TapScreen(kCentre);
    PlayScript();
    // Both are undone before the assertions, because a failing ASSERT_EQ leaves the test at once
    // and the listener refers to the local errors vector.
    LogSink::SetTerminalEnabled(true);
    LogSink::RemoveListener(id);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(std::count(m_Log.begin(), m_Log.end(), "Btn:click"), 1);
}

TEST_F(PointerEventsTest, HandlersMayDestroyObjectsAndTheEventSystemAtOnce) {
    struct Closer : Component, IPointerDownHandler, IPointerClickHandler {
        bool onDown = false;
        void OnPointerDown(PointerEventData&) override {
            // Destroying the parent destroys this component too, so no member may be touched
            // afterwards. With onDown set the target is gone before the finger lifts, and the
            // release has to cope with that.
            if (onDown) Object::DestroyImmediate(transform()->parent()->sceneObject());
        }
        void OnPointerClick(PointerEventData&) override { Object::DestroyImmediate(transform()->parent()->sceneObject()); }
    };
    struct Quitter : Component, IPointerClickHandler {
        void OnPointerClick(PointerEventData&) override {
            Object::DestroyImmediate(UIEventSystem::current()->sceneObject());
        }
    };
    Canvas* canvas = MakeCanvas("Canvas");
    Image* panel = MakeGraphic("Panel", canvas, {0, 0}, {400, 400});
    // The recorder makes Panel a handler as well, so the object destroyed by the click is also one
    // the pointer has entered.
    Record(panel);
    MakeGraphic("Close", panel)->sceneObject()->AddComponent<Closer>();
    InputScript::TapScreen(kCentre);
    PlayScript();
    EXPECT_EQ(SceneObject::Find("Canvas/Panel"), nullptr);

    Image* panel2 = MakeGraphic("Panel2", canvas, {0, 0}, {400, 400});
    MakeGraphic("Close", panel2)->sceneObject()->AddComponent<Closer>()->onDown = true;
    InputScript::TapScreen(kCentre);
    PlayScript();
    EXPECT_EQ(SceneObject::Find("Canvas/Panel2"), nullptr);

    MakeGraphic("Quit", canvas)->sceneObject()->AddComponent<Quitter>();
    // The first tap destroys the event system during its own click dispatch. The second must not
    // reach Quitter, whose handler would then dereference a null current().
    InputScript::TapScreen(kCentre);
    InputScript::TapScreen(kCentre);
    PlayScript();
    EXPECT_EQ(UIEventSystem::current(), nullptr);
}

TEST_F(PointerEventsTest, APointerThatVanishesIsReleasedWithoutAClick) {
    Canvas* canvas = MakeCanvas("Canvas");
    Record(MakeGraphic("Btn", canvas));
    InputScript::PointerDown(kCentre);
    m_Engine.RunFrames(1);
    // No release event is sent here. The pressed object still gets its up and exit, so it is not
    // left waiting for them, but losing the pointer does not count as a click.
    Input::Reset(); // the source lost the pointer
    m_Engine.RunFrames(1);
    EXPECT_EQ(m_Log, (Names{"Btn:enter", "Btn:down", "Btn:up", "Btn:exit"}));
    EXPECT_EQ(m_Events->GetPointerData(0), nullptr);
}

// ---- Button -------------------------------------------------------------------

class ButtonTest : public UIFixture {
protected:
    // The image gives the button a rect that ray casts can hit.
    Button* MakeButton(const std::string& name, Vector2 pos = {0, 0}) {
        Image* img = MakeGraphic(name, m_Canvas, pos);
        return img->sceneObject()->AddComponent<Button>();
    }
    Canvas* m_Canvas = MakeCanvas("Canvas");
};

TEST_F(ButtonTest, ClickListenersAddRemoveAndRemoveAll) {
    struct Counter {
        int hits = 0;
        void Hit() { ++hits; }
    } counter, other;
    Button* b = MakeButton("Ok");
    int lambdaHits = 0;
    // The returned id is the way to remove a lambda later. A method listener is found again by
    // object and method together, so removing counter's leaves other's in place.
    int id = b->onClick().AddListener([&] { ++lambdaHits; });
    b->onClick().AddListener(&counter, &Counter::Hit);
    b->onClick().AddListener(&other, &Counter::Hit);
    b->Press();
    EXPECT_EQ(lambdaHits, 1);
    EXPECT_EQ(counter.hits, 1);

    b->onClick().RemoveListener(id);
    b->onClick().RemoveListener(&counter, &Counter::Hit);
    ASSERT_TRUE(InputScript::TapObject("Canvas/Ok"));
    PlayScript();
    EXPECT_EQ(lambdaHits, 1);
    EXPECT_EQ(counter.hits, 1);
    EXPECT_EQ(other.hits, 2) << "only the named object's listener went";

    b->onClick().RemoveAllListeners();
    EXPECT_EQ(b->onClick().listenerCount(), 0);
    b->Press();
    EXPECT_EQ(other.hits, 2);
}

TEST_F(ButtonTest, AListenerRemovedDuringTheClickStillLetsTheRestRun) {
    Button* b = MakeButton("Ok");
    std::vector<int> order;
    int second = 0;
    b->onClick().AddListener([&] {
        order.push_back(1);
        // The id is captured by reference because it is known only once the AddListener call below
        // has returned.
        b->onClick().RemoveListener(second);
        b->onClick().AddListener([&] { order.push_back(9); });
    });
    second = b->onClick().AddListener([&] { order.push_back(2); });
    b->onClick().AddListener([&] { order.push_back(3); });
    b->Press();
    EXPECT_EQ(order, (std::vector<int>{1, 3}));
    order.clear();
    b->Press();
    // A removal counts at once, so 2 never runs. An addition counts from the next press: the 9
    // added in the first press runs here, while the one added in this press waits. Removing the
    // same id a second time does nothing.
    EXPECT_EQ(order, (std::vector<int>{1, 3, 9}));
}

TEST_F(ButtonTest, NotInteractableButtonsBlockButDoNotClick) {
    Button* front = MakeButton("Front");
    int clicks = 0;
    front->onClick().AddListener([&] { ++clicks; });
    auto* group = front->sceneObject()->AddComponent<CanvasGroup>();
    group->interactable(false);
    EXPECT_FALSE(front->IsInteractable());
    EXPECT_EQ(front->currentSelectionState(), Selectable::SelectionState::Disabled);
    InputScript::TapScreen(kCentre);
    PlayScript();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(TopAt(kCentre), "Front");
    group->interactable(true);
    // The group and the button's own flag both have to allow interaction; now the group does and
    // the flag does not, so Press is ignored.
    front->interactable(false);
    front->Press();
    EXPECT_EQ(clicks, 0);
    front->interactable(true);
    front->Press();
    EXPECT_EQ(clicks, 1);
}

class SoundLikeButton : public Button {
public:
    int extra = 0;
    void OnPointerClick(PointerEventData& e) override {
        // The base call runs the onClick listeners; without it clicks would stay at 0. The extra
        // count does not ask whether the button is interactable.
        Button::OnPointerClick(e);
        ++extra;
    }
};

TEST_F(ButtonTest, SubclassesExtendTheClickHandling) {
    Image* img = MakeGraphic("Sound", m_Canvas);
    auto* b = img->sceneObject()->AddComponent<SoundLikeButton>();
    int clicks = 0;
    b->onClick().AddListener([&] { ++clicks; });
    InputScript::TapObject("Canvas/Sound");
    PlayScript();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(b->extra, 1);
}

TEST_F(ButtonTest, TapsFindButtonsOnAScaledCanvas) {
    Canvas* scaled = MakeCanvas("Scaled", 5);
    auto* scaler = scaled->sceneObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode(CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler->referenceResolution({720, 1280}); // factor 1.5 on 1080 x 1920
    Image* img = MakeGraphic("Ok", scaled, {100, 200}, {100, 100});
    // With the anchor in the corner, (100, 200) units become (150, 300) pixels at a factor of 1.5.
    // Width and height give the same factor, so it does not matter which one the scaler matches.
    RectTransform::Of(img)->SetAnchors({0, 0}, {0, 0}); // from the bottom-left corner
    auto* b = img->sceneObject()->AddComponent<Button>();
    int clicks = 0;
    b->onClick().AddListener([&] { ++clicks; });
    auto p = InputScript::ScreenPointOf("Scaled/Ok");
    ASSERT_TRUE(p.has_value());
    EXPECT_NEAR(p->x, 150, 1e-3);
    EXPECT_NEAR(p->y, 300, 1e-3);
    EXPECT_EQ(TopAt({150 + 74, 300}), "Ok");
    EXPECT_EQ(TopAt({150 + 76, 300}), "") << "half of 100 units is 75 pixels";
    InputScript::TapObject("Scaled/Ok");
    PlayScript();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressStateFollowsThePointer) {
    Button* b = MakeButton("Ok");
    InputScript::PointerDown(kCentre);
    m_Engine.RunFrames(1);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    EXPECT_TRUE(m_Events->IsPointerOverObject());
    EXPECT_EQ(m_Events->currentSelectedObject(), b->sceneObject());
    InputScript::PointerUp(kCentre);
    m_Engine.RunFrames(1);
    // Selection is set by the press and outlives the release, so the state goes from Pressed to
    // Selected, while the lifted finger is no longer over an object.
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Selected);
    EXPECT_FALSE(m_Events->IsPointerOverObject());
    InputScript::TapScreen({10, 10});
    PlayScript();
    EXPECT_EQ(m_Events->currentSelectedObject(), nullptr) << "a tap elsewhere deselects";
}

} // namespace
} // namespace Engine
