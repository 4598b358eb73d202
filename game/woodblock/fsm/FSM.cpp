/*
 * Runs string-named states by holding one pending request and acting on it in Update. Each Update
 * call either switches state or runs the current state's update callback, never both. Callbacks
 * are copied before they run, and may themselves request a further change.
 */
#include "game/woodblock/fsm/FSM.h"

#include <cctype>
#include <cstdint>

#include "platform/engine/LogSink.h"

namespace Tamsworth::Game {

void FSM::AddState(const std::string& name, FSMStateEventDg enter, FSMStateEventDg update, FSMStateEventDg exit,
                   bool isDefault) {
    auto it = states.find(name);
    // Registering a known name swaps its callbacks without entering or leaving the state, and
    // isDefault is then ignored.
    if (it != states.end()) {
        it->second = FSMStateInfo(std::move(enter), std::move(update), std::move(exit));
        return;
    }
    states.emplace(name, FSMStateInfo(std::move(enter), std::move(update), std::move(exit)));
    if (isDefault) SetNextState(name, false, false);
}

void FSM::SetNextState(const std::string& name, bool immediate, bool repeatState) {
    if (name.empty()) return;
    // This returns before nextName is touched, so a request already pending for another state
    // still stands.
    if (name == currName && !repeatState) return;
    if (!states.count(name)) {
        Engine::LogSink::Warning("FSM::SetNextState(" + name + ") state does not exist");
        return;
    }
    nextName = name;
    if (immediate) Update();
}

const FSMStateInfo* FSM::Find(const std::string& name) const {
    if (name.empty()) return nullptr;
    auto it = states.find(name);
    return it == states.end() ? nullptr : &it->second;
}

void FSM::Switch() {
    prevName = currName;
    currName = nextName;
    // Cleared before enter runs, so a request made by enter survives until the next Update.
    nextName.clear();
}

void FSM::Update() {
    // Copies: a callback may re-register its own state while it runs.
    const FSMStateInfo* current = Find(currName);
    const FSMStateInfo* next = Find(nextName);
    if (current && next) {
        FSMStateEventDg exit = current->exit;
        if (exit) exit();
        // The exit callback may have asked for another state: the latest request holds.
        next = Find(nextName);
        if (!next) return;
        FSMStateEventDg enter = next->enter;
        Switch();
        if (enter) enter();
    } else if (current) {
        FSMStateEventDg update = current->update;
        if (update) update();
    } else if (next) {
        FSMStateEventDg enter = next->enter;
        Switch();
        if (enter) enter();
    }
}

int FSM::NameHash(const std::string& name) {
    // Unsigned arithmetic wraps modulo 2^32, as the hash needs; signed overflow would be
    // undefined.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

int FSM::GetCurrStateHash() const {
    std::string lower = currName;
    // The cast to unsigned char matters because tolower is undefined for negative values other
    // than EOF.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return NameHash(lower);
}

} // namespace Tamsworth::Game
