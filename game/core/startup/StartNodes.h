// The start-up nodes that StartProcessModule runs on the root actor, in this
// order (each logs "ExecuteNode:" + its class name):
//
//   InitEnvironmentNode  resource manager, application settings, random seed; done at once
//   LoadTableNode        adds TableModule; done once the tables are parsed
//   InitModuleNode       adds the game's modules; done at once
//   LoginNode            done at once (logs from its first execute, not its begin)
//   ABTestNode           adds ABTestModule; done once the A/B values are in
//
// A node done in its begin step still takes one frame: the container looks
// at the finish flag after each execute.
#pragma once

#include "framework/foundation/runtime/ExecuteNode.h"

namespace Corbell::Game {

class ABTestModule;
class TableModule;

class InitEnvironmentNode : public Ostrel::ExecuteNode {
public:
    void OnBegin() override;
};

class LoadTableNode : public Ostrel::ExecuteNode {
public:
    void OnBegin() override;
    void OnExecute() override;

    TableModule* tableModule() const { return m_TableModule; }

private:
    TableModule* m_TableModule = nullptr;  // owned by the root actor, which outlives the start process
};

class InitModuleNode : public Ostrel::ExecuteNode {
public:
    void OnBegin() override;
};

class LoginNode : public Ostrel::ExecuteNode {
public:
    void OnExecute() override;
};

class ABTestNode : public Ostrel::ExecuteNode {
public:
    void OnBegin() override;
    void OnExecute() override;

    ABTestModule* abTestModule() const { return m_ABTestModule; }

private:
    ABTestModule* m_ABTestModule = nullptr;  // owned by the root actor
};

} // namespace Corbell::Game
