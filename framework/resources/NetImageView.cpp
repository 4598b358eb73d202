/*
 * Shows the picture behind an address in a RawImage. Every request goes through RequestImage,
 * which sets the current picture aside or lets it go, takes a reference on the new one and starts
 * its load. OnResLoadFinish then drops the picture set aside and, on success, puts the new texture
 * on screen.
 */
#include "framework/resources/NetImageView.h"

#include <fmt/format.h>

#include "framework/resources/ResMgr.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"

namespace Ostrel {

void NetImageView::DeclareFields(Engine::FieldList<NetImageView>& f) {
    f.Add("m_Image", &NetImageView::m_Image)
        .Add("m_PrefixKey", &NetImageView::m_PrefixKey)
        .Add("m_Url", &NetImageView::m_Url)
        .Add("m_HideWhenLoading", &NetImageView::m_HideWhenLoading);
}

void NetImageView::Awake() {
    if (!m_Image) m_Image = sceneObject()->GetComponent<Engine::RawImage>();
    RequestImage();
}

void NetImageView::OnDestroy() {
    ReleaseRes(m_PreRes);
    ReleaseRes(m_Res);
}

void NetImageView::OnValidate() {
    if (!m_Refresh) return;
    m_Refresh = false;
    RequestImage();
}

void NetImageView::imageUrl(const std::string& value) {
    if (value == m_Url) return;
    m_Url = value;
    RequestImage();
}

void NetImageView::ReleaseRes(ResRef& held) {
    // The listener is removed while the reference is still held, since the release may be the last
    // one. An equal listener built afresh identifies the registration.
    if (IRes* res = held.Get()) res->UnRegisteResListener(ResListener(this, &NetImageView::OnResLoadFinish));
    held.Release();
}

void NetImageView::RequestImage() {
    // Dropping the older picture first keeps at most two held, however quickly the address
    // changes.
    ReleaseRes(m_PreRes);
    if (m_Res) {
        if (!m_HideWhenLoading) {
            m_PreRes = std::move(m_Res);
        } else {
            ReleaseRes(m_Res);
        }
    }
    Engine::RawImage* image = m_Image.Get();
    if (image != nullptr && !m_PreRes) image->enabled(false);
    if (m_Url.empty()) return;
    ResMgr* mgr = ResMgr::S();
    if (mgr == nullptr) return;
    IRes* res = mgr->GetRes(fmt::format("{0}{1}", m_PrefixKey, m_Url), true);
    if (res == nullptr) return;
    // Hold must precede LoadAsync, as a network resource without references is not queued. The
    // listener also goes first, because a load can fail inside the call.
    m_Res = mgr->Hold(res);
    res->RegisteResListener(ResListener(this, &NetImageView::OnResLoadFinish));
    res->LoadAsync();
}

void NetImageView::OnResLoadFinish(bool result, IRes* res) {
    ReleaseRes(m_PreRes);
    // A late result for a replaced address ends here.
    if (res != m_Res.Get()) return;
    Engine::RawImage* image = m_Image.Get();
    if (image == nullptr || !result) return;
    image->enabled(true);
    image->texture(res != nullptr ? Engine::AssetCast<Engine::Texture>(res->asset()) : nullptr);
    if (m_ShowCallback) m_ShowCallback();
}

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::NetImageView)
ENGINE_REGISTER_FIELDS(Ostrel::NetImageView)
