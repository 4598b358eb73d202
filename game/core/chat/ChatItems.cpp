/*
 * Fills and sizes the bubbles and answer buttons of a chat, and turns a tap on an answer into an
 * event. A bubble holds either text or a picture: each of the two update calls shows its own half,
 * hides the other and sets the item's height, which the panel adds up afterwards to size the whole
 * chat. An answer keeps the row given to Init, and a tap reports that row and sends it on without
 * touching the chat itself. Layout B notes that it was tapped before it sends the event, because a
 * listener may go on to call ShowPercentage, which chooses its bar by that flag.
 */
#include "game/core/chat/ChatItems.h"

#include <algorithm>
#include <string>

#include "framework/foundation/core/EventSystem.h"
#include "framework/sdk/analytics/DataAnalysisMgr.h"
#include "game/core/base/EventID.h"
#include "game/core/chat/ChatMgr.h"
#include "game/core/tables/TDLevelsTable.h"
#include "platform/assets/Texture.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"
#include "platform/ui/Canvas.h"

namespace Corbell::Game {

// ---- ChatItemBase ----

void ChatItemBase::DeclareFields(Engine::FieldList<ChatItemBase>& f) {
    f.Add("m_ChatTextBg", &ChatItemBase::m_ChatTextBg)
        .Add("m_ChatStrText", &ChatItemBase::m_ChatStrText)
        .Add("m_ChatImg", &ChatItemBase::m_ChatImg)
        .Add("m_HeadIconImg", &ChatItemBase::m_HeadIconImg)
        .Add("m_Root", &ChatItemBase::m_Root)
        .Add("m_TextPosOffsetX", &ChatItemBase::m_TextPosOffsetX)
        .Add("isUserChat", &ChatItemBase::isUserChat)
        .Add("m_TextMaxWidth", &ChatItemBase::m_TextMaxWidth)
        .Add("m_TextParentWidthOffset", &ChatItemBase::m_TextParentWidthOffset)
        .Add("m_TextParentHeightOffset", &ChatItemBase::m_TextParentHeightOffset);
}

// Slides m_Root to local height 0 over half a second from wherever the template placed it. Start
// calls this, so a new bubble moves in by itself.
void ChatItemBase::ShowStartEffect() {
    if (Engine::RectTransform* root = m_Root.Get())
        Engine::Tweens::LocalMoveAxis(root->transform(), Engine::Axis::Y, 0.0f, 0.5f);
}

// Works in a fixed order: text, width, then height, because the height of a wrapped text depends
// on the width it was given. Without a text or a background the item keeps its old look and size.
void ChatItemBase::UpdateChatTextContent(const std::string& str) {
    Engine::Text* text = m_ChatStrText.Get();
    Engine::RectTransform* bg = m_ChatTextBg.Get();
    if (text == nullptr || bg == nullptr) return;
    text->text(str);
    Engine::RectTransform* textRect = Engine::RectTransform::Of(text);
    const float w = text->preferredWidth();
    // With the default limits, a text that wants 620 gets 400 and a background 450 wide, while one
    // that wants 120 keeps 120 and gets 170.
    const float width = w > m_TextMaxWidth ? m_TextMaxWidth : w;
    textRect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, width);
    bg->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, width + m_TextParentWidthOffset);
    const float height = text->preferredHeight();
    textRect->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, height);
    bg->SetSizeWithCurrentAnchors(Engine::RectAxis::Vertical, height + m_TextParentHeightOffset);
    const Engine::Rect r = textRect->rect();
    // Places the text by its measured size: a text 200 wide and 40 high with the offset at 15
    // lands at x = 15 - 100 = -85 and y = 20.
    textRect->anchoredPosition({m_TextPosOffsetX - r.width / 2, r.height / 2});
    const float h = textRect->sizeDelta().y;
    // The final height of the bubble. A text 40 high would give 70, so the floor of 89 holds and
    // the item becomes 159; a text 80 high gives 110 and an item of 180.
    const float bubble = std::max(h + 30, 89.0f);
    bg->sizeDelta({bg->sizeDelta().x, bubble});
    if (Engine::RectTransform* self = Engine::RectTransform::Of(this))
        self->sizeDelta({self->sizeDelta().x, bubble + 70});
    bg->sceneObject()->SetActive(true);
    if (Engine::RawImage* img = m_ChatImg.Get()) img->sceneObject()->SetActive(false);
}

// A picture that cannot be loaded still switches the item to its picture half, with an empty
// texture and the item height left as it was. A picture 300 high makes the item 350 high.
void ChatItemBase::UpdateChatImg(const std::string& texName) {
    Engine::RawImage* img = m_ChatImg.Get();
    if (img == nullptr) return;
    std::shared_ptr<Engine::Texture2D> tex = ChatMgr::S().LoadTextureByName(texName);
    img->texture(tex);
    // Must follow the assignment, since the native size is taken from the texture just set.
    img->SetNativeSize();
    if (tex) {
        if (Engine::RectTransform* self = Engine::RectTransform::Of(this))
            self->sizeDelta({self->sizeDelta().x, static_cast<float>(tex->height()) + 50});
    }
    if (Engine::RectTransform* bg = m_ChatTextBg.Get()) bg->sceneObject()->SetActive(false);
    img->sceneObject()->SetActive(true);
}

void ChatItemBase::UpdateHeadIcon(std::shared_ptr<Engine::Texture> tex) {
    if (Engine::RawImage* icon = m_HeadIconImg.Get()) icon->texture(std::move(tex));
}

// ---- AnswerItem ----

void AnswerItem::DeclareFields(Engine::FieldList<AnswerItem>& f) {
    f.Add("m_Text", &AnswerItem::m_Text)
        .Add("m_Btn", &AnswerItem::m_Btn)
        .Add("m_Sprite_AB", &AnswerItem::m_Sprite_AB)
        .Add("m_Image", &AnswerItem::m_Image);
}

// Binds the button to one row, which a later tap sends on. A null row gives an empty text and a
// button that does nothing. It can be called again for another row.
void AnswerItem::Init(std::shared_ptr<const TDLevels> levelData) {
    m_LevelData = std::move(levelData);
    if (Engine::Text* text = m_Text.Get()) {
        text->text(m_LevelData ? m_LevelData->talk() : std::string());
        if (Engine::RectTransform* rect = Engine::RectTransform::Of(text)) {
            // The room the button gives: the stretch of its anchors, else the text's own width.
            const float stretch = rect->anchorMax().x - rect->anchorMin().x;
            // Anchors from 0.1 to 0.9 in a parent 500 wide give a room of about 400. Reading the
            // room from the anchors keeps a repeated Init from measuring the width that the last
            // one had already narrowed.
            Engine::RectTransform* parent = rect->parentRect();
            const float room = stretch > 0 && parent != nullptr ? parent->rect().width * stretch : rect->rect().width;
            // A room of zero or less, as before any layout has taken place, would leave nothing to
            // balance, so the width stays as it is.
            if (room > 0)
                rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal,
                                                Engine::Text::BalancedWidth(text->text(), static_cast<float>(text->fontSize()),
                                                                  room, text->supportRichText()));
        }
    }
    if (Engine::Button* btn = m_Btn.Get()) {
        // Clearing first keeps a second Init from making one tap send the event twice. The method
        // is virtual, so the listener reaches the override of layout B as well.
        btn->onClick().RemoveAllListeners();
        btn->onClick().AddListener(this, &AnswerItem::OnBtnClickMethod);
    }
    ChooseNomalOrWeChat(true);
}

void AnswerItem::ChooseNomalOrWeChat(bool isNomal) {
    Engine::Image* image = m_Image.Get();
    // True takes sprite 0 and false sprite 1; with a shorter list the image keeps the sprite it
    // has.
    const std::size_t index = isNomal ? 0 : 1;
    if (image != nullptr && index < m_Sprite_AB.size()) image->sprite(m_Sprite_AB[index].Get());
}

void AnswerItem::OnBtnClickMethod() {
    if (!m_LevelData) return;
    // The report is optional: without an analytics hub the event below is still sent, so the chat
    // goes on.
    if (Ostrel::DataAnalysisMgr* hub = Ostrel::DataAnalysisMgr::S()) {
        Ostrel::EventObjDic params;
        params.Set("level_uniqueid", std::to_string(m_LevelData->paragraphID()));
        hub->CustomEventDic("gt_level_uniqueid", &params);
    }
    // The argument is the shared row pointer itself. MainGamePanel reads argument 0 back as a
    // LevelRow, so the stored type has to stay the same on both sides.
    Ostrel::EventSystem::S().Send(EventID::OnUserClickAnswerBtn, Ostrel::MakeArgs(m_LevelData));
}

// ---- AnswerItemB ----

void AnswerItemB::DeclareFields(Engine::FieldList<AnswerItemB>& f) {
    // Brings in the four fields of AnswerItem, which the base Init and tap handler work with in
    // layout B too.
    f.Inherit<AnswerItem>();
    f.Add("m_Texts", &AnswerItemB::m_Texts)
        .Add("percentageImages", &AnswerItemB::percentageImages)
        .Add("percentageTexts", &AnswerItemB::percentageTexts);
}

// Sets x to half the space left over: a text 200 wide in a parent of 500 gets 150. The smaller of
// the rectangle and the preferred width counts, so a wrapped text is placed by its rectangle.
void AnswerItemB::CenterText(Engine::Text* text) {
    if (text == nullptr) return;
    Engine::RectTransform* rect = Engine::RectTransform::Of(text);
    Engine::RectTransform* parent = rect->parentRect();
    const float pw = text->preferredWidth();
    const float v = rect->rect().width > pw ? pw : rect->rect().width;
    const float parentWidth = parent != nullptr ? parent->rect().width : 0;
    rect->anchoredPosition({(parentWidth - v) / 2, 0});
}

void AnswerItemB::Init(std::shared_ptr<const TDLevels> levelData) {
    // The base runs first because it stores the row read below and narrows m_Text, whose new width
    // CenterText then uses.
    AnswerItem::Init(levelData);
    isChecked = false;
    const std::string talk = m_LevelData ? m_LevelData->talk() : std::string();
    for (auto& h : m_Texts) {
        if (Engine::Text* t = h.Get()) {
            t->text(talk);
            CenterText(t);
        }
    }
    CenterText(m_Text.Get());
    // Slots 0 and 2 are the two frames. Both stay hidden until ShowPercentage turns on the one
    // that fits.
    for (std::size_t i : {std::size_t{0}, std::size_t{2}}) {
        if (i < percentageImages.size())
            if (Engine::Image* img = percentageImages[i].Get()) img->sceneObject()->SetActive(false);
    }
}

void AnswerItemB::OnBtnClickMethod() {
    isChecked = true;
    AnswerItem::OnBtnClickMethod();
}

// Replaces the button with a bar and then removes the whole item. The timeline is 0.4 s of
// filling, 1.2 s of rest and 0.2 s of fading, about 1.8 s in all, so the caller must not count on
// the item afterwards.
void AnswerItemB::ShowPercentage(int percentage) {
    // The three lookups answer null for a slot the template does not have, and the step that
    // needed it is skipped.
    auto image = [&](std::size_t i) { return i < percentageImages.size() ? percentageImages[i].Get() : nullptr; };
    auto label = [&](std::size_t i) { return i < percentageTexts.size() ? percentageTexts[i].Get() : nullptr; };
    auto repeat = [&](std::size_t i) { return i < m_Texts.size() ? m_Texts[i].Get() : nullptr; };
    if (Engine::Button* btn = m_Btn.Get()) btn->sceneObject()->SetActive(false);
    for (auto& h : m_Texts) {
        if (Engine::Text* t = h.Get()) {
            Engine::RectTransform* rect = Engine::RectTransform::Of(t);
            if (Engine::RectTransform* parent = rect->parentRect())
                rect->SetSizeWithCurrentAnchors(Engine::RectAxis::Horizontal, parent->rect().width - 180);
        }
    }
    Engine::TweenManager& tweens = Engine::TweenManager::Main();
    m_Sequence = tweens.NewSequence();
    const std::size_t frame = isChecked ? 0 : 2, fill = isChecked ? 1 : 3, figure = isChecked ? 0 : 1;
    Engine::Text* moving = repeat(isChecked ? 0 : 1);
    if (Engine::Image* f = image(frame)) f->sceneObject()->SetActive(true);
    if (Engine::Text* t = label(figure)) t->text(std::to_string(percentage) + "%");
    if (isChecked) {
        if (Engine::Image* marker = image(4)) {
            const float textWidth = m_Text.Get() != nullptr ? m_Text.Get()->preferredWidth() : 0;
            const float first = repeat(0) != nullptr ? repeat(0)->preferredWidth() : 0;
            // If both copies of the text measure 300, the marker goes to 350, just behind the
            // text. At 520 the sum of 570 passes the limit, so it stops at 550.
            const float x = first + 50 < 550 ? textWidth + 50 : 550;
            Engine::RectTransform* mr = Engine::RectTransform::Of(marker);
            mr->anchoredPosition({x, mr->anchoredPosition().y});
        }
    }
    if (Engine::Image* f = image(fill)) {
        f->fillAmount(0);
        // Percent becomes a fraction here: 35 fills the bar to 0.35.
        m_Sequence.Append(Engine::Tweens::FillAmount(f, percentage / 100.0f, 0.4f).SetEase(Engine::Ease::OutCubic));
    }
    if (moving != nullptr) {
        Engine::RectTransform* mr = Engine::RectTransform::Of(moving);
        // Joined rather than appended, so the text slides left while the bar fills.
        m_Sequence.Join(
            Engine::Tweens::AnchorMove(mr, {20, mr->anchoredPosition().y}, 0.4f).SetEase(Engine::Ease::OutCubic));
    }
    m_Sequence.AppendInterval(1.2f);
    if (auto* group = GetComponent<Engine::CanvasGroup>())
        m_Sequence.Append(Engine::Tweens::Fade(group, 0.0f, 0.2f).SetEase(Engine::Ease::OutCubic));
    // The callback holds a handle instead of the item: if something else has destroyed the object
    // by then, the handle is null and nothing is destroyed twice.
    m_Sequence.AppendCallback([self = Engine::Handle<Engine::SceneObject>(sceneObject())] {
        if (Engine::SceneObject* go = self.Get()) Engine::Object::Destroy(go);
    });
}

} // namespace Corbell::Game

// AnswerItemB is registered under AnswerItem, the type by which the panel looks up an answer to
// fill it or show its share.
ENGINE_REGISTER_COMPONENT(Corbell::Game::ChatItemBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::ChatItemBase)
ENGINE_REGISTER_COMPONENT(Corbell::Game::AnswerItem)
ENGINE_REGISTER_FIELDS(Corbell::Game::AnswerItem)
ENGINE_REGISTER_CLASS(Corbell::Game::AnswerItemB, Corbell::Game::AnswerItem)
ENGINE_REGISTER_FIELDS(Corbell::Game::AnswerItemB)
