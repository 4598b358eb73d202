// A small state machine whose states are named by strings, each with an
// enter, an update and an exit callback (any may be empty). The owner
// registers states, asks for changes by name and calls Update once a frame.
//
//   FSM fsm;
//   fsm.AddState("Game", onEnter, onUpdate, {}, false);
//   fsm.SetNextState("Game", false, false);   // switches at the next Update
//
// A change runs the old state's exit, then the new state's enter (after
// currName already names it); no update runs in that call. The last
// request before an Update wins.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace Tamsworth::Game {

using FSMStateEventDg = std::function<void()>;

struct FSMStateInfo {
    FSMStateInfo() = default;
    FSMStateInfo(FSMStateEventDg enter_, FSMStateEventDg update_, FSMStateEventDg exit_)
        : enter(std::move(enter_)), update(std::move(update_)), exit(std::move(exit_)) {}
    FSMStateEventDg enter;
    FSMStateEventDg update;
    FSMStateEventDg exit;
};

class FSM {
public:
    void AddState(const std::string& name, FSMStateEventDg enter, FSMStateEventDg update, FSMStateEventDg exit,
                  bool isDefault);
    // Ignored for "" and, unless repeatState, for the current state; an
    // unregistered name logs a warning and changes nothing.
    void SetNextState(const std::string& name, bool immediate, bool repeatState);
    void Update();

    const std::string& GetCurrState() const { return currName; }
    const std::string& GetNextState() const { return nextName; }
    const std::string& GetPrevState() const { return prevName; }
    // The name hash of the current state's name in lower case.
    int GetCurrStateHash() const;
    bool IsEmpty() const { return states.empty(); }

    // The 32-bit FNV-1a hash of a name, as an int.
    static int NameHash(const std::string& name);

private:
    const FSMStateInfo* Find(const std::string& name) const;
    void Switch();

    std::map<std::string, FSMStateInfo> states;
    std::string prevName;
    std::string currName;
    std::string nextName;
};

} // namespace Tamsworth::Game
