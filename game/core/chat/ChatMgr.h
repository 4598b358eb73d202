// The chat's services: the texture cache of chat pictures and head icons,
// the chat layout switches and the level panel.
//
//   ChatMgr::S().Init();                                   // when gameplay starts
//   auto tex = ChatMgr::S().LoadTextureByName("head_mia");  // "Texture_<lang>/head_mia", else "Texture/head_mia"
//
// A texture found is kept for the run; a miss is not remembered, so the next
// call looks again. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/Singleton.h"

namespace Engine {
class Texture2D;
}

namespace Corbell::Game {

class BackgroundData;

class ChatMgr : public Ostrel::TSingleton<ChatMgr> {
public:
    static constexpr const char* kLevelPanelTypeKey = "FaildAndLevelPanelTypeKey";

    void Init();
    std::shared_ptr<Engine::Texture2D> LoadTextureByName(const std::string& texName);
    // Every non-empty icon name of the level table, in table order.
    std::vector<std::string> GetHeadImageList() const;
    // Null while nothing is cached; else a random head icon.
    std::shared_ptr<Engine::Texture2D> GetRandomTexture();

    bool OpenAnswerItemPanel() const { return true; }
    void OpenLevelPanel();
    void CloseLevelPanel();
    bool IsOpenLevelPanelNormal() const;
    bool FaildPanelAgainBtnIsNormalShow() const { return true; }
    bool IsUseABTestADShow() const { return false; }

    std::size_t cachedCount() const { return CatchTexDic.size(); }
    const BackgroundData* backgroundData() const { return m_BackgroundData.get(); }

private:
    void OnABTestEvent(int /*key*/, const Ostrel::Args& /*args*/) {}

    std::map<std::string, std::shared_ptr<Engine::Texture2D>> CatchTexDic;
    std::shared_ptr<const BackgroundData> m_BackgroundData;
    bool m_Registered = false;
};

} // namespace Corbell::Game
