// Shows a downloaded picture in a raw-image element.
//
//   auto* view = go->AddComponent<NetImageView>();   // finds the RawImage on its object
//   view->imageUrl("https://example.org/me.png");     // takes "NetImage:" + url and loads it
//
// The view holds one reference on the current picture and, while the next
// one loads with hideWhenLoading off, one on the previous picture (which
// stays on screen until the new one arrives or fails). Destroying the view
// releases both; once the resource manager has freed its resources (the
// world's teardown) the view only forgets them.
#pragma once

#include <string>

#include "framework/foundation/core/Run.h"
#include "framework/resources/ResMgr.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Image.h"

namespace Ostrel {

class NetImageView : public Engine::Component {
public:
    // Template fields: "m_Image", "m_PrefixKey", "m_Url", "m_HideWhenLoading".
    static void DeclareFields(Engine::FieldList<NetImageView>& f);

    const std::string& imageUrl() const { return m_Url; }
    void imageUrl(const std::string& value);
    const std::string& prefixKey() const { return m_PrefixKey; }
    void prefixKey(const std::string& value) { m_PrefixKey = value; }
    bool hideWhenLoading() const { return m_HideWhenLoading; }
    void hideWhenLoading(bool value) { m_HideWhenLoading = value; }
    void image(Engine::RawImage* value) { m_Image = value; }
    void RegisterShowCallback(Run<> callback) { m_ShowCallback = std::move(callback); }

    // Editor refresh: requests the picture again when m_Refresh is set.
    void OnValidate();
    void refresh(bool value) { m_Refresh = value; }

    IRes* currentRes() const { return m_Res.Get(); }
    IRes* previousRes() const { return m_PreRes.Get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void RequestImage();
    void OnResLoadFinish(bool result, IRes* res);
    void ReleaseRes(ResRef& held);

    Engine::Handle<Engine::RawImage> m_Image;
    std::string m_PrefixKey = "NetImage:";
    std::string m_Url;
    bool m_Refresh = false;
    bool m_HideWhenLoading = true;
    ResRef m_Res;
    ResRef m_PreRes;
    Run<> m_ShowCallback;
};

} // namespace Ostrel
