/*
 * Turns raw pointer input into taps outside a set of objects and closes a panel on them. Each
 * update polls the primary button, ray casts through the listed casters and compares the hits with
 * the white list; a completed outside tap goes to a virtual hook. The panel variant overrides that
 * hook, filters the tap by frame numbers and stacking order, then runs a listener or a close. Its
 * event registrations are made at setup and undone at destruction, with the stored key and flag
 * recording which ones succeeded.
 */
#include "framework/ui/panels/Tips.h"

#include <algorithm>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/app/MonoSingleton.h"
#include "framework/ui/AbstractAnimPanel.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"

namespace Ostrel {

// ---- TipsBehaviour -----------------------------------------------------------------------

std::vector<Engine::RaycastResult>& TipsBehaviour::Result() {
    // One scratch buffer shared by all instances to spare an allocation per tap. It holds nothing
    // between calls: users clear it before a ray cast and again before returning.
    static std::vector<Engine::RaycastResult> result;
    return result;
}

void TipsBehaviour::OnSetup() {
    std::vector<Engine::GraphicRaycaster*> casters = GetComponentsInChildren<Engine::GraphicRaycaster>(true);
    AddGraphicRaycaster(casters);
    AddWhiteObject(transform(), false);
}

void TipsBehaviour::AddWhiteObject(Engine::Transform* obj, bool findRaycaster) {
    if (obj == nullptr) return;
    auto same = [obj](const Engine::Handle<Engine::Transform>& h) { return h.Get() == obj; };
    if (std::none_of(m_WhiteObjectList.begin(), m_WhiteObjectList.end(), same)) m_WhiteObjectList.emplace_back(obj);
    // Runs even when the object was already listed, so a repeated call can still add its ray
    // caster.
    if (findRaycaster) AddGraphicRaycaster(obj->sceneObject()->GetComponentInParent<Engine::GraphicRaycaster>());
}

void TipsBehaviour::AddGraphicRaycaster(Engine::GraphicRaycaster* ray) {
    if (ray == nullptr) return;
    auto same = [ray](const Engine::Handle<Engine::GraphicRaycaster>& h) { return h.Get() == ray; };
    if (std::none_of(m_GraphicRayCasterList.begin(), m_GraphicRayCasterList.end(), same))
        m_GraphicRayCasterList.emplace_back(ray);
}

void TipsBehaviour::AddGraphicRaycaster(const std::vector<Engine::GraphicRaycaster*>& array) {
    // Goes through the single overload, which drops nulls and duplicates. Casters A, B, C are
    // stored as C, B, A, and the hit test walks the list backwards, so it asks A first.
    for (auto it = array.rbegin(); it != array.rend(); ++it) AddGraphicRaycaster(*it);
}

void TipsBehaviour::Update() {
    // Without casters nothing could be hit and any point would count as empty, so taps are not
    // tracked at all.
    if (m_GraphicRayCasterList.empty()) return;
    // Press is tested before release, so a press and release seen in the same frame still make a
    // tap.
    if (Engine::Input::GetMouseButtonDown(0) && IsPointerInEmptyArea()) m_HasDown = true;
    if (m_HasDown && Engine::Input::GetMouseButtonUp(0)) {
        // Cleared whatever the release hits: a press outside that is dragged onto a listed object
        // ends here without a tap.
        m_HasDown = false;
        if (IsPointerInEmptyArea()) OnClickEmptyArea();
    }
}

bool TipsBehaviour::IsPointerInEmptyArea() {
    Engine::PointerEventData data;
    Engine::Vector3 mouse = Engine::Input::mousePosition();
    data.position = Engine::Vector2(mouse.x, mouse.y);
    std::vector<Engine::RaycastResult>& result = Result();
    for (auto it = m_GraphicRayCasterList.rbegin(); it != m_GraphicRayCasterList.rend(); ++it) {
        Engine::GraphicRaycaster* caster = it->Get();
        if (caster == nullptr) continue;
        result.clear();
        caster->Raycast(data, result);
        // Looks through all the hits, not just the front one: a listed object lying under an
        // unlisted one still makes the area non-empty, while hits on unlisted objects alone leave
        // it empty.
        for (auto r = result.rbegin(); r != result.rend(); ++r) {
            Engine::SceneObject* go = r->sceneObject.Get();
            if (go == nullptr) continue;
            if (IsWhiteObject(go)) {
                result.clear();
                return false;
            }
        }
    }
    result.clear();
    return true;
}

bool TipsBehaviour::IsWhiteObject(Engine::SceneObject* go) {
    Engine::Transform* t = go->transform();
    // Walks from the end so that erasing a destroyed entry leaves the indexes still to be visited
    // unchanged.
    for (int i = static_cast<int>(m_WhiteObjectList.size()) - 1; i >= 0; --i) {
        Engine::Transform* white = m_WhiteObjectList[static_cast<size_t>(i)].Get();
        if (white == nullptr) {
            m_WhiteObjectList.erase(m_WhiteObjectList.begin() + i);
            continue;
        }
        // Descendants count too, so a hit on a label inside a listed button is inside.
        if (t == white || t->IsChildOf(white)) return true;
    }
    return false;
}

// ---- TipsPanel ---------------------------------------------------------------------------

void TipsPanel::DeclareFields(Engine::FieldList<TipsPanel>& f) {
    f.Add("m_Panel", &TipsPanel::m_Panel)
        .Add("m_CheckOnlyTop", &TipsPanel::m_CheckOnlyTop)
        .Add("m_CloseWithAnim", &TipsPanel::m_CloseWithAnim);
}


void TipsPanel::OnSetup() {
    TipsBehaviour::OnSetup();
    // A panel assigned in the template wins; otherwise the one on the same object is used.
    if (!m_Panel) m_Panel = GetComponent<AbstractPanel>();
    if (AbstractPanel* p = m_Panel.Get()) {
        int key = p->GetParentPanelID();
        if (UIMgr* mgr = UIMgr::S(); mgr != nullptr && key > 0) {
            // The key is kept only when registration succeeded, so destruction undoes just what
            // was done here.
            if (mgr->uiEventSystem().Register(key, OnEvent(this, &TipsPanel::OnParentPanelEvent))) m_ViewEventKey = key;
        }
    }
    m_PanelUpdateRegistered =
        EventSystem::S().Register(EngineEventID::OnPanelUpdate, OnEvent(this, &TipsPanel::OnPanelUpdate));
}

void TipsPanel::OnParentPanelEvent(int /*key*/, const Args& args) {
    const ViewEvent* e = ArgAs<ViewEvent>(args, 0);
    if (e == nullptr) return;
    // Other view events leave the enabled state as it is.
    if (*e == ViewEvent::OnPanelOpen) enabled(true);
    else if (*e == ViewEvent::OnPanelClose) enabled(false);
}

void TipsPanel::OnPanelUpdate(int /*key*/, const Args& /*args*/) { m_PanelEventFrame = Engine::Time::frameCount(); }

void TipsPanel::OnClickEmptyArea() {
    const int64_t frame = Engine::Time::frameCount();
    // A tap released in frame 120 is dropped if a panel update was stamped in frame 120; one
    // released in frame 121 passes.
    if (m_PanelEventFrame == frame) return;
    AbstractPanel* p = m_Panel.Get();
    if (p == nullptr || !p->hasOpen()) return;
    UIMgr* mgr = UIMgr::Existing();
    if (mgr == nullptr) return;
    if (m_CheckOnlyTop && mgr->FindTopPanel<int>(nullptr, true) != p->uiID()) return;
    // The release that belongs to the tap opening the panel must not close it again: opened in
    // frame 50, it reacts from frame 51 on.
    if (p->lastOpenFrame() >= frame) return;
    if (m_Listener) {
        // Called through a copy, because the listener may replace itself or destroy this component
        // while it runs.
        Run<> listener = m_Listener;
        listener();
    } else if (auto* anim = dynamic_cast<AbstractAnimPanel*>(p); anim != nullptr && m_CloseWithAnim) {
        anim->HideSelfWithAnim();
    } else {
        // Also reached when the animated hide is requested but the panel is not an animated one.
        mgr->ClosePanel(p);
    }
}

void TipsPanel::OnDestroy() {
    // During application quit the registrations are left alone, and neither manager is touched.
    if (MonoSingleton::isApplicationQuit()) return;
    if (m_ViewEventKey > 0) {
        if (UIMgr* mgr = UIMgr::Existing())
            mgr->uiEventSystem().UnRegister(m_ViewEventKey, OnEvent(this, &TipsPanel::OnParentPanelEvent));
        m_ViewEventKey = -1;
    }
    if (m_PanelUpdateRegistered) {
        EventSystem::S().UnRegister(EngineEventID::OnPanelUpdate, OnEvent(this, &TipsPanel::OnPanelUpdate));
        m_PanelUpdateRegistered = false;
    }
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::TipsBehaviour)
ENGINE_REGISTER_COMPONENT(Ostrel::TipsPanel)
ENGINE_REGISTER_FIELDS(Ostrel::TipsPanel)
