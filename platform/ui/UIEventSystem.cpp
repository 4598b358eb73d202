/*
 * Turns each frame's touches and mouse scroll into press, click, drag, hover and selection events
 * on scene objects. Hooks installed at static initialisation call Process on the current event
 * system; it ray-casts for each touch, takes the front hit and hands it to ProcessPointer, which
 * runs hover, press, drag and release in a fixed order. State is kept per finger, worked on as a
 * copy and stored back only if the system is still there and active after its handlers ran.
 * Handlers may destroy objects, so targets are held by handle across calls.
 */
#include "platform/ui/UIEventSystem.h"

#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/LogSink.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <optional>
#include <string>

namespace Engine {
namespace {

// A function-local static is built on first use, so the list exists whichever file's static
// initialisers run first. Its order is the order of enabling, with the current system last.
std::vector<Handle<UIEventSystem>>& Enabled() {
    static std::vector<Handle<UIEventSystem>> list;
    return list;
}

constexpr float kDoubleClickSeconds = 0.3f;

std::optional<Vector2> LocateOnScreen(SceneObject* go) {
    if (RectTransform* rt = RectTransform::Of(go)) {
        Canvas* canvas = nullptr;
        // Climbs from the object itself to the nearest Canvas; the loop stops as soon as one is
        // found. Without a canvas there is no event camera to project with, so the object has no
        // screen position.
        for (Transform* t = go->transform(); t && !canvas; t = t->parent()) canvas = t->sceneObject()->GetComponent<Canvas>();
        if (!canvas) return std::nullopt;
        Rect r = rt->rect();
        Vector3 world = rt->LocalToWorld(Vector3(r.center()));
        return RectTransformUtility::WorldToScreenPoint(canvas->eventCamera(), world);
    }
    if (Camera* cam = Camera::main()) {
        Vector3 s = cam->WorldToScreenPoint(go->transform()->position());
        return Vector2(s.x, s.y);
    }
    return std::nullopt;
}

// The initialiser runs for its side effects. The frame listener looks up the current system on
// each call instead of keeping a pointer, so systems may come and go between frames.
const bool g_Installed = [] {
    Input::AddFrameListener([] {
        if (UIEventSystem* es = UIEventSystem::current()) es->Process();
    });
    InputScript::SetObjectLocator(&LocateOnScreen);
    InputScript::SetWorldLocator([](Vector3 world) -> std::optional<Vector2> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        Vector3 s = cam->WorldToScreenPoint(world);
        if (s.z <= 0) return std::nullopt; // behind the camera
        return Vector2(s.x, s.y);
    });
    World::AddResetListener([] { Enabled().clear(); });
    return true;
}();

bool IsAncestorOrSelf(Transform* maybeAncestor, Transform* t) {
    return maybeAncestor && t && t->IsChildOf(maybeAncestor);
}

} // namespace

namespace detail {
void LogHandlerException(const char* what) { LogSink::Write(LogKind::Exception, std::string("UI event handler: ") + what); }
// An object can still be enabled while its destruction is pending, so both conditions are tested
// before a handler is called.
bool IsLiveHandler(Component* c) { return c->isActiveAndEnabled() && !c->IsDestroyPending(); }
} // namespace detail

void UIEventSystem::DeclareFields(FieldList<UIEventSystem>& f) { f.Add("pixelDragThreshold", &UIEventSystem::m_DragThreshold); }

UIEventSystem* UIEventSystem::current() {
    auto& list = Enabled();
    // Dead and disabled entries are pruned on each lookup, so when the newest system goes, the one
    // enabled before it takes over again.
    std::erase_if(list, [](const Handle<UIEventSystem>& h) { return !h || !h->isActiveAndEnabled(); });
    return list.empty() ? nullptr : list.back().Get();
}

void UIEventSystem::OnEnable() {
    auto& list = Enabled();
    // Removing an earlier entry first keeps the list free of duplicates and moves a re-enabled
    // system to the back, where current() picks it.
    std::erase_if(list, [this](const Handle<UIEventSystem>& h) { return h.Get() == this; });
    list.push_back(this);
}

void UIEventSystem::OnDisable() {
    std::erase_if(Enabled(), [this](const Handle<UIEventSystem>& h) { return h.Get() == this; });
    // Fingers still down are forgotten without up, exit or end-drag events. The selection is kept.
    m_Pointers.clear();
    m_LastClicks.clear();
}

// The raycasters share one result list, which is sorted only after the last of them has run, so
// the front entry is the topmost hit across all of them.
void UIEventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    results.clear();
    for (GraphicRaycaster* r : Object::FindAll<GraphicRaycaster>()) {
        if (r->isActiveAndEnabled()) r->Raycast(eventData, results);
    }
    GraphicRaycaster::SortFrontToBack(results);
}

bool UIEventSystem::IsPointerOverObject(int pointerId) const {
    for (const auto& [id, data] : m_Pointers) {
        // A negative id asks about any pointer. A hovered object that has since been destroyed
        // does not count, because its handle tests false.
        if ((pointerId < 0 || id == pointerId) && data.pointerEnter) return true;
    }
    return false;
}

// Points into the stored map, so it must not be kept past the finger's release. Process works on a
// copy, so a handler that calls this sees the state from before the current update.
PointerEventData* UIEventSystem::GetPointerData(int pointerId) {
    auto it = m_Pointers.find(pointerId);
    return it == m_Pointers.end() ? nullptr : &it->second;
}

void UIEventSystem::SetSelectedObject(SceneObject* go) {
    SceneObject* old = m_Selected.Get();
    if (old == go) return;
    // Stored before the notices go out, so a handler that asks for the selection already sees the
    // new object. The old object hears OnDeselect before the new one hears OnSelect; null just
    // clears the selection.
    m_Selected = go;
    if (old) {
        for (Component* c : old->components()) {
            if (auto* h = dynamic_cast<IDeselectHandler*>(c); h && detail::IsLiveHandler(c)) h->OnDeselect();
        }
    }
    if (go) {
        for (Component* c : go->components()) {
            if (auto* h = dynamic_cast<ISelectHandler*>(c); h && detail::IsLiveHandler(c)) h->OnSelect();
        }
    }
}

void UIEventSystem::Process() {
    Handle<UIEventSystem> self(this); // a handler may destroy the event system itself
    std::vector<RaycastResult> hits;
    std::vector<int> seen;
    for (const Touch& t : Input::touches()) {
        seen.push_back(t.fingerId);
        bool began = t.phase == TouchPhase::Began;
        bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
        // A copy: handlers may disable or destroy this event system.
        PointerEventData data = m_Pointers[t.fingerId];
        if (began) {
            // The finger's entry was erased when it last lifted, so the click history is brought
            // back here; without it ProcessPointer could not count a double click.
            if (auto it = m_LastClicks.find(t.fingerId); it != m_LastClicks.end()) {
                data.lastPress = it->second.press;
                data.clickTime = it->second.time;
                data.clickCount = it->second.count;
            }
        }
        data.Reset();
        data.pointerId = t.fingerId;
        // A new finger has no earlier position, so its delta is zero. Later ones are measured from
        // the stored position: moving from x 100 to 112 gives 12.
        data.delta = began ? Vector2::zero() : t.position - data.position;
        data.position = t.position;
        data.scrollDelta = Vector2::zero();
        RaycastAll(data, hits);
        data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        ProcessPointer(data, began, ended, data.pointerCurrentRaycast.sceneObject, m_DragThreshold, self);
        // If a handler destroyed the system, no member may be touched any more, not even to store
        // the pointer.
        if (!self) return;
        // Returning here keeps the local copy from being written back into a system that a handler
        // has just disabled.
        if (!isActiveAndEnabled()) {
            m_Pointers.clear();
            return;
        }
        if (ended) {
            // The click count outlives the finger, for the next tap.
            m_LastClicks[t.fingerId] = {data.lastPress, data.clickTime, data.clickCount};
            m_Pointers.erase(t.fingerId);
        } else {
            m_Pointers[t.fingerId] = data;
        }
    }
    // Pointers that vanished without an end (the source was reset) are
    // released where they are, without a click.
    std::vector<int> vanished;
    // Ids are collected first because the release loop erases from the map, which must not happen
    // while it is being iterated.
    for (const auto& [id, data] : m_Pointers) {
        if (std::find(seen.begin(), seen.end(), id) == seen.end()) vanished.push_back(id);
    }
    for (int id : vanished) {
        PointerEventData data = m_Pointers[id];
        m_Pointers.erase(id);
        // With the click ruled out, the release still sends pointer-up, ends a running drag and
        // leaves the hovered objects, so no control stays stuck in its pressed state.
        data.eligibleForClick = false;
        ProcessPointer(data, false, true, data.pointerEnter, m_DragThreshold, self);
        if (!self) return;
    }
    Vector2 scroll = Input::mouseScrollDelta();
    if (scroll.sqrMagnitude() > 0) {
        // Scrolling uses event data of its own, so it does not disturb the stored state of a
        // finger with the same id.
        PointerEventData data;
        data.pointerId = 0;
        data.position = Vector2(Input::mousePosition());
        data.scrollDelta = scroll;
        RaycastAll(data, hits);
        data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
        ExecuteHierarchy<IScrollHandler>(data.pointerCurrentRaycast.sceneObject.Get(), &IScrollHandler::OnScroll, data);
    }
}

void UIEventSystem::ProcessPointer(PointerEventData& data, bool pressed, bool released, Handle<SceneObject> overHandle,
                                   int dragThreshold, Handle<UIEventSystem> self) {
    // Handlers may destroy objects at once: the hit object is re-read each time.
    auto over = [&overHandle] { return overHandle.Get(); };
    if (pressed) {
        data.eligibleForClick = true;
        data.delta = Vector2::zero();
        data.dragging = false;
        data.useDragThreshold = true;
        data.pressPosition = data.position;
        data.pointerPressRaycast = data.pointerCurrentRaycast;

        // Selection follows the press.
        SceneObject* selectable = GetEventHandler<ISelectHandler>(over());
        if (self && selectable != self->m_Selected.Get()) self->SetSelectedObject(selectable);

        HandleEnterExit(data, over());
        SceneObject* newPressed = ExecuteHierarchy<IPointerDownHandler>(over(), &IPointerDownHandler::OnPointerDown, data);
        // When nothing took the pointer-down, the click handler becomes the press target, so an
        // object that handles only clicks can still be clicked.
        if (!newPressed) newPressed = GetEventHandler<IPointerClickHandler>(over());
        float now = static_cast<float>(Time::unscaledTime());
        // The gap is measured from press to press on the same object. Presses at 10.0 s and 10.2 s
        // give a count of 2; a third at 10.6 s comes 0.4 s later and starts again at 1.
        if (newPressed && newPressed == data.lastPress.Get() && now - data.clickTime < kDoubleClickSeconds) {
            ++data.clickCount;
        } else {
            data.clickCount = 1;
        }
        data.clickTime = now;
        data.pointerPress = newPressed;
        data.rawPointerPress = over();
        data.lastPress = newPressed;
        data.pointerDrag = GetEventHandler<IDragHandler>(over());
        if (data.pointerDrag) {
            // useDragThreshold was set to true above, so this handler can clear it to let the drag
            // begin on the first movement.
            Execute<IInitializePotentialDragHandler>(data.pointerDrag.Get(),
                                                     &IInitializePotentialDragHandler::OnInitializePotentialDrag, data);
        }
    }

    // A press has already updated the hover before its pointer-down, so this covers the other
    // frames.
    if (!pressed) HandleEnterExit(data, over());
    // Runs before the release block, so movement in the finger's last frame still reaches the drag
    // target before pointer-up and end-drag.
    ProcessDrag(data, dragThreshold);

    if (released) {
        Execute<IPointerUpHandler>(data.pointerPress.Get(), &IPointerUpHandler::OnPointerUp, data);
        SceneObject* clickHandler = GetEventHandler<IPointerClickHandler>(over());
        // A click needs the press target to be the click handler under the pointer now, so sliding
        // off a button before lifting cancels it.
        if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
            Execute<IPointerClickHandler>(data.pointerPress.Get(), &IPointerClickHandler::OnPointerClick, data);
        }
        // The drop goes out before end-drag and before pointerDrag is reset, so the receiver can
        // still read what is being dragged.
        if (data.pointerDrag && data.dragging) ExecuteHierarchy<IDropHandler>(over(), &IDropHandler::OnDrop, data);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
        if (data.pointerDrag && data.dragging) Execute<IEndDragHandler>(data.pointerDrag.Get(), &IEndDragHandler::OnEndDrag, data);
        data.dragging = false;
        data.pointerDrag.Reset();
        // A finger that lifts leaves everything it was over.
        HandleEnterExit(data, nullptr);
    }
}

void UIEventSystem::ProcessDrag(PointerEventData& data, int dragThreshold) {
    if (!data.pointerDrag || !data.IsPointerMoving()) return;
    if (!data.dragging) {
        float threshold = static_cast<float>(dragThreshold);
        // Squared lengths avoid a square root. The distance is taken from the press position, so
        // slow movement adds up: with a threshold of 10, an offset of (6, 8) gives 36 + 64 = 100
        // and starts the drag.
        bool far = !data.useDragThreshold || (data.position - data.pressPosition).sqrMagnitude() >= threshold * threshold;
        if (!far) return;
        Execute<IBeginDragHandler>(data.pointerDrag.Get(), &IBeginDragHandler::OnBeginDrag, data);
        data.dragging = true;
    }
    // When the drag belongs to another object, such as a list around a button, the pressed object
    // gets its pointer-up now and loses the click. An object that is both keeps its press and can
    // still be clicked on release.
    if (data.pointerPress && data.pointerPress != data.pointerDrag) {
        Execute<IPointerUpHandler>(data.pointerPress.Get(), &IPointerUpHandler::OnPointerUp, data);
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    Execute<IDragHandler>(data.pointerDrag.Get(), &IDragHandler::OnDrag, data);
}

void UIEventSystem::HandleEnterExit(PointerEventData& data, SceneObject* newEnterObject) {
    // Exit and enter handlers may destroy objects: everything is kept by handle.
    Handle<SceneObject> newEnter(newEnterObject);
    Handle<SceneObject> oldEnter = data.pointerEnter;
    // A destroyed old object counts as none: its parents can no longer be walked, so the hovered
    // list is used to send the exits instead.
    if (!newEnter || !oldEnter) {
        // Leave every hovered object (nearest first).
        auto hovered = data.hovered;
        // Cleared before the exits are sent, so the handlers already see the pointer as over
        // nothing.
        data.hovered.clear();
        data.pointerEnter.Reset();
        for (const auto& h : hovered) Execute<IPointerExitHandler>(h.Get(), &IPointerExitHandler::OnPointerExit, data);
        if (!newEnter) return;
    } else if (oldEnter == newEnter) {
        return;
    }

    // The deepest common ancestor of the old and new object stays hovered.
    std::vector<Handle<SceneObject>> leaving;
    Transform* common = nullptr;
    if (SceneObject* old = data.pointerEnter.Get()) {
        // Moving from A to B, both children of a panel, makes the panel the common ancestor: A
        // gets an exit, B an enter, and the panel hears nothing. With no common ancestor both
        // chains run up to their roots.
        for (Transform* t = old->transform(); t; t = t->parent()) {
            if (IsAncestorOrSelf(t, newEnter->transform())) { common = t; break; }
        }
        for (Transform* t = old->transform(); t && t != common; t = t->parent()) leaving.push_back(t->sceneObject());
    }
    std::vector<Handle<SceneObject>> entering;
    for (Transform* t = newEnter->transform(); t && t != common; t = t->parent()) entering.push_back(t->sceneObject());
    data.pointerEnter = newEnter;
    for (const auto& h : leaving) {
        std::erase_if(data.hovered, [&h](const Handle<SceneObject>& x) { return x == h; });
        Execute<IPointerExitHandler>(h.Get(), &IPointerExitHandler::OnPointerExit, data);
    }
    for (const auto& h : entering) {
        // An earlier handler may have destroyed this object; skipping it keeps dead handles out of
        // the hovered list.
        if (!h) continue;
        data.hovered.push_back(h);
        Execute<IPointerEnterHandler>(h.Get(), &IPointerEnterHandler::OnPointerEnter, data);
    }
}

} // namespace Engine

ENGINE_REGISTER_COMPONENT(Engine::UIEventSystem)
ENGINE_REGISTER_FIELDS(Engine::UIEventSystem)
