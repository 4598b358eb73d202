// Delete messages (scene "DeleteMessage"): a scrolling list of coloured chat
// rows; the title asks for one colour. Swiping a row left by m_MaxOffset
// (in the units of the row's anchored position, whatever the screen: the row
// follows the finger from where it went down) deletes it; deleting all rows
// of the asked colour wins; a row of another colour shows the failure
// notice, vibrates, and 1 s later restarts the game through the panel (once,
// however many wrong rows go in that second).
// A vertical drag scrolls the list.
//
// Fewer than two colours in play count as two (logged); the title fills
// "{0}" of "DeletePanel_Delete" with the colour's name and nothing else.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "framework/foundation/core/Args.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/EventData.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

struct MessageItemData {
    int ColorID = 0;
    int SortIndex = 0;
    // A new record with a random sort key (0 to 999).
    static MessageItemData Make(int colorId);
    bool Equal(const MessageItemData& other) const { return ColorID == other.ColorID; }
};

class DeleteMessageMgr;

class MessageItem : public Engine::Component,
                    public Engine::IBeginDragHandler,
                    public Engine::IDragHandler,
                    public Engine::IEndDragHandler {
public:
    enum class Direction : int { Horizontal = 0, Vertical = 1 };

    MessageItem() = default;
    MessageItem(const MessageItem& other)
        : Engine::Component(other), m_Content(other.m_Content), HeadIconImg(other.HeadIconImg),
          m_DeleteShowGo(other.m_DeleteShowGo), m_MaxOffset(other.m_MaxOffset),
          NeedChangeColorImgList(other.NeedChangeColorImgList), NameText(other.NameText),
          PreviewText(other.PreviewText), Names(other.Names), PreviewKeys(other.PreviewKeys) {}
    static void DeclareFields(Engine::FieldList<MessageItem>& f);

    void Init(const MessageItemData& data, DeleteMessageMgr* messageMgr);
    Engine::Color GetColor() const;
    void OnBeginDrag(Engine::PointerEventData& e) override;
    void OnDrag(Engine::PointerEventData& e) override;
    void OnEndDrag(Engine::PointerEventData& e) override;

    Engine::Handle<Engine::RectTransform> m_Content;
    Engine::Handle<Engine::RawImage> HeadIconImg;
    Engine::Handle<Engine::SceneObject> m_DeleteShowGo;
    float m_MaxOffset = 100.0f;
    std::vector<Engine::Handle<Engine::Image>> NeedChangeColorImgList;
    // Who wrote the row and the start of what they wrote, by the row's place
    // in the list: Names[i] and the language text of PreviewKeys[i] (both
    // taken round when the list is longer).
    Engine::Handle<Engine::Text> NameText;
    Engine::Handle<Engine::Text> PreviewText;
    std::vector<std::string> Names;
    std::vector<std::string> PreviewKeys;
    Engine::Vector2 m_BeginClickPos;
    Engine::Vector2 m_ContentOriginPos;
    bool m_IsDeleting = false;
    MessageItemData m_Data;
    Engine::Handle<DeleteMessageMgr> m_DeleteMessageMgr;
    Direction m_BeginDragDirection = Direction::Horizontal;

private:
    // `screen` in the units of m_Content's anchored position, through the
    // game's canvas camera; none without the content or the manager.
    std::optional<Engine::Vector2> PointerPoint(Engine::Vector2 screen) const;
};

class DeleteMessageMgr : public SmallGameMgrBase {
public:
    DeleteMessageMgr() = default;
    DeleteMessageMgr(const DeleteMessageMgr& other);
    static void DeclareFields(Engine::FieldList<DeleteMessageMgr>& f);

    void Init();
    void UpdateContentHeight(bool isInit);
    static std::string GetColorNameByColorId(int id);
    void OnDeleteMessageItemCallBack(int key, const Ostrel::Args& args);
    // The title for a colour name: "DeletePanel_Delete" with "{0}" filled.
    static std::string TitleFor(const std::string& colorName);
    Engine::ScrollRect* scrollRect() const { return ContentScrollRect.Get(); }
    const std::vector<MessageItemData>& rows() const { return m_Rows; }

    int MessageItemCount = 8;
    int CollectCount = 4;
    int m_CurrentCollectCount = 0;
    MessageItemData m_CurrentNeedDeleteData;
    Engine::Handle<Engine::SceneObject> messageItemTemplate;
    Engine::Handle<Engine::RectTransform> messgeItemParent;
    int MessageItemColorTotalCount = 3;
    Engine::Handle<Engine::RectTransform> m_Content;
    Engine::Handle<Engine::ScrollRect> ContentScrollRect;
    Engine::Handle<Engine::Button> failureTipsBtn;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool m_Listening = false;
    bool m_Won = false;
    bool m_Failing = false;
    std::vector<MessageItemData> m_Rows;
};

} // namespace Corbell::Game
