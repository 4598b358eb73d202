/*
 * Implements the start-up nodes, which do their work in OnBegin and report the end through
 * isFinish. Nodes with nothing to wait for set the flag themselves; the table and A/B nodes add a
 * module to the root actor and copy its state into the flag at each execute. Modules added by one
 * node may rely on what earlier nodes have loaded.
 */
#include "game/core/startup/StartNodes.h"

#include <cstdint>

#include "framework/foundation/app/AppConfig.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/foundation/util/TimeHelper.h"
#include "framework/resources/ResMgr.h"
#include "game/core/startup/ABTestModule.h"
#include "game/core/base/ColorModule.h"
#include "game/core/startup/CommonResModule.h"
#include "game/core/guide/GuideModule.h"
#include "game/core/startup/GameMgr.h"
#include "game/core/startup/TableModule.h"
#include "game/core/startup/UIDataModule.h"
#include "game/core/input/InputModule.h"
#include "game/core/sign/SignSystem.h"

namespace Corbell::Game {

namespace {

void LogNode(const Ostrel::ExecuteNode& node) { Ostrel::Log::i("ExecuteNode:" + node.className()); }

} // namespace

void InitEnvironmentNode::OnBegin() {
    LogNode(*this);
    if (Ostrel::ResMgr* res = Ostrel::ResMgr::S()) res->InitResMgr();
    if (Ostrel::AppConfig* config = Ostrel::AppConfig::S()) config->InitAppConfig();
    Ostrel::RandomHelper::SeedFromClock();
    isFinish(true);
}

void LoadTableNode::OnBegin() {
    LogNode(*this);
    if (GameMgr* root = GameMgr::S()) m_TableModule = root->AddCom<TableModule>();
}

// A null module counts as unfinished, which holds back the later nodes that need the tables.
void LoadTableNode::OnExecute() { isFinish(m_TableModule != nullptr && m_TableModule->isTableLoadFinish()); }

void InitModuleNode::OnBegin() {
    LogNode(*this);
    if (GameMgr* root = GameMgr::S()) {
        root->AddCom<UIDataModule>();
        root->AddCom<InputModule>();
        // Reads the button-click sound from the constant table as it is created, so this node has
        // to follow LoadTableNode.
        root->AddCom<CommonResModule>();
        root->AddCom<GuideModule>();
    }
    ColorModule::S().Init();
    // Only registers the day-change listener; the week's state is created at its first use.
    Ostrel::SignSystem::S().InitSignSystem();
    isFinish(true);
}

void LoginNode::OnExecute() {
    LogNode(*this);
    isFinish(true);
}

void ABTestNode::OnBegin() {
    LogNode(*this);
    if (GameMgr* root = GameMgr::S()) m_ABTestModule = root->AddCom<ABTestModule>();
}

// The module starts its check when it is added, so the flag may already be set at the first
// execute.
void ABTestNode::OnExecute() {
    if (m_ABTestModule != nullptr) isFinish(m_ABTestModule->isABLoadFinish());
}

} // namespace Corbell::Game
