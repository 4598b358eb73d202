/*
 * Fills a view with one app's pictures and texts, and a panel's list with such views. Whether the
 * app comes from the random pick on waking, an identifier or a list cell, it ends in SetIdentifyer
 * with a pointer, which stores the entry and calls UpdateView; a null pointer leaves the view as
 * it is. The panel takes the table's list when it opens, and the renderer set in OnUIInit reads
 * that list by index.
 */
#include "framework/services/crosspromo/CrossExtension.h"

#include "framework/services/remote/RemoteConfigMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"

namespace Ostrel {

// ---- the view ----

void CrossExtensionView::DeclareFields(Engine::FieldList<CrossExtensionView>& f) {
    f.Add("m_IconImage", &CrossExtensionView::m_IconImage)
        .Add("m_PreviewImage", &CrossExtensionView::m_PreviewImage)
        .Add("m_DescLabel", &CrossExtensionView::m_DescLabel)
        .Add("m_NameLabel", &CrossExtensionView::m_NameLabel)
        .Add("m_DownloadButton", &CrossExtensionView::m_DownloadButton)
        .Add("m_AutoShow", &CrossExtensionView::m_AutoShow);
}

void CrossExtensionView::Awake() {
    if (Engine::Button* button = m_DownloadButton.Get()) {
        button->onClick().AddListener(this, &CrossExtensionView::OnClickDownload);
    }
    if (m_AutoShow) SetIdentifyer(TDAppConfigTable::GetRandomExtensionConfig());
}

void CrossExtensionView::SetIdentifyer(const TDAppConfigTable::ConfigHandler* data) {
    if (data == nullptr) return;
    // Only the identifiers are compared, so a cell rendered again for the same app keeps its
    // pictures and its update count.
    if (m_ConfigHandler && m_ConfigHandler->identifier() == data->identifier()) return;
    // The view keeps its own copy: the panel passes a pointer into m_HandlerList, whose entries
    // are replaced at the next open.
    m_ConfigHandler = *data;
    UpdateView();
}

void CrossExtensionView::SetIdentifyer(const std::string& identifyer) {
    SetIdentifyer(TDAppConfigTable::GetConfigHandler(identifyer));
}

void CrossExtensionView::UpdateView() {
    if (!m_ConfigHandler) return;
    ++m_UpdateCount;
    const TDAppConfigTable::ConfigHandler& entry = *m_ConfigHandler;
    if (NetImageView* icon = m_IconImage.Get()) icon->imageUrl(entry.icon());
    if (NetImageView* preview = m_PreviewImage.Get()) preview->imageUrl(entry.preview_image());
    if (Engine::Text* desc = m_DescLabel.Get()) desc->text(entry.desc());
    if (Engine::Text* name = m_NameLabel.Get()) name->text(entry.name());
}

void CrossExtensionView::OnClickDownload() {
    RemoteConfigMgr::S().OpenAppDownloadUrl(m_ConfigHandler ? &*m_ConfigHandler : nullptr);
}

// ---- the panel ----

void CrossExtensionPanel::DeclareFields(Engine::FieldList<CrossExtensionPanel>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_ListView", &CrossExtensionPanel::m_ListView);
}

void CrossExtensionPanel::OnUIInit() {
    if (IUListView* list = m_ListView.Get()) {
        list->SetCellRenderer([this](Engine::RectTransform* root, int index) { OnCellRenderer(root, index); });
    }
}

void CrossExtensionPanel::OnPanelOpen(const Args&) {
    // The list is replaced before the count is set, because OnCellRenderer looks entries up in it
    // by index.
    m_HandlerList = TDAppConfigTable::GetConfigHandlerList();
    if (IUListView* list = m_ListView.Get()) list->SetDataCount(static_cast<int>(m_HandlerList.size()));
}

void CrossExtensionPanel::OnCellRenderer(Engine::RectTransform* root, int index) {
    // With 5 entries, indexes 0 to 4 pass and 5 is dropped.
    if (root == nullptr || index < 0 || index >= static_cast<int>(m_HandlerList.size())) return;
    auto* view = root->sceneObject()->GetComponentInChildren<CrossExtensionView>(true);
    if (view == nullptr) return;
    view->SetIdentifyer(&m_HandlerList[static_cast<std::size_t>(index)]);
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::CrossExtensionView)
ENGINE_REGISTER_FIELDS(Ostrel::CrossExtensionView)
ENGINE_REGISTER_CLASS(Ostrel::CrossExtensionPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::CrossExtensionPanel)
