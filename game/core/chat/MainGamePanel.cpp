/*
 * Plays one chat level as a loop of turns. Opening the panel reads the rows of the player's level
 * into m_LevelList and shows the partner's first line with its answers; a tap comes back as an
 * event, adds the player's bubble, waits, and then adds the reply and the next answers. The jumpto
 * text of a row decides what follows: row ids go on, while a text that JudgeIsContinue refuses
 * ends the level, with "1" as a win and other results as a loss. The list must be read before
 * anything is spawned, since jumps are looked up in it. m_EndRoutine is set while the level ends
 * and holds off a second ending and the guide hint.
 */
#include "game/core/chat/MainGamePanel.h"

#include <algorithm>
#include <map>
#include <set>

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/runtime/Timer.h"
#include "framework/foundation/util/RandomHelper.h"
#include "framework/guide/GuideMgr.h"
#include "framework/resources/AudioMgr.h"
#include "framework/sdk/ads/AdsMgr.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "framework/ui/UIMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/base/UIID.h"
#include "game/core/assets/BackgroundData.h"
#include "game/core/chat/ChatItems.h"
#include "game/core/chat/ChatMgr.h"
#include "game/core/data/GameDataMgr.h"
#include "game/core/data/PlayerInfoData.h"
#include "game/core/gameplay/GameplayMgr.h"
#include "game/core/levels/BetweenLevels.h"
#include "game/core/tables/TDLevelsTable.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneFileKinds.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/prefs/Prefs.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Screen.h"

namespace Corbell::Game {

using Ostrel::Log;

namespace {
PlayerInfoData* Player() { return GameDataMgr::S().GetPlayerInfoData(); }
// Without player data the panel behaves as if the player were on level 1.
int PlayerLevel() { return Player() != nullptr ? Player()->GetLevel() : 1; }
// While this holds, the level number is shown, the settings button wins the level at once and a
// replay skips its ad. Without a gameplay manager it is false.
bool Cheating() {
    GameplayMgr* g = GameplayMgr::S();
    return g != nullptr && g->IsCheating();
}
Ostrel::DataAnalysisMgr* Hub() { return Ostrel::DataAnalysisMgr::S(); }
// Null for a slot beyond the list, so a template with fewer entries merely lacks that widget.
template <class T>
T* Pick(const std::vector<Engine::Handle<T>>& list, std::size_t i) {
    return i < list.size() ? list[i].Get() : nullptr;
}
} // namespace

// Copies just the fields listed in DeclareFields. Timer ids, the registration flag, the rows and
// the running routine are left out on purpose of correctness: a copy must not cancel timers or
// drop registrations that belong to its source. A field newly declared below has to be added here
// too, or copies lose it.
MainGamePanel::MainGamePanel(const MainGamePanel& other)
    : AbstractAnimPanel(other), m_ChatScrollRect(other.m_ChatScrollRect), m_ChatItemParent(other.m_ChatItemParent),
      m_UserAnswerItemParent(other.m_UserAnswerItemParent), m_StartTipImg(other.m_StartTipImg),
      m_StartTipItem(other.m_StartTipItem), m_StartIipImgText(other.m_StartIipImgText),
      m_UserNameText_AB(other.m_UserNameText_AB), m_AgainBtn_AB(other.m_AgainBtn_AB),
      m_SettingBtn_AB(other.m_SettingBtn_AB), m_ShareBtn_AB(other.m_ShareBtn_AB), m_LayoutRoots(other.m_LayoutRoots),
      m_StateText(other.m_StateText), m_HeadIconImg(other.m_HeadIconImg), m_GuideObj(other.m_GuideObj),
      m_LevelText(other.m_LevelText), WinFX(other.WinFX), LoseFx(other.LoseFx), m_MaskObj(other.m_MaskObj),
      m_BackgroundImg(other.m_BackgroundImg) {}

// Covers a panel destroyed without OnClose, so no hint timer is left behind.
MainGamePanel::~MainGamePanel() { CancelGuideTimers(); }

void MainGamePanel::DeclareFields(Engine::FieldList<MainGamePanel>& f) {
    f.Inherit<AbstractAnimPanel>();
    f.Add("m_ChatScrollRect", &MainGamePanel::m_ChatScrollRect)
        .Add("m_ChatItemParent", &MainGamePanel::m_ChatItemParent)
        .Add("m_UserAnswerItemParent", &MainGamePanel::m_UserAnswerItemParent)
        .Add("m_StartTipImg", &MainGamePanel::m_StartTipImg)
        .Add("m_StartTipItem", &MainGamePanel::m_StartTipItem)
        .Add("m_StartIipImgText", &MainGamePanel::m_StartIipImgText)
        .Add("m_UserNameText_AB", &MainGamePanel::m_UserNameText_AB)
        .Add("m_AgainBtn_AB", &MainGamePanel::m_AgainBtn_AB)
        .Add("m_SettingBtn_AB", &MainGamePanel::m_SettingBtn_AB)
        .Add("m_ShareBtn_AB", &MainGamePanel::m_ShareBtn_AB)
        .Add("m_LayoutRoots", &MainGamePanel::m_LayoutRoots)
        .Add("m_StateText", &MainGamePanel::m_StateText)
        .Add("m_HeadIconImg", &MainGamePanel::m_HeadIconImg)
        .Add("m_GuideObj", &MainGamePanel::m_GuideObj)
        .Add("m_LevelText", &MainGamePanel::m_LevelText)
        .Add("WinFX", &MainGamePanel::WinFX)
        .Add("LoseFx", &MainGamePanel::LoseFx)
        .Add("m_MaskObj", &MainGamePanel::m_MaskObj)
        .Add("m_BackgroundImg", &MainGamePanel::m_BackgroundImg);
}

// ---- level selection ----

int MainGamePanel::TableLevelOf(int playerLevel) {
    // Wraps a player level into 1..kTableLevels: kTableLevels + 1 gives 1, and twice kTableLevels
    // gives kTableLevels.
    if (playerLevel >= 1 && playerLevel <= kTableLevels) return playerLevel;
    // The remainder of a negative number is negative in C++, so the count is added and the
    // remainder taken again. A result of 0 stands for the last level.
    const int n = ((playerLevel % kTableLevels) + kTableLevels) % kTableLevels;
    return n == 0 ? kTableLevels : n;
}

// Tries three sources in turn: the level's own rows, those of the wrapped level, and finally the
// levels the table really has. The rows come back in table order, and tableLevel, if given,
// receives the level last tried. An empty result means that no level in the table could be used.
std::vector<LevelRow> MainGamePanel::RowsForPlayerLevel(int playerLevel, int* tableLevel) {
    const auto& all = TDLevelsTable::dataList();
    auto rowsOf = [&](int level) {
        std::vector<LevelRow> rows;
        for (const auto& r : all)
            if (r && r->levelID() == level) rows.push_back(r);
        return rows;
    };
    int level = playerLevel;
    std::vector<LevelRow> rows = playerLevel <= kTableLevels ? rowsOf(playerLevel) : std::vector<LevelRow>{};
    if (rows.empty()) {
        level = TableLevelOf(playerLevel);
        rows = rowsOf(level);
    }
    if (rows.empty()) {
        // The table has fewer levels than the player has reached: its levels
        // are played in turn.
        std::set<int> levels;
        for (const auto& r : all)
            if (r) levels.insert(r->levelID());
        if (!levels.empty()) {
            const int count = static_cast<int>(levels.size());
            auto it = levels.begin();
            // Counts through the existing levels in ascending order, gaps included: with levels 1,
            // 2, 3 and 5, player level 6 gives index 5 % 4 = 1 and so plays level 2.
            std::advance(it, ((playerLevel - 1) % count + count) % count);
            Log::w(fmt::format("Level {} has no rows in the level table; table level {} is played", playerLevel, *it));
            level = *it;
            rows = rowsOf(level);
        }
    }
    if (tableLevel != nullptr) *tableLevel = level;
    return rows;
}

// Searches this level's rows only, so a jump cannot leave the level. The header row is not among
// them, because ReadDataAndInit takes it out.
LevelRow MainGamePanel::FindRow(int paragraphId) const {
    for (const auto& r : m_LevelList)
        if (r->paragraphID() == paragraphId) return r;
    return nullptr;
}

// Turns a text such as "12;13" into rows, in the order written. An id without a row in this level
// is dropped without a log entry, so the result can be shorter than the list of ids, or empty.
std::vector<LevelRow> MainGamePanel::SplitAnswerID(const std::string& str) const {
    std::string text = str;
    // The full-width semicolon takes several bytes, so its whole byte length is replaced; both
    // kinds then split alike.
    for (std::size_t p; (p = text.find("；")) != std::string::npos;) text.replace(p, std::string("；").size(), ";");
    std::vector<LevelRow> out;
    std::size_t start = 0;
    while (true) {
        // The last part has no separator behind it. A text that ends in a semicolon therefore
        // yields one empty part, which is logged and skipped.
        const std::size_t semi = text.find(';', start);
        const std::string part = text.substr(start, semi == std::string::npos ? std::string::npos : semi - start);
        if (part.empty()) {
            Log::e("跳转ID为null:");
        } else {
            try {
                // Reads the leading number, so "12a" counts as 12. Text without a number and
                // values too large for an int both throw and are logged below.
                if (LevelRow row = FindRow(std::stoi(part))) out.push_back(row);
            } catch (const std::exception&) {
                Log::e(fmt::format("Level {}: jump id \"{}\" is no number", PlayerLevel(), part));
            }
        }
        if (semi == std::string::npos) break;
        start = semi + 1;
    }
    return out;
}

// ---- hooks ----

void MainGamePanel::OnUIInit() {
    AbstractAnimPanel::OnUIInit();
    // Only the first layout stays active, which is why the widgets below are taken from slot 0 of
    // their lists.
    for (std::size_t i = 0; i < m_LayoutRoots.size(); ++i)
        if (Engine::SceneObject* root = m_LayoutRoots[i].Get()) root->SetActive(i == 0);
    m_UserNameText = Pick(m_UserNameText_AB, 0);
    m_AgainBtn = Pick(m_AgainBtn_AB, 0);
    m_SettingBtn = Pick(m_SettingBtn_AB, 0);
    m_ShareBtn = Pick(m_ShareBtn_AB, 0);
    if (Engine::Button* b = m_SettingBtn.Get()) b->onClick().AddListener(this, &MainGamePanel::OnSettingBtnClick);
    if (Engine::Button* b = m_AgainBtn.Get()) b->onClick().AddListener(this, &MainGamePanel::OnReplayBtnClick);
    if (Engine::RectTransform* parent = m_ChatItemParent.Get())
        m_ChatItemParentVLG = parent->sceneObject()->GetComponent<Engine::VerticalLayoutGroup>();
    if (Engine::SceneObject* card = m_StartTipImg.Get()) {
        Engine::Transform* t = card->transform();
        // The title card starts half a screen below the middle, at -960 on a screen 1920 high, and
        // rises to the centre within a second, overshooting slightly.
        t->localPosition({0, -Engine::Screen::height() / 2.0f, 0});
        Engine::Tweens::LocalMove(t, {0, 0, 0}, 1.0f).SetEase(Engine::Ease::OutBack);
    }
    if (Engine::SceneObject* fx = WinFX.Get()) fx->SetActive(false);
    if (Engine::SceneObject* fx = LoseFx.Get()) fx->SetActive(false);
    UseBackGroundImg();
}

// Order matters: the start time is taken before the level begins, and the rows are read before the
// first bubbles and the name, icon and title that come from them.
void MainGamePanel::OnPanelOpen(const Ostrel::Args& args) {
    AbstractAnimPanel::OnPanelOpen(args);
    if (Engine::Text* state = m_StateText.Get()) state->text(Ostrel::TDLanguageTable::Get("MainGamePanel_OnLine"));
    if (Engine::SceneObject* mask = m_MaskObj.Get()) mask->SetActive(false);
    m_StartTime = Engine::WallClock::Now();
    // Guards against a second registration if the panel is opened again without a close, which
    // would make one tap count as two turns.
    if (!m_Registered) {
        Ostrel::EventSystem& events = Ostrel::EventSystem::S();
        events.Register(EventID::OnUserClickAnswerBtn,
                        Ostrel::OnEvent(this, &MainGamePanel::OnUserClickAnswerBtnMethod));
        events.Register(EventID::OnGuideClickAnswerItemHiddle,
                        Ostrel::OnEvent(this, &MainGamePanel::OnGuideClickAnswerItemHiddleMethod));
        events.Register(Ostrel::EngineEventID::OnApplicationQuit,
                        Ostrel::OnEvent(this, &MainGamePanel::OnApplicationQuitCallBack));
        m_Registered = true;
    }
    if (Engine::Text* level = m_LevelText.Get()) level->sceneObject()->SetActive(Cheating());
    // The first tap on an answer stores 0 under this key, so the opening hint is posted only for a
    // player who has not answered yet.
    if (Engine::Prefs::GetInt(kGuideKey, -1) != 0) PostGuideHint(&m_OpenGuideTimerID, 5.0f);
    ReadDataAndInit();
    InitSpawnChatItem();
    if (Engine::Text* name = m_UserNameText.Get()) name->text(m_UserName);
    if (Engine::RawImage* head = m_HeadIconImg.Get()) head->texture(m_AIHeadIcon);
    if (Engine::Text* card = m_StartIipImgText.Get()) card->text(m_Title);
    if (Engine::SceneObject* card = m_StartTipImg.Get()) card->SetActive(true);
    if (Engine::RectTransform* item = m_StartTipItem.Get())
        Engine::Tweens::AnchorMove(item, {0, item->anchoredPosition().y}, 0.5f);
    // The review panel is offered on level 3 only, and not once "HasRate" is 1.
    if (PlayerLevel() == 3 && Engine::Prefs::GetInt("HasRate", 0) != 1) {
        if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(UIID::ReviewPanel, Ostrel::PanelListener());
    }
}

void MainGamePanel::OnClose() {
    AbstractAnimPanel::OnClose();
    // An ending still waiting when the panel closes is stopped, so its later steps, such as
    // raising the level, do not run.
    if (m_EndRoutine) {
        StopRoutine(m_EndRoutine);
        m_EndRoutine = {};
    }
    CancelGuideTimers();
    if (m_Registered) {
        Ostrel::EventSystem& events = Ostrel::EventSystem::S();
        events.UnRegister(EventID::OnUserClickAnswerBtn,
                          Ostrel::OnEvent(this, &MainGamePanel::OnUserClickAnswerBtnMethod));
        events.UnRegister(EventID::OnGuideClickAnswerItemHiddle,
                          Ostrel::OnEvent(this, &MainGamePanel::OnGuideClickAnswerItemHiddleMethod));
        events.UnRegister(Ostrel::EngineEventID::OnApplicationQuit,
                          Ostrel::OnEvent(this, &MainGamePanel::OnApplicationQuitCallBack));
        m_Registered = false;
    }
}

// An id of -1 means that no timer is pending. The ids are reset even when the timer service is
// already gone, so the call can be repeated.
void MainGamePanel::CancelGuideTimers() {
    Ostrel::Timer* timer = Ostrel::Timer::S();
    for (int* id : {&m_GuideTimerID, &m_OpenGuideTimerID}) {
        if (*id != -1 && timer != nullptr) timer->Cancel(*id);
        *id = -1;
    }
}

// ---- reading the level ----

void MainGamePanel::ReadDataAndInit() {
    const int level = PlayerLevel();
    if (Engine::Text* t = m_LevelText.Get()) t->text(std::to_string(level));
    // Cleared first, so that after a failed read the list is empty and InitSpawnChatItem shows
    // nothing instead of rows from an earlier level.
    m_LevelList.clear();
    std::vector<LevelRow> rows = RowsForPlayerLevel(level);
    if (rows.empty()) {
        Log::e(fmt::format("Level {} has no rows in the level table", level));
        return;
    }
    DataAnalySis_LevelStart(level);
    // The row with the lowest id is the header, wherever it stands in the table. From rows 101,
    // 100 and 102, row 100 gives the title and the player's icon, and 101 opens the talk.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const LevelRow& a, const LevelRow& b) { return a->paragraphID() < b->paragraphID(); });
    m_Title = rows.front()->keyword();
    const std::string playerIcon = rows.front()->icon();
    // The header is no part of the talk; left in, it would become the first bubble.
    rows.erase(rows.begin());
    if (rows.empty()) {
        Log::e(fmt::format("Level {} holds only its header row", level));
        return;
    }
    m_UserName = rows.front()->name();
    m_AIHeadIcon = ChatMgr::S().LoadTextureByName(rows.front()->icon());
    m_UserHeadIcon = ChatMgr::S().LoadTextureByName(playerIcon);
    m_LevelList = std::move(rows);
    // The level's pictures are read and decoded while the level opens, not
    // in the frame their bubble arrives (the chat manager keeps them).
    for (const LevelRow& row : m_LevelList)
        if (!row->picturename().empty()) ChatMgr::S().LoadTextureByName(row->picturename());
}

void MainGamePanel::DataAnalySis_LevelStart(int level) {
    // The entry is counted in the player's data even when there is no analytics hub to report it
    // to.
    if (PlayerInfoData* p = Player()) p->UpdateLevelEnterCount(level, 1);
    if (Ostrel::DataAnalysisMgr* hub = Hub()) {
        Ostrel::EventObjDic dic;
        dic.Set("ectype_name", std::to_string(level));
        hub->CustomEventDic("gt_start_play", &dic);
    }
}

// ---- turns ----

Engine::SceneObject* MainGamePanel::Spawn(const std::string& path, Engine::RectTransform* parent) {
    auto tpl = Engine::Resources::Default().Load<Engine::TemplateAsset>(path);
    // A missing template costs only this one piece: callers test for null and carry on.
    if (!tpl) {
        Log::e("Chat template not found: " + path);
        return nullptr;
    }
    return tpl->Instantiate(parent != nullptr ? parent->transform() : nullptr, false);
}

// Makes one bubble, of text or of picture, and nothing if the row lacks that content. Callers ask
// once for each kind, so a row with both gives two bubbles, the text first.
void MainGamePanel::SpawnChatItem(const std::string& path, const LevelRow& row, bool isChatMsg,
                                  const std::shared_ptr<Engine::Texture2D>& head) {
    if (!row) return;
    if (isChatMsg ? row->talk().empty() : row->picturename().empty()) return;
    Engine::SceneObject* go = Spawn(path, m_ChatItemParent.Get());
    if (go == nullptr) return;
    go->name("Bubble_" + std::to_string(m_BubbleCount++));
    if (auto* item = go->GetComponent<ChatItemBase>()) {
        item->UpdateHeadIcon(head);
        if (isChatMsg) {
            item->UpdateChatTextContent(row->talk());
        } else {
            item->UpdateChatImg(row->picturename());
        }
    }
    // Comes after the content, because the chat's height is added up from the sizes the items have
    // by now.
    UpdateChatItemParentLength();
}

void MainGamePanel::SpawnAIChatItem(const LevelRow& row, bool isChatMsg) {
    SpawnChatItem(m_AIChatItemPath, row, isChatMsg, m_AIHeadIcon);
}

void MainGamePanel::SpawnUserChatItem(const LevelRow& row, bool isChatMsg) {
    SpawnChatItem(m_UserChatItemPath, row, isChatMsg, m_UserHeadIcon);
}

void MainGamePanel::InitSpawnChatItem() {
    if (m_LevelList.empty()) return;
    const LevelRow& first = m_LevelList.front();
    // An opening row without text shows no picture either; its answers are still offered.
    if (!first->talk().empty()) {
        SpawnAIChatItem(first, true);
        SpawnAIChatItem(first, false);
    }
    UnSpawnUserAnswerItem();
    SpawnUserAnswerItem(first);
}

// Sets the delay, the button template and the way old answers are removed, which belong together.
// OpenAnswerItemPanel answers true, so layout A with a delay of one second is in use. The two
// seconds of layout B outlast the roughly 1.8 s its percentage display takes.
void MainGamePanel::AnswerTestAB() {
    if (ChatMgr::S().OpenAnswerItemPanel()) {
        m_ChatDelay = 1;
        isUseAnswerIntemA = true;
        curAnswerItemABPath = m_UserAnswerItemPath;
    } else {
        m_ChatDelay = 2;
        isUseAnswerIntemA = false;
        curAnswerItemABPath = m_UserAnswerItemPathB;
    }
}

void MainGamePanel::SpawnUserAnswerItem(const LevelRow& row) {
    AnswerTestAB();
    // A partner's line can end the level by itself: when its jumpto is a result instead of ids,
    // there is nothing left to answer.
    if (!JudgeIsContinue(row->jumpto())) {
        UnSpawnUserAnswerItem();
        ShowResult(row->jumpto());
        return;
    }
    const std::vector<LevelRow> answers = SplitAnswerID(row->jumpto());
    if (answers.empty())
        Log::e(fmt::format("Level {}: row {} offers no answer of this level (\"{}\")", PlayerLevel(),
                           row->paragraphID(), row->jumpto()));
    int index = 0;
    for (const LevelRow& answer : answers) {
        Engine::SceneObject* go = Spawn(curAnswerItemABPath, m_UserAnswerItemParent.Get());
        if (go == nullptr) continue;
        // The number rises only for buttons really made, so the names run Answer_0, Answer_1
        // without gaps.
        go->name("Answer_" + std::to_string(index++));
        if (auto* item = go->GetComponent<AnswerItem>()) item->Init(answer);
    }
    // New answers are nodes a guide may wait for: the next panel pass looks again.
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->SetPanelSortingOrderDirty();
}

void MainGamePanel::UnSpawnUserAnswerItem() {
    Engine::RectTransform* parent = m_UserAnswerItemParent.Get();
    if (parent == nullptr) return;
    // The children are collected first, because destroying them while walking the parent would
    // shift the indices.
    std::vector<Engine::SceneObject*> items;
    Engine::Transform* pt = parent->transform();
    for (int i = 0; i < pt->childCount(); ++i) items.push_back(pt->GetChild(i)->sceneObject());
    const int n = static_cast<int>(items.size());
    if (isUseAnswerIntemA) {
        // Removed at once rather than at the end of the frame, so the parent has no children while
        // the partner types; ShowGuideHint tests for exactly that.
        for (int i = n - 1; i >= 0; --i) Engine::Object::DestroyImmediate(items[static_cast<std::size_t>(i)]);
        return;
    }
    std::vector<int> list;
    // The shares are drawn at random, not taken from player counts. A draw of 35 gives 35 and 65,
    // and a single answer gets 100. Items of layout B remove themselves after showing their share.
    const int r = Ostrel::RandomHelper::Range(20, 80);
    if (n == 1) {
        list = {100};
    } else {
        list = {r, 100 - r};
    }
    for (int i = n - 1; i >= 0; --i) {
        if (i >= static_cast<int>(list.size())) continue;
        if (auto* item = items[static_cast<std::size_t>(i)]->GetComponent<AnswerItem>())
            item->ShowPercentage(list[static_cast<std::size_t>(i)]);
    }
}

// The player's half of a turn. The hint is put away before the argument is checked, and then the
// answer is echoed as text and picture, the old buttons go and the reply is started.
void MainGamePanel::OnUserClickAnswerBtnMethod(int /*key*/, const Ostrel::Args& args) {
    if (Engine::SceneObject* card = m_StartTipImg.Get()) card->SetActive(false);
    // Marks the hint as learnt for later runs as well; OnPanelOpen tests this value.
    Engine::Prefs::SetInt(kGuideKey, 0);
    if (Engine::SceneObject* guide = m_GuideObj.Get()) guide->SetActive(false);
    if (m_GuideTimerID != -1) {
        if (Ostrel::Timer* timer = Ostrel::Timer::S()) timer->Cancel(m_GuideTimerID);
        m_GuideTimerID = -1;
    }
    const LevelRow* answer = Ostrel::ArgAs<LevelRow>(args, 0);
    if (answer == nullptr || *answer == nullptr) return;
    SpawnUserChatItem(*answer, true);
    SpawnUserChatItem(*answer, false);
    UnSpawnUserAnswerItem();
    // The routine takes the row by value. It outlives this event, so it needs its own share of the
    // row rather than a pointer into the arguments.
    StartRoutine(WaitSecSpawnAIChat(*answer));
}

Engine::Routine MainGamePanel::WaitSecSpawnAIChat(LevelRow answer) {
    if (Engine::Text* state = m_StateText.Get()) state->text(Ostrel::TDLanguageTable::Get("MainGamePanel_Inputting"));
    // The typing bubble is held by a handle, since it may be destroyed in some other way during
    // the wait.
    Engine::Handle<Engine::SceneObject> wait = Spawn(m_WaitItemPath, m_ChatItemParent.Get());
    UpdateChatItemParentLength();
    co_await Engine::WaitGameSeconds{m_ChatDelay};
    // Destroyed at once, so the measurement that follows no longer counts its height.
    if (Engine::SceneObject* w = wait.Get()) Engine::Object::DestroyImmediate(w);
    if (Engine::Text* state = m_StateText.Get()) state->text(Ostrel::TDLanguageTable::Get("MainGamePanel_OnLine"));
    UpdateChatItemParentLength();
    if (JudgeIsContinue(answer->jumpto())) {
        LevelRow next;
        try {
            // An answer leads to a single reply, so only the first number is read: "12;13" goes to
            // row 12.
            next = FindRow(std::stoi(answer->jumpto()));
        } catch (const std::exception&) {}
        // Both a text that is no number and an id unknown to this level end up here. The turn
        // stops without new answers, and the log names the row to correct.
        if (!next) {
            Log::e(fmt::format("Level {}: answer {} jumps to \"{}\", which is no row of this level", PlayerLevel(),
                               answer->paragraphID(), answer->jumpto()));
            co_return;
        }
        SpawnAIChatItem(next, true);
        SpawnAIChatItem(next, false);
        SpawnUserAnswerItem(next);
    } else {
        UnSpawnUserAnswerItem();
        ShowResult(answer->jumpto());
    }
}

// ---- the end ----

int MainGamePanel::SecondsSinceStart() const {
    const Engine::DateTime now = Engine::WallClock::Now();
    // Whole seconds and milliseconds are combined before dividing. From 10.900 to 12.100 this
    // gives 2000 + 100 - 900 = 1200 ms, reported as 1 second.
    const std::int64_t ms =
        (now.ToUnixSeconds() - m_StartTime.ToUnixSeconds()) * 1000 + now.millisecond - m_StartTime.millisecond;
    return static_cast<int>(ms / 1000);
}

void MainGamePanel::DataAnalySis_LevelPass(int level, const std::string& result) {
    Ostrel::DataAnalysisMgr* hub = Hub();
    if (hub == nullptr) return;
    Ostrel::EventObjDic dic;
    dic.Set("ectype_name", std::to_string(level));
    dic.Set("result", std::string(result == "1" ? "success" : "fail"));
    dic.Set("duration", SecondsSinceStart());
    hub->CustomEventDic("gt_end_play", &dic);
    // The event's name carries the level plus 3, so level 2 sends "w_key_behavior5". It is sent
    // after a loss too.
    hub->CustomEvent(fmt::format("w_key_behavior{}", level + 3));
}

void MainGamePanel::ShowResult(const std::string& result) {
    // A second ending would report the level twice and, after a win, raise the player's level
    // twice.
    if (m_EndRoutine) {
        Log::w("MainGamePanel: the level is already ending");
        return;
    }
    m_EndRoutine = StartRoutine(ShowWinOrLosePanel(result));
}

Engine::Routine MainGamePanel::ShowWinOrLosePanel(std::string result) {
    // Kept from before AddLevel, so that the pass is later credited to the level just played and
    // not to the next one.
    const int level = PlayerLevel();
    const bool win = result == "1";
    DataAnalySis_LevelPass(level, result);
    if (Engine::SceneObject* mask = m_MaskObj.Get()) mask->SetActive(true);
    // The level is over: no more answer hints.
    CancelGuideTimers();
    if (Engine::SceneObject* guide = m_GuideObj.Get()) guide->SetActive(false);
    if (Ostrel::AudioMgr* audio = Ostrel::AudioMgr::S())
        audio->PlaySound(win ? "WinSound" : "LoseSound", false, Ostrel::Run<int>(), -1);
    if (Engine::SceneObject* fx = (win ? WinFX : LoseFx).Get()) {
        fx->SetActive(true);
        // A win pops its card in, a loss shakes it.
        if (Engine::Transform* card = fx->transform()->Find("Card")) {
            // Ends an animation still running on the card, which would otherwise pull against the
            // new one.
            Engine::Tweens::Kill(card);
            if (win) {
                Engine::Tweens::PopIn(card, 0.6f, 0.4f);
            } else {
                Engine::Tweens::ShakePosition(card, 0.5f, Engine::Vector3{30, 0, 0}, 12);
            }
        }
    }
    // The effect stays up for three seconds before the level changes or another panel opens.
    co_await Engine::WaitGameSeconds{3.0f};
    if (win) {
        // Must come before AddLevel, because it reads the player's level again and has to report
        // the one just won.
        BetweenLevels::SendGameEnd("success", "mainGameLevel", std::to_string(PlayerLevel()), true, "success");
        if (PlayerInfoData* p = Player()) p->AddLevel(1);
        ChatMgr::S().OpenLevelPanel();
        if (PlayerInfoData* p = Player()) {
            p->UpdateLevelPassCount(level, 1);
            // A won level is kept at once, not at the next minute's save.
            GameDataMgr::S().Save();
        }
    } else if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) {
        // After a loss the level stays the same, and the panel for failure takes over.
        ui->OpenTopPanel(UIID::FaildPanel, Ostrel::PanelListener());
    }
    // Cleared before closing, because OnClose stops the routine stored here, and that is the one
    // running this line.
    m_EndRoutine = {};
    CloseSelfPanel();
}

// ---- buttons ----

void MainGamePanel::OnSettingBtnClick() {
    if (Cheating()) {
        ShowResult("1");
        return;
    }
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenTopPanel(UIID::SettingPanel, Ostrel::PanelListener());
}

void MainGamePanel::OnReplayBtnClick() {
    const int level = PlayerLevel();
    // Level 1 is replayed without an ad. The ad's callback is empty, so the restart below does not
    // depend on how the ad ends.
    if (level != 1 && !Cheating())
        Ostrel::AdsMgr::S().PlayInterAd("MainGamePanel_Again", Ostrel::Run<bool>(), level, "Inter0", "MainInter");
    OnAgainBtnClick();
}

void MainGamePanel::OnAgainBtnClick() {
    // A replay gives up the current attempt, so it is reported as "uncompleted" through the same
    // path as quitting the game. This comes before the reopening, which sets a new start time.
    OnApplicationQuitCallBack(0, Ostrel::EmptyArgs);
    CloseSelfPanel();
    if (Ostrel::UIMgr* ui = Ostrel::UIMgr::S()) ui->OpenPanel(UIID::MainGamePanel);
}

void MainGamePanel::OnApplicationQuitCallBack(int /*key*/, const Ostrel::Args& /*args*/) {
    if (Ostrel::DataAnalysisMgr* hub = Hub()) {
        Ostrel::EventObjDic dic;
        dic.Set("ectype_name", std::to_string(PlayerLevel()));
        dic.Set("result", std::string("uncompleted"));
        dic.Set("duration", SecondsSinceStart());
        hub->CustomEventDic("gt_end_play", &dic);
    }
}

void MainGamePanel::OnGuideClickAnswerItemHiddleMethod(int /*key*/, const Ostrel::Args& /*args*/) {
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer == nullptr) return;
    // Each such event starts the two seconds afresh, so a pending hint is dropped first and only
    // one timer uses this id.
    if (m_GuideTimerID != -1) timer->Cancel(m_GuideTimerID);
    m_GuideTimerID = -1;
    PostGuideHint(&m_GuideTimerID, 2.0f);
}

namespace {
// A step of a tutorial guide is showing (its hand, its highlight).
bool GuideStepUp() {
    // Both the guide and one of its steps must be active; a guide that is tracked but not showing
    // does not hold back the hint.
    Ostrel::GuideMgr* guides = Ostrel::GuideMgr::S();
    if (guides == nullptr) return false;
    for (const auto& guide : guides->trackingGuides()) {
        if (!guide || !guide->isActive()) continue;
        for (const auto& step : guide->steps())
            if (step && step->isActive()) return true;
    }
    return false;
}
} // namespace

// timerId points to a member of this panel, so the callback uses it only after the handle has
// found the panel alive. The new id overwrites the old one: a caller must have cancelled or used
// up the earlier timer.
void MainGamePanel::PostGuideHint(int* timerId, float seconds) {
    Ostrel::Timer* timer = Ostrel::Timer::S();
    if (timer == nullptr) return;
    // The panel is gone by the time the timer fires when it was closed: the
    // handle tells.
    Engine::Handle<MainGamePanel> self(this);
    *timerId = timer->Post2Really(Ostrel::Run<int>([self, timerId](int) {
                                      if (MainGamePanel* panel = self.Get()) panel->ShowGuideHint(timerId);
                                  }),
                                  seconds);
}

// The timer has fired, so its id is dropped first. Then the hint is shown, tried again a second
// later, or given up if the level is ending.
void MainGamePanel::ShowGuideHint(int* timerId) {
    *timerId = -1;
    Engine::SceneObject* guide = m_GuideObj.Get();
    if (guide == nullptr || m_EndRoutine) return;
    // One pointer at a time: a guide's hand comes first; while the partner
    // types there is nothing to point at yet.
    Engine::RectTransform* answers = m_UserAnswerItemParent.Get();
    if (GuideStepUp() || (answers != nullptr && answers->transform()->childCount() == 0)) {
        PostGuideHint(timerId, 1.0f);
        return;
    }
    guide->SetActive(true);
}

// ---- layout ----

void MainGamePanel::UpdateChatItemParentLength() {
    // Sets the height of the chat's content by hand from its active children. Call it after
    // bubbles are added, removed or resized, or the scroll range no longer fits them.
    Engine::RectTransform* parent = m_ChatItemParent.Get();
    if (parent == nullptr) return;
    float height = 30;
    int n = 0;
    float sum = 0;
    Engine::Transform* pt = parent->transform();
    for (int i = 0; i < pt->childCount(); ++i) {
        Engine::Transform* child = pt->GetChild(i);
        if (!child->sceneObject()->activeOwn()) continue;
        if (Engine::RectTransform* r = Engine::RectTransform::Of(child->sceneObject())) sum += r->rect().height;
        ++n;
    }
    if (n > 0) {
        const Engine::VerticalLayoutGroup* vlg = m_ChatItemParentVLG.Get();
        const float spacing = vlg != nullptr ? vlg->spacing() : 0;
        const float pad = vlg != nullptr ? static_cast<float>(vlg->padding().top + vlg->padding().bottom) : 0;
        // Bubbles of 159 and 180 with a spacing of 10 and padding of 5 at top and bottom give 339
        // + 10 + 10 + 30 = 389. Without active children the height is just 30.
        height = sum + spacing * static_cast<float>(n - 1) + pad + 30;
    }
    parent->sizeDelta({parent->sizeDelta().x, height});
    // To the newest bubble; a chat shorter than its view stays at the top.
    if (Engine::ScrollRect* scroll = m_ChatScrollRect.Get()) {
        Engine::RectTransform* view = Engine::RectTransform::Of(scroll->sceneObject());
        // If there is no view to compare with, the chat scrolls to its end as well.
        if (view == nullptr || height > view->rect().height) {
            scroll->verticalNormalizedPosition(0);
            // The title card keeps to the room above the first bubble; once
            // the chat scrolls, messages would pass under it.
            if (Engine::SceneObject* card = m_StartTipImg.Get()) card->SetActive(false);
        }
    }
}

void MainGamePanel::UseBackGroundImg() {
    Engine::Image* bg = m_BackgroundImg.Get();
    if (bg == nullptr) return;
    // Background 0 is the default and needs no picture. It is also assumed when there is no player
    // data.
    const int b = Player() != nullptr ? Player()->GetCurrentBackground() : 0;
    const BackgroundData* data = ChatMgr::S().backgroundData();
    // A number the data holds no picture for (a damaged or edited save) counts as the default.
    std::shared_ptr<Engine::Sprite> picture = b != 0 && data != nullptr ? data->GetBackgroundImg(b) : nullptr;
    if (!picture) {
        // Only a number that was really chosen is worth a warning; 0 comes here in the normal
        // course.
        if (b != 0) Ostrel::Log::w("MainGamePanel: no background " + std::to_string(b) + ", the default is shown");
        // The default is shown by hiding this image, so the panel keeps its own look behind the
        // chat.
        bg->sceneObject()->SetActive(false);
        return;
    }
    bg->sceneObject()->SetActive(true);
    bg->sprite(std::move(picture));
}

} // namespace Corbell::Game

// Registered for AbstractPanel, although the direct base class is AbstractAnimPanel.
ENGINE_REGISTER_CLASS(Corbell::Game::MainGamePanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::MainGamePanel)
