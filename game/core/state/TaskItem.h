// A data-driven task: its conditions, trigger events and rewards are named
// in a task table and made by name from closed registries.
//
//   CORBELL_TASK_TABLE(TDDailyTaskTable)           // the five column getters by row id
//   CORBELL_TASK_CHECKER(CoinCountChecker)         // "CoinCount" in the condition-type column
//   CORBELL_TASK_REWARD(CoinRewardHandler)         // "Coin" in the reward-type column
//   TaskItem task(7, "TDDailyTaskTable", [](TaskItem& t) { ... });
//
// Cells hold "|"-separated lists. A value text becomes an argument: text
// when it has a "_", else a double when it has "E+", else a float when it
// has a ".", else an int. Each listed event (an EventID member by its exact
// name) checks the conditions; the task finishes when all of them are met
// (at once with none), logs "Task:<id> is finished: True", leaves its
// events and calls back. Unknown names are logged and skipped; nothing here
// stops the caller. Main thread only.
#pragma once

#include <cmath>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "game/core/base/EventID.h"

namespace Corbell::Game {

using TaskArg = std::variant<std::string, double, float, int>;
// The argument a value text stands for.
TaskArg ParseTaskArg(std::string_view text);

class TaskDefine {
public:
    static constexpr const char* GET_CONDITION_TYPE = "GetConditionType";
    static constexpr const char* GET_CONDITION_VALUE = "GetConditionValue";
    static constexpr const char* GET_EVENT = "GetEvent";
    static constexpr const char* GET_REWARD_TYPE = "GetRewardType";
    static constexpr const char* GET_REWARD_VALUE = "GetRewardValue";
};

class IConditionChecker {
public:
    virtual ~IConditionChecker() = default;
    // Takes the value of its cell; throws std::invalid_argument when the
    // argument is of no type it takes.
    virtual void InitWith(const TaskArg& arg) = 0;
    virtual bool IsFinished() = 0;
    virtual float GetProgressPercent() = 0;
    virtual std::string GetTargetValue() = 0;
    virtual std::string GetCurrentValue() = 0;
};

namespace detail {
template <class T>
T TaskArgAs(const TaskArg& arg) {
    if (const T* v = std::get_if<T>(&arg)) return *v;
    if constexpr (std::is_arithmetic_v<T>) {
        if (const int* i = std::get_if<int>(&arg)) return static_cast<T>(*i);
        if (const float* f = std::get_if<float>(&arg)) return static_cast<T>(*f);
        if (const double* d = std::get_if<double>(&arg)) return static_cast<T>(*d);
    }
    throw std::invalid_argument("task argument of another type");
}

// The number a value's text begins with ("12", "2.5"); none for text that
// does not begin with one or is out of range.
inline std::optional<float> TaskNumber(const std::string& text) {
    char* end = nullptr;
    const float v = std::strtof(text.c_str(), &end);
    if (end == text.c_str() || !std::isfinite(v)) return std::nullopt;
    return v;
}
std::string TaskValueText(const TaskArg& arg);
} // namespace detail

template <class T>
class ConditionCheckerBase : public IConditionChecker {
public:
    void InitWith(const TaskArg& arg) override { Init(detail::TaskArgAs<T>(arg)); }
    virtual void Init(T targetValue) { m_TargetValue = targetValue; }
    bool IsFinished() override { return false; }
    float GetProgressPercent() override;
    std::string GetTargetValue() override { return detail::TaskValueText(TaskArg(m_TargetValue)); }
    std::string GetCurrentValue() override { return {}; }

protected:
    T m_TargetValue{};
};

class DefaultConditionChecker : public ConditionCheckerBase<int> {
public:
    bool IsFinished() override { return true; }
};

class IRewardHandler {
public:
    virtual ~IRewardHandler() = default;
    virtual void InitWith(const TaskArg& arg) = 0;
    virtual void OnRewardClaimed() = 0;
};

template <class T>
class RewardHandlerBase : public IRewardHandler {
public:
    void InitWith(const TaskArg& arg) override { Init(detail::TaskArgAs<T>(arg)); }
    virtual void Init(T value) { m_Value = value; }
    void OnRewardClaimed() override {}
    const T& value() const { return m_Value; }

protected:
    T m_Value{};
};

class DefaultRewardHandler : public RewardHandlerBase<int> {};

// The five column getters of a task table, by row id.
struct TaskTableColumns {
    std::function<std::string(int)> conditionType, conditionValue, event, rewardType, rewardValue;
};

// Closed registries by full name ("Corbell.Game." + class name).
class TaskRegistry {
public:
    using CheckerMaker = std::function<std::unique_ptr<IConditionChecker>()>;
    using RewardMaker = std::function<std::unique_ptr<IRewardHandler>()>;
    static bool AddChecker(std::string name, CheckerMaker make);
    static bool AddReward(std::string name, RewardMaker make);
    static bool AddTable(std::string name, TaskTableColumns columns);
    static std::unique_ptr<IConditionChecker> MakeChecker(const std::string& name);
    static std::unique_ptr<IRewardHandler> MakeReward(const std::string& name);
    static const TaskTableColumns* FindTable(const std::string& name);
};

class TaskItem {
public:
    using StateChanged = std::function<void(TaskItem&)>;

    TaskItem(int id, const std::string& tableName, StateChanged callback);
    ~TaskItem();
    TaskItem(const TaskItem&) = delete;
    TaskItem& operator=(const TaskItem&) = delete;

    int JobId() const { return m_JobId; }
    int GetId() const { return m_JobId; }
    bool IsFinished() const { return m_IsFinished; }
    // Those of the first condition; "" and 0 for a task without conditions.
    std::string GetCurValue() const;
    std::string GetTargetValue() const;
    float GetProgressPercent() const;
    void ClaimReward();
    // Leaves the events (once).
    void Release();

    std::size_t conditionCount() const { return m_ConditionCheckerList.size(); }
    std::size_t rewardCount() const { return m_RewardHandlerList.size(); }
    const std::vector<EventID>& events() const { return m_EventList; }
    IRewardHandler* reward(std::size_t i) const { return m_RewardHandlerList.at(i).get(); }

    void HandleEvent(int key, const Ostrel::Args& args);

private:
    std::string GetTableValue(const std::function<std::string(int)>& column) const;
    void ParseConditions();
    void ParseEvents();
    void ParseRewards();
    void RegisterEvents();

    int m_JobId = 0;
    const TaskTableColumns* m_ClassType = nullptr;
    StateChanged m_StateChangedCallback;
    bool m_IsFinished = false;
    bool m_IsEventUnregistered = false;
    std::vector<std::unique_ptr<IConditionChecker>> m_ConditionCheckerList;
    std::vector<std::unique_ptr<IRewardHandler>> m_RewardHandlerList;
    std::vector<EventID> m_EventList;
};

template <class T>
float ConditionCheckerBase<T>::GetProgressPercent() {
    const std::string current = GetCurrentValue();
    const std::string target = GetTargetValue();
    const std::optional<float> c = detail::TaskNumber(current);
    const std::optional<float> t = detail::TaskNumber(target);
    // A value that is not a number shows no progress, like a missing one.
    if (!c || !t || *t == 0) return 0;
    return *c / *t;
}

} // namespace Corbell::Game

#define CORBELL_TASK_REGISTRY_CONCAT2(a, b) a##b
#define CORBELL_TASK_REGISTRY_CONCAT(a, b) CORBELL_TASK_REGISTRY_CONCAT2(a, b)
// Registers a checker class under "Corbell.Game." + its name; used inside
// namespace Corbell::Game, with the plain class name.
#define CORBELL_TASK_CHECKER(Type)                                                                                     \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool CORBELL_TASK_REGISTRY_CONCAT(s_TaskChecker_, __LINE__) =                               \
        ::Corbell::Game::TaskRegistry::AddChecker("Corbell.Game." #Type, [] { return std::make_unique<Type>(); });     \
    }
#define CORBELL_TASK_REWARD(Type)                                                                                      \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool CORBELL_TASK_REGISTRY_CONCAT(s_TaskReward_, __LINE__) =                                \
        ::Corbell::Game::TaskRegistry::AddReward("Corbell.Game." #Type, [] { return std::make_unique<Type>(); });      \
    }
// Registers a table class with static GetConditionType(int)... GetRewardValue(int).
#define CORBELL_TASK_TABLE(Type)                                                                                       \
    namespace {                                                                                                        \
    [[maybe_unused]] const bool CORBELL_TASK_REGISTRY_CONCAT(s_TaskTable_, __LINE__) =                                 \
        ::Corbell::Game::TaskRegistry::AddTable("Corbell.Game." #Type,                                                 \
                                                {&Type::GetConditionType, &Type::GetConditionValue, &Type::GetEvent,   \
                                                 &Type::GetRewardType, &Type::GetRewardValue});                        \
    }
