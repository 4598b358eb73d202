// The game's own guide commands and the panels they open. No factory
// registers them (the game module's hooks stay empty), so a table naming
// one fails with "Create Command Failed:"; they run where a test or a
// screen registers them with GuideMgr::RegisterGuideCommand.
//
//   EventCommand:Type,Member[,Type,Member...]  ends its step at the first of its events
//   ScreenTouchCommand                         ends its step at the next touch anywhere
//   ShowMonsterCommand                         does nothing, never ends its step
//   CharaWordsCommand:mask,key                 shows the text of a language key
//                                              (GuideWordsPanel), over the mask panel
//                                              when `mask` is true; never ends its step
//   UIClipCommand:#n,radius,offset,end         a spotlight (UIClipPanel) on the node and a
//                                              press through to it; with `end` (default
//                                              true) the release ends the step
//   SkipGuideCommand[:background]              a skip button (SkipGuidePanel): a press on the
//                                              button itself ends the whole guide, one below
//                                              it (or on the background, when counted) the step
#pragma once

#include <string>
#include <vector>

#include "framework/guide/GuideCommands.h"
#include "framework/guide/GuideCore.h"
#include "platform/assets/Material.h"
#include "platform/engine/Math.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "framework/ui/AbstractPanel.h"
#include "platform/engine/Handle.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

class EventCommand : public Ostrel::AbstractGuideCommand {
public:
    ~EventCommand() override;
    void SetParam(const Ostrel::Args& pv) override;
    const std::vector<int>& eventList() const { return m_EventList; }
    virtual void HandleEvent(int key, const Ostrel::Args& param);

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void Unregister();

    std::string m_TypeName;
    std::string m_EnumName;
    std::vector<int> m_EventList;
    bool m_Registered = false;
};

class ScreenTouchCommand : public Ostrel::AbstractGuideCommand {
public:
    ~ScreenTouchCommand() override;

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    void Unsubscribe();
    int m_Subscription = -1;
};

class ShowMonsterCommand : public Ostrel::AbstractGuideCommand {};

class CharaWordsCommand : public Ostrel::AbstractGuideCommand {
public:
    void SetParam(const Ostrel::Args& pv) override;

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;

private:
    Ostrel::Args m_Params;
};

// args[0] "true" or "false" (the mask panel just below), args[1] a language key.
class GuideWordsPanel : public Ostrel::AbstractPanel {
public:
    GuideWordsPanel() = default;
    GuideWordsPanel(const GuideWordsPanel& other) : Ostrel::AbstractPanel(other), m_DisText(other.m_DisText) {}
    static void DeclareFields(Engine::FieldList<GuideWordsPanel>& f);
    Engine::Text* disText() const { return m_DisText.Get(); }
    using Ostrel::AbstractPanel::OnPanelOpen;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Text> m_DisText;
};

// ---- press-through commands ----
class UIClipCommand : public Ostrel::PressThroughCommand {
public:
    void SetParam(const Ostrel::Args& pv) override;
    float GetRaduis() const { return m_Raduis; }
    Engine::Vector3 Offset() const { return m_Offset; }
    bool IsFinishStep() const { return m_FinishStep; }
    bool HasDown() const { return hasDown(); }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;
    Engine::SceneObject* FindTarget() override;
    // The click first; then, with the flag set, the step ends.
    void OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) override;

private:
    std::shared_ptr<Ostrel::IUINodeFinder> m_Finder;
    float m_Raduis = 0;
    Engine::Vector3 m_Offset{0, 0, 0};
    bool m_FinishStep = true;
};

class SkipGuideCommand : public Ostrel::PressThroughCommand {
public:
    void SetParam(const Ostrel::Args& pv) override;
    bool finishGuide() const { return m_FinishGuide; }

protected:
    void OnStart() override;
    void OnFinish(bool forceClean) override;
    Engine::SceneObject* FindTarget() override;
    bool Counts(Engine::SceneObject* hit) override;
    void OnRelease(Engine::SceneObject* target, Engine::Vector2 screen, bool onTarget) override;

private:
    Engine::Handle<Engine::SceneObject> m_BgBtn;
    bool m_FinishGuide = false;
    bool m_NeedBg = false;
};

// A world point seen through the canvas's camera, in the canvas rectangle's
// own space (world and screen agree on an overlay canvas).
Engine::Vector2 ToCanvas(Engine::RectTransform* canvasRect, Engine::Vector3 world);
// The centre of `target`'s rectangle in canvas units.
Engine::Vector2 CanvasCenter(Engine::RectTransform* canvasRect, const Engine::RectTransform& target);

// A "clip hole" opening on an image, closing in from the farthest canvas
// corner onto its rest radius, critically damped over 0.3 s (it stops
// writing once settled).
class ClipOpening : public Engine::Component {
public:
    static constexpr const char* kShaderName = "UI/UIClipImage";
    float current() const { return m_Current; }
    float diameter() const { return m_Diameter; }
    const std::shared_ptr<Engine::Material>& material() const { return m_Material; }

protected:
    void Update() override;
    // Centres the opening on `target` and opens it to the farthest corner;
    // the rest radius is the target's half diagonal or `radius`, the larger.
    void Open(Engine::RectTransform& target, float radius);

    std::shared_ptr<Engine::Material> m_Material;
    float m_Diameter = 0;
    float m_Current = 0;
    float m_VelocityY = 0;
};

// The opening of UIClipPanel; its material is made when it is created.
class UIClipImage : public ClipOpening {
public:
    void ShowClip(Engine::RectTransform* target, float radius, Engine::Vector3 offset);

protected:
    void Awake() override;

private:
    Engine::Vector4 m_Center;
};

// A simpler spotlight on a mask image, measured from `target` when created.
class UIClipMask : public ClipOpening {
public:
    static void DeclareFields(Engine::FieldList<UIClipMask>& f);
    // Measures the opening again (the creation steps).
    void Measure();
    void SetTarget(Engine::RectTransform* value) {
        target = value ? Engine::Handle<Engine::RectTransform>(value) : Engine::Handle<Engine::RectTransform>();
    }

protected:
    void Awake() override;

private:
    Engine::Handle<Engine::RectTransform> target;
};

// args: the target node, the minimum radius (float), the offset (vector).
class UIClipPanel : public Ostrel::AbstractPanel {
public:
    UIClipPanel() = default;
    UIClipPanel(const UIClipPanel& other) : Ostrel::AbstractPanel(other) {}
    using Ostrel::AbstractPanel::OnPanelOpen;

protected:
    void OnUIInit() override;
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<UIClipImage> m_ClipImage;
};

class SkipGuidePanel : public Ostrel::AbstractPanel {
public:
    SkipGuidePanel() = default;
    SkipGuidePanel(const SkipGuidePanel& other) : Ostrel::AbstractPanel(other), m_Text0(other.m_Text0) {}
    static void DeclareFields(Engine::FieldList<SkipGuidePanel>& f);
    using Ostrel::AbstractPanel::OnPanelOpen;

protected:
    void OnPanelOpen(const Ostrel::Args& args) override;

private:
    Engine::Handle<Engine::Text> m_Text0;
};

} // namespace Corbell::Game
