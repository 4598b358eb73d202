// The parts of a chat level's screen: a chat bubble (ChatItemBase), an
// answer button (AnswerItem, layout A) and the answer button of layout B
// (AnswerItemB), which shows how many players picked each answer.
//
// A text bubble sizes itself: up to m_TextMaxWidth (400) wide on one line,
// wider texts wrap at that width; the bubble is the text plus 50 wide and
// at least 89 high, the item 70 higher still. A picture bubble takes the
// picture's size. Tapping an answer sends "gt_level_uniqueid" and then
// EventID::OnUserClickAnswerBtn with the answer's row.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Engine {
class Texture;
}

namespace Corbell::Game {

class TDLevels;

class ChatItemBase : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<ChatItemBase>& f);

    void UpdateChatTextContent(const std::string& str);
    void UpdateChatImg(const std::string& texName);
    void UpdateHeadIcon(std::shared_ptr<Engine::Texture> tex);
    void ShowStartEffect();
    void ChooseNomalOrWeChat(bool /*isNomal*/) {}

    Engine::RectTransform* chatTextBg() const { return m_ChatTextBg.Get(); }
    Engine::Text* chatText() const { return m_ChatStrText.Get(); }
    Engine::RawImage* chatImg() const { return m_ChatImg.Get(); }
    Engine::RawImage* headIcon() const { return m_HeadIconImg.Get(); }
    bool isUser() const { return isUserChat; }

protected:
    void Start() override { ShowStartEffect(); }

private:
    Engine::Handle<Engine::RectTransform> m_ChatTextBg;
    Engine::Handle<Engine::Text> m_ChatStrText;
    Engine::Handle<Engine::RawImage> m_ChatImg;
    Engine::Handle<Engine::RawImage> m_HeadIconImg;
    Engine::Handle<Engine::RectTransform> m_Root;
    float m_TextPosOffsetX = 15;
    bool isUserChat = false;
    float m_TextMaxWidth = 400;
    float m_TextParentWidthOffset = 50;
    float m_TextParentHeightOffset = 100;
};

class AnswerItem : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<AnswerItem>& f);

    // Shows the answer; a text that wraps is narrowed to balanced lines.
    virtual void Init(std::shared_ptr<const TDLevels> levelData);
    virtual void OnBtnClickMethod();
    virtual void ShowPercentage(int /*percentage*/) {}
    void ChooseNomalOrWeChat(bool isNomal);

    const std::shared_ptr<const TDLevels>& levelData() const { return m_LevelData; }
    Engine::Button* button() const { return m_Btn.Get(); }
    Engine::Text* text() const { return m_Text.Get(); }

protected:
    Engine::Handle<Engine::Text> m_Text;
    Engine::Handle<Engine::Button> m_Btn;
    std::vector<Engine::AssetRef<Engine::Sprite>> m_Sprite_AB;
    Engine::Handle<Engine::Image> m_Image;
    std::shared_ptr<const TDLevels> m_LevelData;
};

class AnswerItemB : public AnswerItem {
public:
    static void DeclareFields(Engine::FieldList<AnswerItemB>& f);

    void Init(std::shared_ptr<const TDLevels> levelData) override;
    void OnBtnClickMethod() override;
    // Shows the share of players (the chosen answer's or the other one's
    // bar), waits, fades and removes the item.
    void ShowPercentage(int percentage) override;
    bool checked() const { return isChecked; }

private:
    void CenterText(Engine::Text* text);

    std::vector<Engine::Handle<Engine::Text>> m_Texts;
    std::vector<Engine::Handle<Engine::Image>> percentageImages; // frame, fill (chosen); frame, fill (other); marker
    std::vector<Engine::Handle<Engine::Text>> percentageTexts;   // chosen, other
    bool isChecked = false;
    Engine::Sequence m_Sequence;
};

} // namespace Corbell::Game
