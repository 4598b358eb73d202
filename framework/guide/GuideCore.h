// The parts a guide is made of: commands, triggers, runtime parameters, the
// three closed factories that make them from the short class names written in
// the guide tables, and the parser of a table cell's parameter text.
//
//   class MyCommand : public AbstractGuideCommand { ... };
//   ENGINE_REGISTER_CLASS(MyCommand, AbstractGuideCommand);   // creatable by name
//   GuideMgr::S()->RegisterGuideCommand<MyCommand>();          // reachable from tables
//
// A factory answers only the names registered with it, so a downloaded table
// can run no other class; a second registration of a name is refused with a
// warning and the first stays.
#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Delegate.h"
#include "framework/foundation/core/Singleton.h"
#include "platform/engine/ClassRegistry.h"

namespace Engine {
class RectTransform;
}

namespace Ostrel {

class GuideStep;
class ITrigger;

// ---- runtime parameters ----------------------------------------------------
class IRuntimeParam {
public:
    virtual ~IRuntimeParam() = default;
    virtual void SetParam(const Args& param) = 0;
};
using RuntimeParamPtr = std::shared_ptr<IRuntimeParam>;

// Finds a UI node; `search` asks for a fresh look-up instead of a cached one.
class IUINodeFinder {
public:
    virtual ~IUINodeFinder() = default;
    virtual Engine::RectTransform* FindNode(bool search) = 0;
};

// ---- triggers ----------------------------------------------------------------
using TriggerListener = Delegate<void(bool ready, ITrigger* trigger)>;

class ITrigger {
public:
    virtual ~ITrigger() = default;
    virtual bool isReady() const = 0;
    virtual void SetParam(const Args& param) = 0;
    virtual void Start(TriggerListener listener) = 0;
    virtual void Stop() = 0;
};
using TriggerPtr = std::shared_ptr<ITrigger>;

// ---- commands ----------------------------------------------------------------
class AbstractGuideCommand {
public:
    virtual ~AbstractGuideCommand() = default;

    std::shared_ptr<GuideStep> guideStep() const { return m_GuideStep.lock(); }
    void guideStep(const std::shared_ptr<GuideStep>& step) { m_GuideStep = step; }
    bool isRunning() const { return m_IsRunning; }

    virtual void SetParam(const Args& pv) { (void)pv; }
    // When not running: marks running and calls OnStart.
    void Start();
    // When running: clears the mark and calls OnFinish. `forceClean` is true
    // when the step is withdrawn because a trigger stopped being ready.
    void Finish(bool forceClean);
    // Ends the owning step (which may end the guide). The step is kept alive
    // for the whole call, so the command may be torn down safely under it.
    void FinishStep();

protected:
    virtual void OnStart() {}
    virtual void OnFinish(bool forceClean) { (void)forceClean; }

    std::weak_ptr<GuideStep> m_GuideStep;
    bool m_IsRunning = false;
};
using CommandPtr = std::shared_ptr<AbstractGuideCommand>;

// ---- factories -----------------------------------------------------------------
template <class Product>
class GuideFactory {
public:
    using Creator = std::function<std::shared_ptr<Product>()>;

    // False (warning "Already Add Creator for :" + name) when the name is taken.
    bool RegisterCreator(const std::string& name, Creator creator);
    // A new object, or null when nothing is registered under the name.
    std::shared_ptr<Product> Create(std::string_view name) const;
    bool Has(std::string_view name) const { return m_CreatorMap.find(std::string(name)) != m_CreatorMap.end(); }
    void Clear() { m_CreatorMap.clear(); }

    // Registers T under its short class name; T must be registered with the
    // class registry for the same base.
    template <class T>
    bool Register() {
        const std::string name = Engine::ClassRegistry::SimpleName(Engine::ClassRegistry::NameOf<T>());
        if (name.empty()) return false; // not creatable by name: silently left out
        return RegisterCreator(name, [name]() -> std::shared_ptr<Product> {
            return std::shared_ptr<Product>(Engine::ClassRegistry::Create<Product>(name).release());
        });
    }

private:
    std::map<std::string, Creator, std::less<>> m_CreatorMap;
};

class GuideCommandFactory : public GuideFactory<AbstractGuideCommand>, public TSingleton<GuideCommandFactory> {};
class GuideTriggerFactory : public GuideFactory<ITrigger>, public TSingleton<GuideTriggerFactory> {};
class RuntimeParamFactory : public GuideFactory<IRuntimeParam>, public TSingleton<RuntimeParamFactory> {};

// ---- parameter texts -------------------------------------------------------------
// Items of a parameter list: std::string, RuntimeParamPtr, or empty.
class GuideConfigParamProcess {
public:
    // Splits at ","; "#n" pieces take the common parameter n (a missing one
    // logs "Invalid Param For Process:" + text and leaves the slot empty).
    // An empty text gives no list (false).
    static bool ProcessParam(const std::string& paramMsg, const Args* commonParams, Args& out);
    // The common list of a row, built for one list text: pieces with ":" are
    // runtime parameters made through RuntimeParamFactory (`failMessage` +
    // name when unknown, the slot left empty).
    static Args BuildCommonParams(const std::string& common, std::string_view failMessage);
    // One list text ("Name:params;Name2") split into (name, params, hasParams).
    struct Item {
        std::string name;
        std::string param;
        bool hasParam = false;
    };
    static std::vector<Item> SplitList(const std::string& context);
};

// Helpers for commands and triggers reading their parameters.
std::string ParamText(const Args& pv, std::size_t index);
RuntimeParamPtr ParamObject(const Args& pv, std::size_t index);

} // namespace Ostrel
