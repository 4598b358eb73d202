// MonoFuncCall: "MonoFuncCall:#n,Class,Method[,arg...]" calls a named
// operation of a component on the node that the UINodeFinder #n finds.
//
// As a runtime parameter it is a node finder: FindNode answers the node the
// operation returns, so a table can point at a node only a component of the
// game knows (the answer a list item computes, a cell built at run time).
// As a command, its start runs the call and ignores the result; it never
// ends its step.
//
// Only operations registered by (class, method) can be called:
//
//   MonoFuncCall::Register<ChatList>("ChatList", "FirstAnswer",
//       [](ChatList& list, const std::vector<std::string>& args) { return list.FirstAnswer(); });
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/guide/GuideCore.h"
#include "framework/guide/UINodeFinder.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/SceneObject.h"
#include "platform/ui/RectTransform.h"

namespace Ostrel {

class MonoFuncCall : public AbstractGuideCommand, public IRuntimeParam, public IUINodeFinder {
public:
    using Texts = std::vector<std::string>;
    // The component of the class on an object (none: null), and the call on it.
    using Lookup = std::function<Engine::Component*(Engine::SceneObject*)>;
    using Operation = std::function<Engine::Transform*(Engine::Component&, const Texts&)>;

    // Adds (or replaces) the operation `method` of the component class `className`.
    template <class T, class Fn>
    static void Register(const std::string& className, const std::string& method, Fn fn) {
        RegisterRaw(
            className, method, [](Engine::SceneObject* go) -> Engine::Component* { return go->GetComponent<T>(); },
            [fn = std::move(fn)](Engine::Component& c, const Texts& args) -> Engine::Transform* {
                return fn(static_cast<T&>(c), args);
            });
    }
    static void RegisterRaw(const std::string& className, const std::string& method, Lookup lookup, Operation op);
    static void UnRegister(const std::string& className, const std::string& method);

    // Fewer than three items: nothing. Item 0 a UINodeFinder (else no finder),
    // items 1 and 2 the class and method, the rest the argument texts.
    void SetParam(const Args& pv) override;
    Engine::RectTransform* FindNode(bool search) override;
    std::string ToString() const;

    const std::string& typeName() const { return m_TypeName; }
    const std::string& funcName() const { return m_FuncName; }
    const Texts& funcParam() const { return m_FuncParam; }
    bool hasFinder() const { return m_Finder != nullptr; }

protected:
    void OnStart() override { Call(); }

private:
    Engine::RectTransform* Call();

    std::shared_ptr<UINodeFinder> m_Finder;
    std::string m_TypeName;
    std::string m_FuncName;
    Texts m_FuncParam;
    Engine::Handle<Engine::RectTransform> m_Result;
};

} // namespace Ostrel
