// Link lines: boxes in two columns; a line dragged from a left box onto its
// partner locks both as done, onto any other box flashes both as wrong for
// 1 s. Every left box done wins; there is no loss.
//
// The scene: a LinkLine_SceneMgr (the plain base manager), a LinkLine_Manager
// whose LeftContent holds the left boxes, and boxes with a 2D shape, a line
// renderer and their two frames. Line colours: 0 drawing, 1 right, 2 wrong.
#pragma once

#include <string>
#include <vector>

#include "game/minigames/SmallGameMgrBase.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/PolylineRenderer.h"

namespace Corbell::Game {

class LinkLine_SceneMgr : public SmallGameMgrBase {
public:
    LinkLine_SceneMgr() = default;
    LinkLine_SceneMgr(const LinkLine_SceneMgr&) = default;
    static void DeclareFields(Engine::FieldList<LinkLine_SceneMgr>& f) { f.template Inherit<SmallGameMgrBase>(); }
};

class LinkLine_Box : public Engine::Component {
public:
    static constexpr float kWrongLockSeconds = 1.0f;

    LinkLine_Box() = default;
    LinkLine_Box(const LinkLine_Box&) = default;
    static void DeclareFields(Engine::FieldList<LinkLine_Box>& f);

    void Init();
    void DrawLine(float x, float y, float z);
    // Pulls the moving end back onto the box.
    void DrawLine();
    bool CheckIsRightLink(LinkLine_Box* other);
    void RightLink();
    void WronGLink();
    void IsChecked(bool shown);
    void GuideTrigger();

    bool isCanGeneratingLine = false;
    Engine::Handle<LinkLine_Box> WifeBox;
    bool isDone = false;
    Engine::Handle<Engine::PolylineRenderer> m_LineRenderer;
    Engine::Handle<Engine::SceneObject> m_WinFrame;
    Engine::Handle<Engine::SceneObject> m_WrongFrame;
    std::vector<Engine::Color> lineColors;
    // The line's width in world units.
    float lineWidth = 0.1f;
    bool isCanControl = true;
    std::string guideName;

protected:
    void Start() override { Init(); }

private:
    void UseColor(int index);
    static void Show(Engine::Handle<Engine::SceneObject>& frame, bool shown);
};

class LinkLine_Manager : public Engine::Component {
public:
    LinkLine_Manager() = default;
    LinkLine_Manager(const LinkLine_Manager&) = default;
    static void DeclareFields(Engine::FieldList<LinkLine_Manager>& f);

    void CheckWin();

    std::vector<Engine::Handle<LinkLine_Box>> linkLine_Boxes;
    Engine::Handle<Engine::Transform> LeftContent;
    Engine::Handle<LinkLine_Box> m_CurlinkLine_Box;

protected:
    void Start() override;
    void Update() override;

private:
    void Select(LinkLine_Box* box);
};

} // namespace Corbell::Game
