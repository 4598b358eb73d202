/*
 * Loads chat pictures by name and keeps those it finds, picks random head icons and opens or
 * closes the level panel. Both picture getters go through LoadTextureByName, the one place that
 * fills CatchTexDic. Init loads the background data that MainGamePanel reads, so it has to run
 * before that panel is set up.
 */
#include "game/core/chat/ChatMgr.h"

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/tables/I18Mgr.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/assets/BackgroundData.h"
#include "game/core/tables/TDLevelsTable.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Texture.h"
#include "platform/prefs/Prefs.h"

namespace Corbell::Game {

void ChatMgr::Init() {
    m_BackgroundData = BackgroundData::Load();
    // Init may run again: the background data is then loaded anew, but the listeners are
    // registered once.
    if (!m_Registered) {
        m_Registered = true;
        Ostrel::EventSystem::S().Register(EventID::OnLoadABTestDataFinished,
                                          Ostrel::OnEvent(this, &ChatMgr::OnABTestEvent));
        Ostrel::EventSystem::S().Register(EventID::ABTestInterADRewardvideoAndoidMgr,
                                          Ostrel::OnEvent(this, &ChatMgr::OnABTestEvent));
    }
}

std::shared_ptr<Engine::Texture2D> ChatMgr::LoadTextureByName(const std::string& texName) {
    if (texName.empty()) return nullptr;
    // The key is the bare name, without the language prefix.
    if (auto it = CatchTexDic.find(texName); it != CatchTexDic.end()) return it->second;
    // The packaged resources answer a miss quietly: the language folder is
    // asked first, then the common one.
    Engine::Resources& res = Engine::Resources::Default();
    std::shared_ptr<Engine::Texture2D> tex;
    const std::string prefix = Ostrel::I18Mgr::S().langugePrefix();
    if (!prefix.empty()) tex = res.Load<Engine::Texture2D>("Texture_" + prefix + "/" + texName);
    if (!tex) tex = res.Load<Engine::Texture2D>("Texture/" + texName);
    if (tex) CatchTexDic.emplace(texName, tex);
    return tex;
}

std::vector<std::string> ChatMgr::GetHeadImageList() const {
    std::vector<std::string> out;
    // Repeated icons stay in the list, so an icon used by many rows is drawn more often by
    // GetRandomTexture.
    for (const auto& row : TDLevelsTable::dataList()) {
        if (row && !row->icon().empty()) out.push_back(row->icon());
    }
    return out;
}

std::shared_ptr<Engine::Texture2D> ChatMgr::GetRandomTexture() {
    if (CatchTexDic.empty()) return nullptr;
    const std::vector<std::string> names = GetHeadImageList();
    if (names.empty()) return nullptr;
    // The result can still be null when the drawn icon has no texture.
    return LoadTextureByName(
        names[static_cast<std::size_t>(Ostrel::RandomHelper::Range(0, static_cast<int>(names.size())))]);
}

void ChatMgr::OpenLevelPanel() {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(UIID::LevelPanelABTest, Ostrel::PanelListener());
}

void ChatMgr::CloseLevelPanel() {
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->ClosePanelAsUIID(UIID::LevelPanelABTest);
}

// A missing key reads as 0 and counts as normal; a stored 1 is the one value that gives false.
bool ChatMgr::IsOpenLevelPanelNormal() const { return Engine::Prefs::GetInt(kLevelPanelTypeKey, 0) != 1; }

} // namespace Corbell::Game
