// Cross-promotion: other apps of the app table, with icon, preview picture,
// localised name and description and a download button.
//
//   CrossExtensionView   one app: the one given (SetIdentifyer), or, with
//                        m_AutoShow, a random app other than the running one
//                        when it wakes. Every widget is optional. Showing the
//                        entry already shown changes nothing (the pictures
//                        are not loaded again). The download button hands the
//                        app to RemoteConfigMgr::OpenAppDownloadUrl.
//   CrossExtensionPanel  the list of every app of the table (the running app
//                        too), one CrossExtensionView per cell of its list
//                        view; the list is taken anew at each open.
//
// Templates: "Resources/UI/Panels/SDK/CrossExtensionPanel.prefab.json" and
// "Resources/UI/Panels/SDK/CrossExtensionView.prefab.json". The panel id
// SDKUI::CrossExtensionPanel has no row in the panel registry: a game that
// shows the panel registers it. Main thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/resources/NetImageView.h"
#include "framework/tables/TDAppConfigTable.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/widgets/IUListView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Ostrel {

class CrossExtensionView : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<CrossExtensionView>& f);

    void SetIdentifyer(const TDAppConfigTable::ConfigHandler* data);
    void SetIdentifyer(const std::string& identifyer);

    // The identifier shown, empty when none.
    std::string shownIdentifier() const { return m_ConfigHandler ? m_ConfigHandler->identifier() : std::string(); }
    bool autoShow() const { return m_AutoShow; }
    // How many times the view took a new entry (each time its pictures load).
    int updateCount() const { return m_UpdateCount; }
    Engine::Button* downloadButton() const { return m_DownloadButton.Get(); }

protected:
    void Awake() override;

private:
    void UpdateView();
    void OnClickDownload();

    Engine::Handle<NetImageView> m_IconImage;
    Engine::Handle<NetImageView> m_PreviewImage;
    Engine::Handle<Engine::Text> m_DescLabel;
    Engine::Handle<Engine::Text> m_NameLabel;
    Engine::Handle<Engine::Button> m_DownloadButton;
    bool m_AutoShow = false;
    std::optional<TDAppConfigTable::ConfigHandler> m_ConfigHandler;
    int m_UpdateCount = 0;
};

class CrossExtensionPanel : public AbstractPanel {
public:
    CrossExtensionPanel() = default;
    CrossExtensionPanel(const CrossExtensionPanel& other)
        : AbstractPanel(other), m_ListView(other.m_ListView), m_HandlerList(other.m_HandlerList) {}

    static void DeclareFields(Engine::FieldList<CrossExtensionPanel>& f);
    using AbstractPanel::OnPanelOpen;

    const std::vector<TDAppConfigTable::ConfigHandler>& handlerList() const { return m_HandlerList; }
    IUListView* listView() const { return m_ListView.Get(); }

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Args& args) override;

private:
    void OnCellRenderer(Engine::RectTransform* root, int index);

    Engine::Handle<IUListView> m_ListView;
    std::vector<TDAppConfigTable::ConfigHandler> m_HandlerList;
};

} // namespace Ostrel
