// Transitions between panels: the transition panel covers the screen,
// closes the previous panel when asked, loads and opens the next one,
// uncovers the screen and closes itself.
//
//   TransitionHelper::CreateBuilder()
//       ->SetPrePanel(this)
//       .SetNextPanelUIID(UIID::MainGamePanel)
//       .SetNeedClosePrePanel(true)
//       .SetOpenParam(MakeArgs(3))
//       .Open();                                   // opens EngineUI::TransitionPanel
//
// The covering and uncovering steps belong to an ITransitionAction: the
// panel's own (no visible steps; ColorFadeTransition fades an image in and
// out) or one given with SetTransitionAction. An action with
// transitionSameTime loads the next panel first, then covers and uncovers
// together.
//
// A next panel id that is not registered logs an error, uncovers the screen
// and closes the transition panel.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "framework/foundation/core/Args.h"
#include "framework/foundation/core/EnumName.h"
#include "framework/ui/AbstractPanel.h"
#include "framework/ui/PanelResLoader.h"
#include "platform/engine/Handle.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"

namespace Ostrel {

class ITransitionHandler;

class ITransitionAction {
public:
    virtual ~ITransitionAction() = default;
    virtual ITransitionHandler* transitionHandler() const = 0;
    virtual void transitionHandler(ITransitionHandler* handler) = 0;
    virtual bool transitionSameTime() const = 0;
    virtual void PrepareTransition() = 0;
    virtual void TransitionIn(AbstractPanel* panel) = 0;
    virtual void TransitionOut(AbstractPanel* panel) = 0;
    virtual void OnTransitionDestroy() = 0;
    virtual void OnNextPanelReady() = 0;
};

class ITransitionHandler {
public:
    virtual ~ITransitionHandler() = default;
    virtual AbstractPanel* transitionPanel() = 0;
    virtual void OnTransitionPrepareFinish() = 0;
    virtual void OnTransitionInFinish() = 0;
    virtual void OnTransitionOutFinish() = 0;
};

// What the transition loads the next panel's template and extra resources
// through before it opens it: a pooled ResLoader by default.
class ITransitionResLoader : public IPanelResLoader {
public:
    // Loads everything queued; `done` runs once, on the main thread.
    virtual void LoadAsync(std::function<void()> done) = 0;
    virtual void ReleaseAllRes() = 0;
};

class TransitionHelper {
public:
    class OpenParam : public std::enable_shared_from_this<OpenParam> {
    public:
        AbstractPanel* prePanel() const { return m_PrePanel.Get(); }
        int nextPanelUIID() const { return m_NextPanelUIID; }
        bool needClosePrePanel() const { return m_NeedClosePrePanel; }
        const Args& args() const { return m_Args; }
        const std::shared_ptr<ITransitionAction>& action() const { return m_Action; }

        OpenParam& SetPrePanel(AbstractPanel* panel) { m_PrePanel = panel; return *this; }
        template <EventKey T>
        OpenParam& SetNextPanelUIID(T uiid) { m_NextPanelUIID = ToKey(uiid); return *this; }
        OpenParam& SetNeedClosePrePanel(bool needClose) { m_NeedClosePrePanel = needClose; return *this; }
        OpenParam& SetOpenParam(const Args& args) { m_Args = args; return *this; }
        OpenParam& SetTransitionAction(std::shared_ptr<ITransitionAction> action) {
            m_Action = std::move(action);
            return *this;
        }
        // Opens EngineUI::TransitionPanel in the Top band with this as its
        // one argument (a std::shared_ptr<OpenParam>).
        void Open();

    private:
        Engine::Handle<AbstractPanel> m_PrePanel;
        int m_NextPanelUIID = -1;
        bool m_NeedClosePrePanel = false;
        Args m_Args;
        std::shared_ptr<ITransitionAction> m_Action;
    };

    static std::shared_ptr<OpenParam> CreateBuilder() { return std::make_shared<OpenParam>(); }
};

class TransitionPanel : public AbstractPanel, public ITransitionAction, public ITransitionHandler {
public:
    using LoaderFactory = std::function<std::unique_ptr<ITransitionResLoader>()>;

    TransitionPanel() = default;
    TransitionPanel(const TransitionPanel& other) : AbstractPanel(other) {}

    // Tests install their own loaders; null restores the default.
    static void SetLoaderFactory(LoaderFactory factory);

    // ITransitionHandler
    AbstractPanel* transitionPanel() override { return this; }
    void OnTransitionPrepareFinish() override;
    void OnTransitionInFinish() override;
    void OnTransitionOutFinish() override;

    // ITransitionAction: the panel's own steps finish at once.
    ITransitionHandler* transitionHandler() const override { return const_cast<TransitionPanel*>(this); }
    void transitionHandler(ITransitionHandler*) override {}
    bool transitionSameTime() const override { return false; }
    void PrepareTransition() override { OnTransitionPrepareFinish(); }
    void TransitionIn(AbstractPanel*) override { OnTransitionInFinish(); }
    void TransitionOut(AbstractPanel*) override { OnTransitionOutFinish(); }
    void OnTransitionDestroy() override {}
    void OnNextPanelReady() override {}

    const std::shared_ptr<TransitionHelper::OpenParam>& openParam() const { return m_OpenParam; }
    AbstractPanel* nextPanel() const { return m_NextPanel.Get(); }
    bool holdsLoader() const { return m_NextPanelResLoader != nullptr; }

    using AbstractPanel::OnPanelOpen;

protected:
    void OnPanelOpen(const Args& args) override;
    void OnClose() override;
    void LateUpdate() override;
    void BeforDestroy() override;

private:
    ITransitionAction* Action();
    // Forgets the loader. Inside the loader's own finish call it is kept
    // aside and released after the frame's update, once that call is over.
    void ReleaseLoader();
    void LoadNextPanel();
    void OnNextPanelResLoadFinish(std::uint64_t run);
    void OnNextPanelOpen(AbstractPanel* panel);

    std::shared_ptr<TransitionHelper::OpenParam> m_OpenParam;
    std::unique_ptr<ITransitionResLoader> m_NextPanelResLoader;
    std::unique_ptr<ITransitionResLoader> m_FinishedLoader;
    bool m_InLoaderCallback = false;
    std::shared_ptr<ITransitionAction> m_Action;  // null: the panel's own steps
    Engine::Handle<AbstractPanel> m_NextPanel;
    // Counts runs, so a load or open that reports after the run ended is ignored.
    std::uint64_t m_Run = 0;
    bool m_Running = false;
};

class ColorFadeTransition : public TransitionPanel {
public:
    ColorFadeTransition() = default;
    ColorFadeTransition(const ColorFadeTransition& other)
        : TransitionPanel(other),
          m_FadeImage(other.m_FadeImage),
          m_FadeInDuration(other.m_FadeInDuration),
          m_FadeOutDelayTime(other.m_FadeOutDelayTime),
          m_FadeOutDuration(other.m_FadeOutDuration) {}

    static void DeclareFields(Engine::FieldList<ColorFadeTransition>& f);

    void TransitionIn(AbstractPanel* panel) override;
    void TransitionOut(AbstractPanel* panel) override;

    Engine::RawImage* fadeImage() const { return m_FadeImage.Get(); }
    void fadeOutDelayTime(float value) { m_FadeOutDelayTime = value; }

protected:
    void OnClose() override;

private:
    float Alpha() const;
    void SetAlpha(float a);

    Engine::Handle<Engine::RawImage> m_FadeImage;
    float m_FadeInDuration = 0.5f;
    float m_FadeOutDelayTime = 0.0f;
    float m_FadeOutDuration = 1.0f;
    Engine::Tween m_Fade;
    Engine::Sequence m_FadeSequence;
};

} // namespace Ostrel
