/*
 * Runs operations that the game registers under a class and method name, on a component of a node
 * found in the interface. A process-wide registry maps each class name to a component lookup and
 * its methods. SetParam stores the names and texts only, and they are resolved at each call, so an
 * operation may be registered after the parameters are set. FindNode and the command's start both
 * go through Call.
 */
#include "framework/guide/MonoFuncCall.h"

#include <exception>

#include <fmt/format.h>

#include "framework/foundation/core/Log.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

namespace {
// One lookup serves all methods of a class name.
struct ClassOperations {
    MonoFuncCall::Lookup lookup;
    std::map<std::string, MonoFuncCall::Operation, std::less<>> methods;
};
// A function-local static is built at first use, so registration also works from static
// initialisers that run before this file's own.
std::map<std::string, ClassOperations, std::less<>>& Registry() {
    static std::map<std::string, ClassOperations, std::less<>> classes;
    return classes;
}
} // namespace

void MonoFuncCall::RegisterRaw(const std::string& className, const std::string& method, Lookup lookup, Operation op) {
    ClassOperations& entry = Registry()[className];
    // The newest registration replaces the lookup for the whole class name. Operations made by
    // Register cast the component to their own type, so methods under one name must all be
    // registered with the same component type.
    entry.lookup = std::move(lookup);
    entry.methods[method] = std::move(op);
}

void MonoFuncCall::UnRegister(const std::string& className, const std::string& method) {
    auto it = Registry().find(className);
    if (it == Registry().end()) return;
    it->second.methods.erase(method);
    // A class without methods is dropped with its lookup, so later calls report the class as
    // missing rather than the method.
    if (it->second.methods.empty()) Registry().erase(it);
}

void MonoFuncCall::SetParam(const Args& pv) {
    if (pv.size() < 3) return;
    // The cast asks for UINodeFinder itself, not the finder interface, so another MonoFuncCall
    // given as item 0 leaves this one without a finder.
    m_Finder = std::dynamic_pointer_cast<UINodeFinder>(ParamObject(pv, 0));
    m_TypeName = ParamText(pv, 1);
    m_FuncName = ParamText(pv, 2);
    // Cleared so that a second SetParam does not append to the old arguments. Items
    // "#1,ChatList,FirstAnswer,3" leave the single text "3" here.
    m_FuncParam.clear();
    for (std::size_t i = 3; i < pv.size(); ++i) m_FuncParam.push_back(ParamText(pv, i));
}

Engine::RectTransform* MonoFuncCall::FindNode(bool) {
    Engine::RectTransform* node = Call();
    m_Result = node ? Engine::Handle<Engine::RectTransform>(node) : Engine::Handle<Engine::RectTransform>();
    return node;
}

// Resolves node, class, component and method in that order and answers null at the first one
// missing. A missing node is not logged by this method, since a finder may be asked before its
// panel is open; the other cases are logged as errors.
Engine::RectTransform* MonoFuncCall::Call() {
    Engine::RectTransform* node = m_Finder ? m_Finder->FindNode(true) : nullptr;
    if (node == nullptr) return nullptr;
    auto cls = Registry().find(m_TypeName);
    if (cls == Registry().end()) {
        Log::e("Not Find Type Class:" + m_TypeName);
        return nullptr;
    }
    Engine::Component* component = cls->second.lookup ? cls->second.lookup(node->sceneObject()) : nullptr;
    if (component == nullptr) {
        Log::e("Not Find Componment:" + m_TypeName);
        return nullptr;
    }
    auto method = cls->second.methods.find(m_FuncName);
    if (method == cls->second.methods.end()) {
        Log::e("Not Find Method Info:" + m_FuncName);
        return nullptr;
    }
    // An exception from a registered operation is logged and becomes a null result, so it does not
    // break out into the guide that made the call.
    try {
        Engine::Transform* result = method->second(*component, m_FuncParam);
        // Operations may return any Transform, but callers need a RectTransform, so a node without
        // one counts as not found.
        return result ? result->sceneObject()->GetComponent<Engine::RectTransform>() : nullptr;
    } catch (const std::exception& e) {
        Log::e(fmt::format("MonoFuncCall {}.{} failed: {}", m_TypeName, m_FuncName, e.what()));
    } catch (...) {
        Log::e(fmt::format("MonoFuncCall {}.{} failed", m_TypeName, m_FuncName));
    }
    return nullptr;
}

std::string MonoFuncCall::ToString() const { return fmt::format("Panel:{0},UI:{1}", m_TypeName, m_FuncName); }

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::MonoFuncCall, Ostrel::AbstractGuideCommand)
ENGINE_REGISTER_CLASS(Ostrel::MonoFuncCall, Ostrel::IRuntimeParam)
