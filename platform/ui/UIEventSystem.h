// UIEventSystem: turns the frame's pointers into UI pointer events.
//
// (Named apart from the framework's message bus: this one only routes
// pointer input to UI components.)
//
// Put one in the scene (the UI root carries it). Each frame, right after
// Input made the frame's state, the current event system ray casts every
// touch's position through all enabled GraphicRaycasters (RaycastAll,
// front to back) and delivers, for the front-most hit object:
//   enter / exit  to each object entering or leaving the hovered chain (the
//                 hit object and its parents); a touch that ends leaves all;
//   down          at Began, to the down handler nearest up the hierarchy;
//                 the press then belongs to that handler's object, or to
//                 the nearest click handler when there is no down handler;
//   begin drag / drag
//                 once the pointer moved more than pixelDragThreshold from
//                 where it went down, to the drag handler nearest up from
//                 the pressed object; a drag whose handler is not the
//                 pressed object sends up to the pressed object and cancels
//                 its click;
//   up, click     at Ended: up to the pressed object; click when the click
//                 handler nearest up from the object now under the pointer
//                 is the pressed one and the click was not cancelled; then
//                 drop (to the handler over which the drag ended) and end drag;
//   scroll        to the scroll handler nearest up from the object under the
//                 primary pointer, in a frame with a scroll delta.
// Handlers that throw are logged; the others still run. Handlers may
// destroy objects, or the event system itself, at once. A pointer that
// vanishes without ending (its source was reset) is released where it is,
// without a click.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/EventData.h"
#include "platform/ui/UIDefs.h"

#include <map>
#include <vector>

namespace Engine {

class ISelectHandler { public: virtual ~ISelectHandler() = default; virtual void OnSelect() = 0; };
class IDeselectHandler { public: virtual ~IDeselectHandler() = default; virtual void OnDeselect() = 0; };

class UIEventSystem : public Component {
public:
    // The most recently enabled event system that is still enabled, or null.
    static UIEventSystem* current();
    static void DeclareFields(FieldList<UIEventSystem>& f);
    UIEventSystem() = default;
    // A clone starts without pointers or selection of its own.
    UIEventSystem(const UIEventSystem& o) : Component(o), m_DragThreshold(o.m_DragThreshold) {}

    int pixelDragThreshold() const { return m_DragThreshold; }
    void pixelDragThreshold(int v) { m_DragThreshold = v < 0 ? 0 : v; }

    // All hits at the event's position, front to back.
    void RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const;
    // Whether the pointer (any pointer for -1) is over a UI object.
    bool IsPointerOverObject(int pointerId = -1) const;
    // The data of a pointer as of the last processed frame, or null when the
    // pointer is unknown (handlers get this frame's data as their argument).
    PointerEventData* GetPointerData(int pointerId);

    SceneObject* currentSelectedObject() const { return m_Selected.Get(); }
    void SetSelectedObject(SceneObject* go);

    // One frame of pointer processing (run by Input's frame listener).
    void Process();

    // Event delivery helpers (usable by controls that forward events).
    template <class Handler>
    static bool Execute(SceneObject* target, void (Handler::*fn)(PointerEventData&), PointerEventData& data);
    // The nearest object from `go` up that has an enabled Handler.
    template <class Handler>
    static SceneObject* GetEventHandler(SceneObject* go);
    template <class Handler>
    static SceneObject* ExecuteHierarchy(SceneObject* go, void (Handler::*fn)(PointerEventData&), PointerEventData& data) {
        Handle<SceneObject> h = GetEventHandler<Handler>(go);
        if (h) Execute<Handler>(h.Get(), fn, data);
        return h.Get(); // null when the handler destroyed its own object
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // These touch only `data` (and the event system through `self`), so a
    // handler may destroy the event system while they run.
    static void ProcessPointer(PointerEventData& data, bool pressed, bool released, Handle<SceneObject> over,
                               int dragThreshold, Handle<UIEventSystem> self);
    static void HandleEnterExit(PointerEventData& data, SceneObject* newEnterObject);
    static void ProcessDrag(PointerEventData& data, int dragThreshold);

    int m_DragThreshold = 10;
    std::map<int, PointerEventData> m_Pointers;
    struct LastClick {
        Handle<SceneObject> press;
        float time = 0;
        int count = 0;
    };
    std::map<int, LastClick> m_LastClicks;
    Handle<SceneObject> m_Selected;
};

namespace detail {
void LogHandlerException(const char* what);
bool IsLiveHandler(Component* c);
} // namespace detail

template <class Handler>
bool UIEventSystem::Execute(SceneObject* target, void (Handler::*fn)(PointerEventData&), PointerEventData& data) {
    if (!target) return false;
    bool any = false;
    std::vector<ComponentHandle> handlers;
    for (Component* c : target->components()) {
        if (dynamic_cast<Handler*>(c) && detail::IsLiveHandler(c)) handlers.push_back(c);
    }
    for (const ComponentHandle& h : handlers) {
        Component* c = h.Get();
        if (!c || !detail::IsLiveHandler(c)) continue;
        try {
            (dynamic_cast<Handler*>(c)->*fn)(data);
        } catch (const std::exception& e) {
            detail::LogHandlerException(e.what());
        }
        any = true;
    }
    return any;
}

template <class Handler>
SceneObject* UIEventSystem::GetEventHandler(SceneObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent()) {
        for (Component* c : t->sceneObject()->components()) {
            if (dynamic_cast<Handler*>(c) && detail::IsLiveHandler(c)) return t->sceneObject();
        }
    }
    return nullptr;
}

} // namespace Engine
