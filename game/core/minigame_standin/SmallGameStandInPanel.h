// Stand-in for the mini-game panel (UIID::SmallGamePanel) until the
// mini-games are built. It opens like the real panel, picks the level's next
// mini-game, and the frame after its opening takes the jump road without an
// ad: the pass is counted, the success panel opens on top and this panel
// closes. With no mini-game for the level it logs "游戏数据为空" and closes.
// Main thread only.
#pragma once

#include <string>

#include "framework/ui/AbstractAnimPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class SmallGameStandInPanel : public Ostrel::AbstractAnimPanel {
public:
    SmallGameStandInPanel() = default;
    SmallGameStandInPanel(const SmallGameStandInPanel& other) : AbstractAnimPanel(other) {}
    static void DeclareFields(Engine::FieldList<SmallGameStandInPanel>& f);

    // The scene of the mini-game this opening stands for ("" when none).
    const std::string& sceneName() const { return m_SceneName; }
    Engine::Text* titleText() const { return m_TitleText.Get(); }

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Routine PassNextFrame();
    void CountAsPassed();

    Engine::Handle<Engine::Text> m_TitleText;
    std::string m_SceneName;
    bool m_IsPassed = false;
};

} // namespace Corbell::Game
