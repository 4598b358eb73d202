/*
 * Resolves a panel name and a path to a node by going from the panel's table entry to the open
 * panel and then down its transforms. An unknown panel, a closed one or a missing node all give
 * null without a log entry, so callers can simply ask again later.
 */
#include "framework/guide/UINodeFinder.h"

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

ENGINE_REGISTER_CLASS(UINodeFinder, IRuntimeParam);

void UINodeFinder::SetParam(const Args& param) {
    if (param.empty()) {
        Log::w("UINodeFinder Init With Invalid Param.");
        return;
    }
    m_TargetPanel = ParamText(param, 0);
    // With one item the path keeps its value, which is empty on a new finder and so selects the
    // panel's root.
    if (param.size() > 1) m_TargetUINode = ParamText(param, 1);
}

Engine::RectTransform* UINodeFinder::FindNode(bool) {
    // Cleared first, so that each early return leaves no handle from an earlier search.
    m_Result = {};
    const UIData* data = UIDataTable::Get(m_TargetPanel);
    UIMgr* mgr = UIMgr::S();
    if (!data || !mgr) return nullptr;
    AbstractPanel* panel = mgr->FindPanel(data->uiID());
    if (!panel) return nullptr;
    Engine::Transform* root = panel->transform();
    if (!root) return nullptr;
    Engine::Transform* node = m_TargetUINode.empty() ? root : root->Find(m_TargetUINode);
    if (!node) return nullptr;
    auto* rect = node->sceneObject()->GetComponent<Engine::RectTransform>();
    // The activity check applies only to a node found by path; the root is returned without it.
    if (!rect || (!m_TargetUINode.empty() && !node->sceneObject()->activeOwn())) return nullptr;
    m_Result = Engine::Handle<Engine::RectTransform>(rect);
    return rect;
}

std::string UINodeFinder::ToString() const { return fmt::format("Panel:{0},UI:{1}", m_TargetPanel, m_TargetUINode); }

std::shared_ptr<IUINodeFinder> ParamFinder(const Args& pv, std::size_t index) {
    return std::dynamic_pointer_cast<IUINodeFinder>(ParamObject(pv, index));
}

} // namespace Ostrel
