/*
 * Builds tasks from table rows and finishes them when their events find the conditions met. The
 * registries are filled by static registration objects and map full names to table getters and to
 * makers of checkers and rewards. A TaskItem looks up its table, splits the row's cells, makes its
 * checkers and handlers by name and then subscribes to its events. From then on HandleEvent drives
 * it, until the task finishes or is destroyed and Release unsubscribes it.
 */
#include "game/core/state/TaskItem.h"

#include <exception>

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/Define.h"
#include "game/core/format/StringHelper.h"

namespace Corbell::Game {

// The order of the tests decides the type. "1.5E+3" also has a ".", so the "E+" test must come
// first to make it the double 1500; "1_2" must be caught before std::stoi, which would stop at the
// "_" and return 1. Empty text and an int out of range make std::stoi throw, and so stay text.
TaskArg ParseTaskArg(std::string_view text) {
    const std::string s(text);
    try {
        if (s.find('_') != std::string::npos) return s;
        if (s.find("E+") != std::string::npos) return std::stod(s);
        if (s.find('.') != std::string::npos) return std::stof(s);
        return std::stoi(s);
    } catch (const std::exception&) {
        return s; // not a number after all: the text itself
    }
}

// ConditionCheckerBase::GetProgressPercent parses this text back into a number, so a numeric
// target has to be written plainly: int 12 gives "12".
std::string detail::TaskValueText(const TaskArg& arg) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return v;
            } else {
                return fmt::format("{}", v);
            }
        },
        arg);
}

// ---- registries ----

namespace {
struct Registries {
    std::map<std::string, TaskRegistry::CheckerMaker> checkers;
    std::map<std::string, TaskRegistry::RewardMaker> rewards;
    std::map<std::string, TaskTableColumns> tables;
};
// A function-local static is built on first use, so registrations that run during static
// initialization in other source files find the maps ready whatever the order of those files.
Registries& R() {
    static Registries r;
    return r;
}
// The first registration of a name wins; a later one is logged and returns false. The name is
// moved only after the check, since the message still needs it.
template <class Map, class Value>
bool AddTo(Map& map, std::string name, Value value) {
    if (map.count(name) != 0) {
        Ostrel::Log::e("Task registry: " + name + " is registered twice");
        return false;
    }
    map.emplace(std::move(name), std::move(value));
    return true;
}
} // namespace

bool TaskRegistry::AddChecker(std::string name, CheckerMaker make) {
    return AddTo(R().checkers, std::move(name), std::move(make));
}
bool TaskRegistry::AddReward(std::string name, RewardMaker make) {
    return AddTo(R().rewards, std::move(name), std::move(make));
}
bool TaskRegistry::AddTable(std::string name, TaskTableColumns columns) {
    return AddTo(R().tables, std::move(name), std::move(columns));
}

std::unique_ptr<IConditionChecker> TaskRegistry::MakeChecker(const std::string& name) {
    auto it = R().checkers.find(name);
    return it != R().checkers.end() ? it->second() : nullptr;
}
std::unique_ptr<IRewardHandler> TaskRegistry::MakeReward(const std::string& name) {
    auto it = R().rewards.find(name);
    return it != R().rewards.end() ? it->second() : nullptr;
}
// The pointer stays valid when more tables are added, because std::map does not move its elements,
// and nothing here erases one. TaskItem relies on this and keeps it.
const TaskTableColumns* TaskRegistry::FindTable(const std::string& name) {
    auto it = R().tables.find(name);
    return it != R().tables.end() ? &it->second : nullptr;
}

// ---- task ----

namespace {
// Empty parts are kept so that types and values still pair up by position: "A||B" gives "A", ""
// and "B", and an empty cell gives one empty part, which the parsers skip.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t bar = text.find('|', start);
        parts.push_back(text.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return parts;
}
} // namespace

// An unknown table leaves the task with no conditions, events or rewards; the return is needed
// because the parse calls dereference m_ClassType. Events are registered last, once the checkers
// that HandleEvent asks are in place.
TaskItem::TaskItem(int id, const std::string& tableName, StateChanged callback)
    : m_JobId(id), m_StateChangedCallback(std::move(callback)) {
    m_ClassType = TaskRegistry::FindTable(Define::NAME_SPACE_PREFIX + tableName);
    if (m_ClassType == nullptr) {
        Ostrel::Log::e("TaskTableType is null");
        return;
    }
    ParseConditions();
    ParseEvents();
    ParseRewards();
    RegisterEvents();
}

TaskItem::~TaskItem() { Release(); }

std::string TaskItem::GetTableValue(const std::function<std::string(int)>& column) const {
    return column ? column(m_JobId) : std::string();
}

void TaskItem::ParseConditions() {
    try {
        const std::vector<std::string> types = Split(GetTableValue(m_ClassType->conditionType));
        const std::vector<std::string> values = Split(GetTableValue(m_ClassType->conditionValue));
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i].empty()) continue;
            const std::string name = Define::NAME_SPACE_PREFIX + types[i] + "Checker";
            std::unique_ptr<IConditionChecker> checker = TaskRegistry::MakeChecker(name);
            if (!checker) {
                Ostrel::Log::e("ParseTaskConditions but class not found: " + name);
                continue;
            }
            // A type with no value at its position gets the empty text. InitWith throws when the
            // argument's type does not suit the checker; the try block surrounds the whole loop,
            // so that ends the parse and keeps the checkers already added.
            checker->InitWith(ParseTaskArg(i < values.size() ? values[i] : std::string()));
            m_ConditionCheckerList.push_back(std::move(checker));
        }
    } catch (const std::exception& e) {
        Ostrel::Log::e(e);
    }
}

void TaskItem::ParseRewards() {
    try {
        const std::vector<std::string> types = Split(GetTableValue(m_ClassType->rewardType));
        const std::vector<std::string> values = Split(GetTableValue(m_ClassType->rewardValue));
        for (std::size_t i = 0; i < types.size(); ++i) {
            if (types[i].empty()) continue;
            // The suffix is part of the lookup: "Coin" in the cell asks for the class name
            // CoinRewardHandler.
            const std::string name = Define::NAME_SPACE_PREFIX + types[i] + "RewardHandler";
            std::unique_ptr<IRewardHandler> reward = TaskRegistry::MakeReward(name);
            if (!reward) {
                Ostrel::Log::e("ParseRewards but class not found: " + name);
                continue;
            }
            reward->InitWith(ParseTaskArg(i < values.size() ? values[i] : std::string()));
            m_RewardHandlerList.push_back(std::move(reward));
        }
    } catch (const std::exception& e) {
        Ostrel::Log::e(e);
    }
}

void TaskItem::ParseEvents() {
    for (const std::string& name : Split(GetTableValue(m_ClassType->event))) {
        if (name.empty()) continue;
        // Here the try block is inside the loop, so an unknown event name costs only itself and
        // the names after it are still read.
        try {
            m_EventList.push_back(StringHelper::ParseStringToEnum<EventID>(name));
        } catch (const std::exception&) {
            Ostrel::Log::w("Task " + std::to_string(m_JobId) + ": unknown event " + name + " skipped");
        }
    }
}

void TaskItem::RegisterEvents() {
    for (EventID e : m_EventList) Ostrel::EventSystem::S().Register(e, Ostrel::OnEvent(this, &TaskItem::HandleEvent));
}

// Runs when the task finishes and again from the destructor; the flag makes the second call do
// nothing. UnRegister is given the same object and method as Register, so that it names the same
// handler.
void TaskItem::Release() {
    if (m_IsEventUnregistered) return;
    m_IsEventUnregistered = true;
    for (EventID e : m_EventList) Ostrel::EventSystem::S().UnRegister(e, Ostrel::OnEvent(this, &TaskItem::HandleEvent));
}

// With no checkers `all` stays true, so the first event finishes the task. After an unmet
// condition, && keeps the later checkers from being asked. The callback runs after every event
// handled, finished or not, so it has to look at IsFinished(); once the task has finished, the
// early return keeps it from running again.
void TaskItem::HandleEvent(int /*key*/, const Ostrel::Args& /*args*/) {
    if (m_IsFinished) return;
    bool all = true;
    for (const auto& c : m_ConditionCheckerList) all = all && c->IsFinished();
    m_IsFinished = all;
    Ostrel::Log::i("Task:" + std::to_string(m_JobId) + " is finished: " + (m_IsFinished ? "True" : "False"));
    if (m_IsFinished) Release();
    if (m_StateChangedCallback) m_StateChangedCallback(*this);
}

void TaskItem::ClaimReward() {
    for (const auto& r : m_RewardHandlerList) r->OnRewardClaimed();
}

std::string TaskItem::GetCurValue() const {
    return m_ConditionCheckerList.empty() ? std::string() : m_ConditionCheckerList.front()->GetCurrentValue();
}
std::string TaskItem::GetTargetValue() const {
    return m_ConditionCheckerList.empty() ? std::string() : m_ConditionCheckerList.front()->GetTargetValue();
}
float TaskItem::GetProgressPercent() const {
    return m_ConditionCheckerList.empty() ? 0.0f : m_ConditionCheckerList.front()->GetProgressPercent();
}

// The defaults. "Default" in a condition-type cell names the default checker.
CORBELL_TASK_CHECKER(DefaultConditionChecker)
namespace {
// ParseConditions appends "Checker" to the cell, so "Default" looks up DefaultChecker, while the
// macro above registered the class as DefaultConditionChecker.
[[maybe_unused]] const bool s_DefaultCheckerAlias =
    TaskRegistry::AddChecker("Corbell.Game.DefaultChecker", [] { return std::make_unique<DefaultConditionChecker>(); });
}
// No alias is needed here: "Default" plus "RewardHandler" is already the class name.
CORBELL_TASK_REWARD(DefaultRewardHandler)

} // namespace Corbell::Game
