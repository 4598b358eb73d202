// What the social layer knows about users: one record per user id, every
// known user in order of first appearance, and the ranked players (those
// with a score of 0 or more).
//
//   FacebookUserInfoMgr mgr;
//   auto user = mgr.GetUserBase("1002", true);   // made on first use, score -1
//   user->gameSocre = 120;
//   mgr.RebuildGamerUserInfoList();              // ranks 1, 2, 3, ... highest first
//
// Records are shared: a panel or a photo view may keep one after the
// manager forgot it. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Ostrel {

class UserInfoBase {
public:
    virtual ~UserInfoBase() = default;
    int gameSocre = -1; // -1: no score known
    int rank = 0;       // 1-based place; 0 until ranked
    std::string userID;
    std::string userName;
};

class FacebookUserInfo : public UserInfoBase {};

using UserInfoPtr = std::shared_ptr<FacebookUserInfo>;

class FacebookUserInfoMgr {
public:
    // The own user id (the current access token's), "" without a token.
    std::string userID() const;
    UserInfoPtr GetSelfUserBase();
    // The user's record, or null.
    UserInfoPtr GetUserBase(const std::string& userID) const;
    // The same, made (score -1) and appended to the all-users list when missing and createForce.
    UserInfoPtr GetUserBase(const std::string& userID, bool createForce);

    const std::vector<UserInfoPtr>& allUserInfoList() const { return m_AllUserInfoList; }
    const std::vector<UserInfoPtr>& gamerUserInfoList() const { return m_GamerUserInfoList; }

    // Empties the map and the all-users list (the ranking stays).
    void ClearAllData();
    // Empties the ranking.
    void ClearGamerList() { m_GamerUserInfoList.clear(); }
    // The users with a score of 0 or more, walked from the last known one,
    // then sorted.
    void RebuildGamerUserInfoList();
    // Highest score first (equal scores in no defined order), then rank =
    // position + 1.
    void SortGamerUserInfo();
    // The lowest-ranked player whose score is above `score`: the next one to
    // overtake; null when nobody is.
    UserInfoPtr GetNextUserInfoBeyondScore(int score) const;

private:
    std::map<std::string, UserInfoPtr> m_UserInfoDic;
    std::vector<UserInfoPtr> m_AllUserInfoList;
    std::vector<UserInfoPtr> m_GamerUserInfoList;
};

} // namespace Ostrel
