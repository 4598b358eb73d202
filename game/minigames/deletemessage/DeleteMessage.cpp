/*
 * Builds a list of coloured message rows and asks for those of one drawn colour to be swiped away.
 * The manager draws the colour and the rows in Start, and gives each row its record and a way back
 * to the manager. A row treats a sideways drag as a deletion and passes an up-or-down drag to the
 * manager's scroll view. Once swiped far enough it slides out, sends OnDeleteMessageItem and
 * destroys itself. The manager hears that event, counts asked rows towards the win or asks for a
 * restart after a wrong one, and adjusts the content's height.
 */
#include "game/minigames/deletemessage/DeleteMessage.h"

#include <algorithm>
#include <cmath>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/services/memory/UtilityMgr.h"
#include "framework/tables/TDLanguageTable.h"
#include "game/core/base/EventID.h"
#include "game/core/chat/ChatMgr.h"
#include "game/minigames/Drag.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

namespace {
// The scene name here must be the one passed to For in Start, or the failure tip gets no text.
[[maybe_unused]] const bool kDeleteMessageWords =
    SmallGameWords::Register("DeleteMessage", "SmallGame_DeleteMessage_Won", "SmallGame_DeleteMessage_Lost");
} // namespace

// ---- records ----

MessageItemData MessageItemData::Make(int colorId) {
    MessageItemData d;
    d.ColorID = colorId;
    // A random key from 0 to 999 that the manager sorts by to shuffle the rows. Two rows may draw
    // the same key.
    d.SortIndex = Engine::EngineRandom::Range(0, 1000);
    return d;
}

// ---- a row ----

void MessageItem::DeclareFields(Engine::FieldList<MessageItem>& f) {
    f.Add("m_Content", &MessageItem::m_Content)
        .Add("HeadIconImg", &MessageItem::HeadIconImg)
        .Add("m_DeleteShowGo", &MessageItem::m_DeleteShowGo)
        .Add("m_MaxOffset", &MessageItem::m_MaxOffset)
        .Add("NeedChangeColorImgList", &MessageItem::NeedChangeColorImgList)
        .Add("NameText", &MessageItem::NameText)
        .Add("PreviewText", &MessageItem::PreviewText)
        .Add("Names", &MessageItem::Names)
        .Add("PreviewKeys", &MessageItem::PreviewKeys);
}

void MessageItem::Init(const MessageItemData& data, DeleteMessageMgr* messageMgr) {
    m_Data = data;
    m_DeleteMessageMgr = messageMgr;
    for (auto& img : NeedChangeColorImgList)
        if (img) img->color(GetColor());
    // Names and previews go by the row's place under its parent and wrap around: with 3 names, the
    // row at place 4 shows Names[1]. The row must therefore already have its parent when Init
    // runs. A negative place is raised to 0 before the unsigned conversion, which would otherwise
    // make it huge.
    const auto place = static_cast<std::size_t>(std::max(0, transform()->GetSiblingIndex()));
    if (Engine::Text* name = NameText.Get(); name != nullptr && !Names.empty()) name->text(Names[place % Names.size()]);
    if (Engine::Text* preview = PreviewText.Get(); preview != nullptr && !PreviewKeys.empty())
        preview->text(Ostrel::TDLanguageTable::Get(PreviewKeys[place % PreviewKeys.size()]));
    // The sender's picture is drawn from the engine's seeded source, so a seeded run repeats it.
    if (Engine::RawImage* head = HeadIconImg.Get()) {
        // As the chat's own pick: only once the chat has its pictures cached.
        const std::vector<std::string> names =
            ChatMgr::S().cachedCount() > 0 ? ChatMgr::S().GetHeadImageList() : std::vector<std::string>{};
        // Without cached pictures, or when the drawn one does not load, the row keeps the picture
        // it was made with.
        if (!names.empty()) {
            const int pick = Engine::EngineRandom::Range(0, static_cast<int>(names.size()));
            if (auto tex = ChatMgr::S().LoadTextureByName(names[static_cast<std::size_t>(pick)])) head->texture(tex);
        }
    }
}

// Channels are scaled from 0-255 to 0-1, so 239 becomes about 0.94. An id outside 0 to 3 shows
// white.
Engine::Color MessageItem::GetColor() const {
    auto rgb = [](int r, int g, int b) { return Engine::Color(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f); };
    switch (m_Data.ColorID) {
    case 0: return rgb(239, 82, 56);
    case 1: return rgb(107, 208, 100);
    case 2: return rgb(64, 174, 232);
    case 3: return rgb(255, 235, 4);
    default: return Engine::Color::white();
    }
}

void MessageItem::OnBeginDrag(Engine::PointerEventData& e) {
    // The direction is settled once per drag, from its first movement, and OnDrag and OnEndDrag
    // follow it. A tie counts as vertical, so an exact diagonal such as (5, 5) scrolls rather than
    // slides the row.
    m_BeginDragDirection =
        std::fabs(e.delta.x) <= std::fabs(e.delta.y) ? Direction::Vertical : Direction::Horizontal;
    if (m_BeginDragDirection == Direction::Vertical) {
        // The row receives the pointer events in place of the list, so the scroll view has to be
        // handed all three drag calls to move at all.
        if (DeleteMessageMgr* mgr = m_DeleteMessageMgr.Get(); mgr != nullptr && mgr->scrollRect() != nullptr)
            mgr->scrollRect()->OnBeginDrag(e);
        return;
    }
    if (m_IsDeleting) return;
    // From where the finger went down (the drag only begins past its
    // threshold), so the row stays under the finger.
    Engine::RectTransform* c = m_Content.Get();
    if (c == nullptr) return;
    m_BeginClickPos = PointerPoint(e.pressPosition).value_or(m_BeginClickPos);
    // Later positions are worked out from these two starting values and not step by step, so small
    // errors do not add up during the drag.
    m_ContentOriginPos = c->anchoredPosition();
}

// Gives the screen point in the space of the content's parent, the space anchoredPosition moves
// in, so differences between two points can be used directly as a slide. Empty when the content or
// the manager is gone, or when the conversion itself gives nothing.
std::optional<Engine::Vector2> MessageItem::PointerPoint(Engine::Vector2 screen) const {
    const Engine::RectTransform* c = m_Content.Get();
    const DeleteMessageMgr* mgr = m_DeleteMessageMgr.Get();
    if (c == nullptr || mgr == nullptr) return std::nullopt;
    return Drag::PointInParentOf(*c, screen, mgr->CanvasCamera.Get());
}

void MessageItem::OnDrag(Engine::PointerEventData& e) {
    if (m_IsDeleting) return;
    if (m_BeginDragDirection == Direction::Vertical) {
        if (DeleteMessageMgr* mgr = m_DeleteMessageMgr.Get(); mgr != nullptr && mgr->scrollRect() != nullptr)
            mgr->scrollRect()->OnDrag(e);
        return;
    }
    Engine::RectTransform* c = m_Content.Get();
    const std::optional<Engine::Vector2> at = PointerPoint(e.position);
    // Only movement to the left of the starting point slides the row; to the right of it, the
    // content stays where it last was.
    if (c == nullptr || !at || at->x > m_BeginClickPos.x) return;
    // With m_MaxOffset 200 and a start at x 500, a finger at 380 slides the row by 120. At 250 the
    // distance of 250 is cut to 200, which reaches the limit and starts the deletion.
    const float slide = std::min(m_MaxOffset, m_BeginClickPos.x - at->x);
    c->anchoredPosition({m_ContentOriginPos.x - slide, m_ContentOriginPos.y});
    if (slide < m_MaxOffset) return;
    // Set before the tween starts: from here OnDrag and OnEndDrag return early, so neither a
    // finger still moving nor its release can pull the content back while it slides out.
    m_IsDeleting = true;
    if (Engine::SceneObject* go = m_DeleteShowGo.Get()) go->SetActive(false);
    // The tween holds a handle and not a bare pointer, because the row may be destroyed, for
    // example with its scene, before the half second is over.
    Engine::Handle<MessageItem> me(this);
    Engine::Tweens::AnchorMoveAxis(c, Engine::Axis::X, -1000.0f, 0.5f).OnComplete([me] {
        if (!me) return;
        // The event goes out before the row is destroyed, so its data is still there to send. The
        // manager's height update counts on this order, as it finds the row still among the
        // children and leaves one out.
        Ostrel::EventSystem::S().Send(EventID::OnDeleteMessageItem, {me->m_Data});
        Engine::Object::Destroy(me->sceneObject());
    });
}

void MessageItem::OnEndDrag(Engine::PointerEventData& e) {
    if (m_IsDeleting) return;
    if (m_BeginDragDirection == Direction::Vertical) {
        if (DeleteMessageMgr* mgr = m_DeleteMessageMgr.Get(); mgr != nullptr && mgr->scrollRect() != nullptr)
            mgr->scrollRect()->OnEndDrag(e);
        return;
    }
    // A sideways swipe let go before m_MaxOffset deletes nothing, and the content jumps back to
    // anchored position zero without a tween.
    if (Engine::RectTransform* c = m_Content.Get()) c->anchoredPosition({0, 0});
}

// ---- the manager ----

DeleteMessageMgr::DeleteMessageMgr(const DeleteMessageMgr& o)
    : SmallGameMgrBase(o), MessageItemCount(o.MessageItemCount), CollectCount(o.CollectCount),
      messageItemTemplate(o.messageItemTemplate), messgeItemParent(o.messgeItemParent),
      MessageItemColorTotalCount(o.MessageItemColorTotalCount), m_Content(o.m_Content),
      ContentScrollRect(o.ContentScrollRect), failureTipsBtn(o.failureTipsBtn) {}

// The same eight members are taken over by the copy constructor, while counters and flags start
// fresh in a copy. A new declared field belongs in both places.
void DeleteMessageMgr::DeclareFields(Engine::FieldList<DeleteMessageMgr>& f) {
    f.Inherit<SmallGameMgrBase>()
        .Add("MessageItemCount", &DeleteMessageMgr::MessageItemCount)
        .Add("CollectCount", &DeleteMessageMgr::CollectCount)
        .Add("messageItemTemplate", &DeleteMessageMgr::messageItemTemplate)
        .Add("messgeItemParent", &DeleteMessageMgr::messgeItemParent)
        .Add("MessageItemColorTotalCount", &DeleteMessageMgr::MessageItemColorTotalCount)
        .Add("m_Content", &DeleteMessageMgr::m_Content)
        .Add("ContentScrollRect", &DeleteMessageMgr::ContentScrollRect)
        .Add("failureTipsBtn", &DeleteMessageMgr::failureTipsBtn);
}

void DeleteMessageMgr::Awake() {
    // The shared part places the scene under the panels; nothing here reads the start gate.
    SmallGameMgrBase::Awake();
    if (!m_Listening) {
        // Listening starts in Awake, ahead of Start, which creates the rows, so no row exists
        // before its deletion can be heard.
        m_Listening = true;
        Ostrel::EventSystem::S().Register(EventID::OnDeleteMessageItem,
                                          Ostrel::OnEvent(this, &DeleteMessageMgr::OnDeleteMessageItemCallBack));
    }
}

void DeleteMessageMgr::OnDestroy() {
    SmallGameMgrBase::OnDestroy();
    // Unregistering passes the same object and method as Awake did. A handler left behind would be
    // called on a destroyed manager by the next deletion event.
    if (m_Listening) {
        m_Listening = false;
        Ostrel::EventSystem::S().UnRegister(EventID::OnDeleteMessageItem,
                                            Ostrel::OnEvent(this, &DeleteMessageMgr::OnDeleteMessageItemCallBack));
    }
}

void DeleteMessageMgr::Start() {
    // The tip is hidden until a wrong row is deleted. It carries the loss line itself, which is
    // why the restart request later sends an empty text.
    if (Engine::Button* tip = failureTipsBtn.Get()) {
        tip->sceneObject()->SetActive(false);
        if (auto* label = tip->sceneObject()->GetComponentInChildren<Engine::Text>(true))
            label->text(SmallGameWords::For("DeleteMessage").lost);
    }
    // The rows must exist before the height is measured, since UpdateContentHeight adds up the
    // content's children.
    Init();
    UpdateContentHeight(true);
}

std::string DeleteMessageMgr::GetColorNameByColorId(int id) {
    switch (id) {
    case 0: return Ostrel::TDLanguageTable::Get("Color_Red");
    case 1: return Ostrel::TDLanguageTable::Get("Color_Green");
    case 2: return Ostrel::TDLanguageTable::Get("Color_Blue");
    default: return {};
    }
}

std::string DeleteMessageMgr::TitleFor(const std::string& colorName) {
    // Only "{0}" is filled: a translation with other braces cannot break the title.
    std::string title = Ostrel::TDLanguageTable::Get("DeletePanel_Delete");
    // The search goes on after the inserted name, so a name that itself held "{0}" could not make
    // the loop endless. With "Delete {0}" and "Red", the mark at 7 is replaced and the search
    // resumes at 10.
    for (std::size_t at = title.find("{0}"); at != std::string::npos; at = title.find("{0}", at + colorName.size()))
        title.replace(at, 3, colorName);
    return title;
}

void DeleteMessageMgr::Init() {
    if (MessageItemColorTotalCount < 2) {
        Ostrel::Log::w("DeleteMessage: " + std::to_string(MessageItemColorTotalCount) +
                       " colours cannot make a wrong row; two are used");
        // At least two colours are needed so that `others` below is never empty; drawing an index
        // from an empty list would read outside it.
        MessageItemColorTotalCount = 2;
    }
    m_CurrentNeedDeleteData = MessageItemData::Make(Engine::EngineRandom::Range(0, MessageItemColorTotalCount));
    Ostrel::EventSystem::S().Send(EventID::OnUpdateSmallGameTitleName,
                                  {TitleFor(GetColorNameByColorId(m_CurrentNeedDeleteData.ColorID))});
    // The colours a wrong row may have: with three colours and 1 asked for, this is {0, 2}.
    std::vector<int> others;
    for (int c = 0; c < MessageItemColorTotalCount; ++c)
        if (c != m_CurrentNeedDeleteData.ColorID) others.push_back(c);
    m_Rows.clear();
    for (int i = 0; i < MessageItemCount; ++i) {
        // The first CollectCount rows get the asked colour and the rest any other: 10 rows with a
        // CollectCount of 4 give 4 asked and 6 wrong ones. MessageItemCount must be at least
        // CollectCount for enough asked rows to exist.
        const int color = i < CollectCount ? m_CurrentNeedDeleteData.ColorID
                                           : others[static_cast<std::size_t>(Engine::EngineRandom::Range(0, static_cast<int>(others.size())))];
        m_Rows.push_back(MessageItemData::Make(color));
    }
    // Sorting by the random keys is the shuffle. Being stable, it leaves rows with equal keys in
    // the order they were built, so the same draws give the same list.
    std::stable_sort(m_Rows.begin(), m_Rows.end(),
                     [](const MessageItemData& a, const MessageItemData& b) { return a.SortIndex < b.SortIndex; });
    auto first = std::find_if(m_Rows.begin(), m_Rows.end(),
                              [&](const MessageItemData& d) { return d.Equal(m_CurrentNeedDeleteData); });
    // Swaps the first matching row to the top, so the list opens with a row to delete. The row
    // that stood there takes the other's place, and the remaining order is untouched.
    if (first != m_Rows.end()) std::iter_swap(m_Rows.begin(), first);
    Engine::SceneObject* tmpl = messageItemTemplate.Get();
    Engine::RectTransform* parent = messgeItemParent.Get();
    if (tmpl == nullptr || parent == nullptr) {
        Ostrel::Log::e("DeleteMessage: the row template or its parent is missing");
        return;
    }
    for (const MessageItemData& d : m_Rows) {
        // Each row gets its parent at creation, before its Init reads the sibling index to choose
        // a name and preview.
        Engine::SceneObject* row = Engine::Object::Instantiate(tmpl, parent->sceneObject()->transform());
        row->SetActive(true);
        if (auto* item = row->GetComponent<MessageItem>()) item->Init(d, this);
    }
}

void DeleteMessageMgr::OnDeleteMessageItemCallBack(int /*key*/, const Ostrel::Args& args) {
    // The pointer form of any_cast gives null for an argument of another type instead of throwing,
    // so an event without a row's data counts neither as a hit nor as a miss.
    const auto* data = args.empty() ? nullptr : std::any_cast<MessageItemData>(&args[0]);
    if (data != nullptr && data->Equal(m_CurrentNeedDeleteData)) {
        ++m_CurrentCollectCount;
        // The count can pass CollectCount if more rows match; m_Won keeps the win from being sent
        // a second time.
        if (m_CurrentCollectCount >= CollectCount && !m_Won) {
            m_Won = true;
            Ostrel::Log::i("DeleteMessage: all asked rows deleted");
            Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
        }
    } else if (data != nullptr && !m_Failing) {
        // One restart for the wrong rows of this second.
        m_Failing = true;
        Ostrel::Log::i("DeleteMessage: a row of another colour");
        if (Engine::Button* tip = failureTipsBtn.Get()) {
            tip->sceneObject()->SetActive(true);
            // The tip grows from nothing in half a second, overshooting slightly (OutBack), and is
            // then readable for the other half before the restart.
            tip->transform()->localScale({0, 0, 0});
            Engine::Tweens::Scale(tip->transform(), 1.0f, 0.5f).SetEase(Engine::Ease::OutBack);
        }
        Engine::Handle<DeleteMessageMgr> me(this);
        // Delayed so the player can see the tip. The call is bound to this manager and checks its
        // handle first, so a manager destroyed within the second asks for no restart.
        Engine::Tweens::Bind(Engine::TweenManager::Main().DelayedCall(1.0f,
                                                                      [me] {
                                                                          if (!me) return;
                                                                          Ostrel::UtilityMgr::S().Vibrate();
                                                                          // The tip said why already.
                                                                          Ostrel::EventSystem::S().Send(
                                                                              EventID::RestartSmallGame,
                                                                              Ostrel::MakeArgs(std::string()));
                                                                      }),
                             this);
    }
    UpdateContentHeight(false);
}

// Sets the content's height to the sum of its rows, the gaps between them and the layout's
// vertical padding, so the scroll range fits what is left.
void DeleteMessageMgr::UpdateContentHeight(bool isInit) {
    Engine::RectTransform* content = m_Content.Get();
    if (content == nullptr) return;
    Engine::Transform* t = content->sceneObject()->transform();
    // After a deletion the row is still a child, so one is left out. It is the last child that is
    // skipped, not the deleted one, so the sum relies on rows of equal height. With 5 children of
    // 100, spacing 10 and padding 20 in all, 4 are counted: 400 + 30 + 20 = 450.
    const int n = t->childCount() - (isInit ? 0 : 1);
    float h = 0;
    for (int i = 0; i < n; ++i)
        if (auto* r = t->GetChild(i)->sceneObject()->GetComponent<Engine::RectTransform>()) h += r->rect().height;
    // There is one gap fewer than there are rows; the lower bound of 0 keeps an empty list from
    // getting a negative gap.
    if (auto* layout = content->sceneObject()->GetComponent<Engine::VerticalLayoutGroup>())
        h += layout->spacing() * static_cast<float>(std::max(0, n - 1)) + static_cast<float>(layout->padding().vertical());
    content->sizeDelta({content->sizeDelta().x, h});
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::MessageItem, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::MessageItem)
ENGINE_REGISTER_CLASS(Corbell::Game::DeleteMessageMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::DeleteMessageMgr)
