/*
 * Builds the photo URL text for a user and hands it to the base view, which takes the prefix and
 * the URL separately.
 */
#include "framework/services/facebook/FBPhotoView.h"

#include "framework/services/facebook/FBPhotoRes.h"
#include "platform/engine/ClassRegistry.h"

namespace Ostrel {

void FBPhotoView::DeclareFields(Engine::FieldList<FBPhotoView>& f) {
    f.Inherit<NetImageView>();
    f.Add("m_PhotoWidth", &FBPhotoView::m_PhotoWidth).Add("m_PhotoHeight", &FBPhotoView::m_PhotoHeight);
}

void FBPhotoView::userBase(std::shared_ptr<UserInfoBase> user) {
    m_UserBase = std::move(user);
    if (!m_UserBase) {
        imageUrl(std::string());
        return;
    }
    prefixKey(FBPhotoRes::PREFIX_KEY);
    // The default of -1 selects the plain id, while 0 counts as a size. A later photoSize call
    // changes no URL until userBase is called again.
    if (m_PhotoWidth >= 0 && m_PhotoHeight >= 0)
        imageUrl(FBPhotoRes::CreatePhotoURL(m_UserBase->userID, m_PhotoWidth, m_PhotoHeight));
    else imageUrl(m_UserBase->userID);
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::FBPhotoView, Ostrel::NetImageView)
ENGINE_REGISTER_FIELDS(Ostrel::FBPhotoView)
