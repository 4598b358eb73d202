/*
 * Keeps user records in two views, a map for lookup by id and a list in order of creation, both
 * pointing to the same shared objects. The ranking is a third list built from the second on
 * request, so its order and ranks follow changed scores only after another rebuild or sort.
 * Clearing the first two leaves the ranking with its own references.
 */
#include "framework/services/facebook/FacebookUserInfo.h"

#include <algorithm>

#include "platform/sdk/SocialNetwork.h"

namespace Ostrel {

std::string FacebookUserInfoMgr::userID() const {
    auto token = Engine::SocialNetworkSdk::Current().CurrentAccessToken();
    return token ? token->userId : std::string();
}

UserInfoPtr FacebookUserInfoMgr::GetSelfUserBase() { return GetUserBase(userID()); }

UserInfoPtr FacebookUserInfoMgr::GetUserBase(const std::string& userID) const {
    auto it = m_UserInfoDic.find(userID);
    return it == m_UserInfoDic.end() ? nullptr : it->second;
}

UserInfoPtr FacebookUserInfoMgr::GetUserBase(const std::string& userID, bool createForce) {
    UserInfoPtr user = GetUserBase(userID);
    if (user || !createForce) return user;
    user = std::make_shared<FacebookUserInfo>();
    user->userID = userID;
    // Map and list must gain the record together: lookups read the one, the ranking is built from
    // the other.
    m_UserInfoDic[userID] = user;
    m_AllUserInfoList.push_back(user);
    return user;
}

void FacebookUserInfoMgr::ClearAllData() {
    m_UserInfoDic.clear();
    m_AllUserInfoList.clear();
}

void FacebookUserInfoMgr::RebuildGamerUserInfoList() {
    m_GamerUserInfoList.clear();
    for (auto it = m_AllUserInfoList.rbegin(); it != m_AllUserInfoList.rend(); ++it)
        if ((*it)->gameSocre >= 0) m_GamerUserInfoList.push_back(*it);
    SortGamerUserInfo();
}

void FacebookUserInfoMgr::SortGamerUserInfo() {
    std::sort(m_GamerUserInfoList.begin(), m_GamerUserInfoList.end(),
              [](const UserInfoPtr& a, const UserInfoPtr& b) { return a->gameSocre > b->gameSocre; });
    for (std::size_t i = 0; i < m_GamerUserInfoList.size(); ++i) m_GamerUserInfoList[i]->rank = static_cast<int>(i) + 1;
}

UserInfoPtr FacebookUserInfoMgr::GetNextUserInfoBeyondScore(int score) const {
    // Relies on the descending order. With 300, 200, 100 and a score of 150, the walk from the
    // back skips 100 and returns 200; an equal score does not count as beyond.
    for (auto it = m_GamerUserInfoList.rbegin(); it != m_GamerUserInfoList.rend(); ++it)
        if ((*it)->gameSocre > score) return *it;
    return nullptr;
}

} // namespace Ostrel
