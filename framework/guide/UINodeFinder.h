// UINodeFinder: the runtime parameter "UINodeFinder:Panel,Path" that finds
// a node of an open panel: the panel's root for an empty path, otherwise the
// active UI node at the "/"-separated path below the root. Looked up afresh
// at each FindNode.
#pragma once

#include <string>

#include "framework/guide/GuideCore.h"
#include "platform/engine/Handle.h"
#include "platform/ui/RectTransform.h"

namespace Ostrel {

class UINodeFinder : public IRuntimeParam, public IUINodeFinder {
public:
    void SetParam(const Args& param) override;
    Engine::RectTransform* FindNode(bool search) override;
    std::string ToString() const;

    const std::string& targetPanel() const { return m_TargetPanel; }
    const std::string& targetUINode() const { return m_TargetUINode; }

private:
    std::string m_TargetPanel;
    std::string m_TargetUINode;
    Engine::Handle<Engine::RectTransform> m_Result;
};

// The node finder at item `index` of a parameter list (a runtime parameter
// that finds nodes), or null.
std::shared_ptr<IUINodeFinder> ParamFinder(const Args& pv, std::size_t index);

} // namespace Ostrel
