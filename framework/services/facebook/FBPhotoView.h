// A net image view that shows a user's profile photo.
//
//   view->userBase(user);   // "FBPhoto:" + "<id>?<w>&<h>" (or the id alone)
//
// With both m_PhotoWidth and m_PhotoHeight at 0 or more (set in the
// template) the photo is asked at that size; otherwise by the user id
// alone. Setting the same user again keeps the picture (the URL is
// unchanged); no user clears it.
#pragma once

#include "framework/resources/NetImageView.h"
#include "framework/services/facebook/FacebookUserInfo.h"

namespace Ostrel {

class FBPhotoView : public NetImageView {
public:
    // Template fields: those of NetImageView, "m_PhotoWidth", "m_PhotoHeight".
    static void DeclareFields(Engine::FieldList<FBPhotoView>& f);

    const std::shared_ptr<UserInfoBase>& userBase() const { return m_UserBase; }
    void userBase(std::shared_ptr<UserInfoBase> user);

    int photoWidth() const { return m_PhotoWidth; }
    int photoHeight() const { return m_PhotoHeight; }
    void photoSize(int width, int height) {
        m_PhotoWidth = width;
        m_PhotoHeight = height;
    }

private:
    int m_PhotoWidth = -1;
    int m_PhotoHeight = -1;
    std::shared_ptr<UserInfoBase> m_UserBase;
};

} // namespace Ostrel
