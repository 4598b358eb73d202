/*
 * Runs a transition as a chain of steps, each started by the finish report of the one before.
 * Opening the panel picks the action and prepares it; then the screen is covered, the next panel
 * is loaded and opened, the screen is uncovered and the panel closes, with cover and load swapped
 * for same-time actions. Any step may report back before its call returns, so the whole chain can
 * unwind inside one call; code after such a call therefore rechecks the running flag or the run
 * number. The fade variant replaces only the cover and uncover steps with alpha tweens.
 */
#include "framework/ui/panels/Transition.h"

#include "framework/foundation/core/ERunner.h"
#include "framework/foundation/core/Log.h"
#include "framework/resources/ResLoader.h"
#include "framework/ui/PooledResLoader.h"
#include "framework/ui/UIData.h"
#include "framework/ui/UIMgr.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/tween/TransformTweens.h"

namespace Ostrel {
namespace {

// The resource layer's loader behind the transition's seam.
class DefaultTransitionResLoader final : public PooledResLoader<ITransitionResLoader> {
public:
    DefaultTransitionResLoader() : PooledResLoader("") {}

    void LoadAsync(std::function<void()> done) override {
        // Without an underlying loader the callback still fires, at once, since the transition
        // waits for it to continue.
        if (m_Loader == nullptr) {
            if (done) done();
            return;
        }
        m_Loader->LoadAsync(Run<>(std::move(done)));
    }
    void ReleaseAllRes() override {
        if (m_Loader != nullptr) m_Loader->ReleaseAllRes();
    }
};

TransitionPanel::LoaderFactory& CurrentLoaderFactory() {
    // Allocated once and never freed, so it stays valid during static destruction.
    static auto* factory = new TransitionPanel::LoaderFactory();
    return *factory;
}

std::unique_ptr<ITransitionResLoader> MakeLoader() {
    if (const auto& factory = CurrentLoaderFactory()) {
        // A factory that returns null falls through to the default loader.
        if (auto made = factory()) return made;
    }
    return std::make_unique<DefaultTransitionResLoader>();
}

} // namespace

// ---- OpenParam ---------------------------------------------------------------------------

void TransitionHelper::OpenParam::Open() {
    UIMgr* mgr = UIMgr::S();
    if (mgr == nullptr) return;
    // The argument shares ownership, so the parameters outlive the builder expression. This object
    // must already be held by a shared_ptr, as CreateBuilder arranges; otherwise shared_from_this
    // throws.
    mgr->OpenTopPanel(EngineUI::TransitionPanel, {}, Args{std::any(shared_from_this())});
}

// ---- TransitionPanel ---------------------------------------------------------------------

void TransitionPanel::SetLoaderFactory(LoaderFactory factory) { CurrentLoaderFactory() = std::move(factory); }

ITransitionAction* TransitionPanel::Action() {
    if (m_Action) return m_Action.get();
    return this;
}

void TransitionPanel::OnPanelOpen(const Args& args) {
    const auto* param = ArgAs<std::shared_ptr<TransitionHelper::OpenParam>>(args, 0);
    if (param == nullptr || *param == nullptr) {
        Log::e("TransitionPanel Must Open With OpenParam.");
        CloseSelfPanel();
        return;
    }
    // A new number makes callbacks of an earlier opening stale: a load started in run 3 that
    // reports during run 4 is dropped.
    ++m_Run;
    m_Running = true;
    m_OpenParam = *param;
    m_NextPanel.Reset();
    m_Action = m_OpenParam->action();
    ITransitionAction* action = Action();
    // The handler has to be set, and all the run state above filled in, before preparing: an
    // action may report its finish from inside PrepareTransition, as the panel's own does.
    action->transitionHandler(this);
    action->PrepareTransition();
}

void TransitionPanel::OnTransitionPrepareFinish() {
    if (!m_Running) return;
    // Same-time actions load first and cover once the next panel is open; the others cover first,
    // so the load happens behind the cover.
    if (Action()->transitionSameTime()) {
        LoadNextPanel();
    } else {
        Action()->TransitionIn(m_OpenParam->prePanel());
    }
}

void TransitionPanel::OnTransitionInFinish() {
    if (!m_Running) return;
    // Loading may run through to the close, which resets m_OpenParam. The local copy keeps the
    // previous panel reachable afterwards.
    std::shared_ptr<TransitionHelper::OpenParam> param = m_OpenParam;
    // For a same-time action the next panel is already open at this point.
    if (!Action()->transitionSameTime()) LoadNextPanel();
    if (param && param->needClosePrePanel()) {
        if (AbstractPanel* pre = param->prePanel()) {
            if (UIMgr* mgr = UIMgr::Existing()) mgr->ClosePanel(pre);
        }
    }
}

void TransitionPanel::LoadNextPanel() {
    if (!m_Running) return;
    // A loader left from before is emptied and reused.
    if (m_NextPanelResLoader) m_NextPanelResLoader->ReleaseAllRes();
    else m_NextPanelResLoader = MakeLoader();

    const int nextID = m_OpenParam->nextPanelUIID();
    const std::uint64_t run = m_Run;
    // The default id of -1 means there is no next panel: nothing is loaded, and the chain goes on
    // to uncover.
    if (nextID < 0) {
        OnNextPanelResLoadFinish(run);
        return;
    }
    const UIData* data = UIDataTable::Get(nextID);
    if (data == nullptr) {
        // Nothing will open: uncover and end rather than cover the screen for ever.
        Log::e("Transition Not Find UIData for UIID:" + std::to_string(nextID));
        OnNextPanelOpen(nullptr);
        return;
    }
    UIMgr::CollectDynamicResource(data, *m_NextPanelResLoader, m_OpenParam->args());
    // The panel's template joins the dynamic resources in the queue; both must be queued before
    // the load starts.
    m_NextPanelResLoader->Add2Load(data->fullPath());
    Engine::Handle<TransitionPanel> self(this);
    // Captures a handle instead of the raw pointer, because the panel may be destroyed before the
    // load ends.
    m_NextPanelResLoader->LoadAsync([self, run] {
        TransitionPanel* panel = self.Get();
        if (panel == nullptr) return;
        // Tells ReleaseLoader that the loader is still on the call stack. The handle is tested
        // again afterwards, since finishing may have destroyed the panel.
        panel->m_InLoaderCallback = true;
        panel->OnNextPanelResLoadFinish(run);
        if (self) self->m_InLoaderCallback = false;
    });
}

void TransitionPanel::OnNextPanelResLoadFinish(std::uint64_t run) {
    if (!m_Running || run != m_Run) return;
    const int nextID = m_OpenParam->nextPanelUIID();
    if (nextID >= 0) {
        if (UIMgr* mgr = UIMgr::Existing()) {
            Engine::Handle<TransitionPanel> self(this);
            mgr->OpenPanel(nextID, PanelListener([self, run](AbstractPanel* panel) {
                               TransitionPanel* me = self.Get();
                               // The run is checked here as well, because the opened panel may be
                               // reported after this transition has closed or been started again.
                               if (me != nullptr && me->m_Running && me->m_Run == run) me->OnNextPanelOpen(panel);
                           }),
                           m_OpenParam->args());
        }
    } else {
        OnNextPanelOpen(nullptr);
    }
    // Opening may already have carried the chain to its end and dropped the action, so readiness
    // is reported only if this run is still alive.
    if (m_Running && run == m_Run) Action()->OnNextPanelReady();
}

void TransitionPanel::ReleaseLoader() {
    if (!m_NextPanelResLoader) return;
    // The move empties m_NextPanelResLoader, so the reset below then has nothing to destroy;
    // outside a callback it frees the loader immediately.
    if (m_InLoaderCallback) m_FinishedLoader = std::move(m_NextPanelResLoader);
    m_NextPanelResLoader.reset();
}

void TransitionPanel::LateUpdate() {
    if (!m_InLoaderCallback) m_FinishedLoader.reset();
}

void TransitionPanel::BeforDestroy() {
    m_NextPanelResLoader.reset();
    m_FinishedLoader.reset();
    AbstractPanel::BeforDestroy();
}

void TransitionPanel::OnNextPanelOpen(AbstractPanel* panel) {
    ReleaseLoader();
    m_NextPanel = panel;
    ITransitionAction* action = Action();
    if (action->transitionSameTime()) {
        action->TransitionIn(m_OpenParam->prePanel());
        // Covering can end the run synchronously. OnClose has then let go of the action, and this
        // raw pointer must not be used again.
        if (!m_Running) return;
        action->TransitionOut(panel);
    } else {
        action->TransitionOut(panel);
    }
}

void TransitionPanel::OnTransitionOutFinish() {
    if (!m_Running) return;
    // The next panel is notified before closing, because OnClose clears m_NextPanel. A handle
    // whose panel is gone yields null and is skipped.
    if (AbstractPanel* next = m_NextPanel.Get()) {
        ERunner::Run(Run<>([next] { next->OnTransitionFinish(true); }));
    }
    CloseSelfPanel();
}

void TransitionPanel::OnClose() {
    // Cleared first, so a finish report sent by the action while it is being destroyed is ignored.
    m_Running = false;
    if (m_Action) m_Action->OnTransitionDestroy();
    m_Action.reset();
    m_OpenParam.reset();
    ReleaseLoader();
    m_NextPanel.Reset();
}

// ---- ColorFadeTransition -----------------------------------------------------------------

void ColorFadeTransition::DeclareFields(Engine::FieldList<ColorFadeTransition>& f) {
    f.Inherit<AbstractPanel>();
    f.Add("m_FadeImage", &ColorFadeTransition::m_FadeImage)
        .Add("m_FadeInDuration", &ColorFadeTransition::m_FadeInDuration)
        .Add("m_FadeOutDelayTime", &ColorFadeTransition::m_FadeOutDelayTime)
        .Add("m_FadeOutDuration", &ColorFadeTransition::m_FadeOutDuration);
}


float ColorFadeTransition::Alpha() const {
    Engine::RawImage* image = m_FadeImage.Get();
    // Without an image the tween still runs and completes, so the transition advances with nothing
    // visible.
    return image != nullptr ? image->color().a : 0.0f;
}

void ColorFadeTransition::SetAlpha(float a) {
    if (Engine::RawImage* image = m_FadeImage.Get()) {
        Engine::Color c = image->color();
        c.a = a;
        image->color(c);
    }
}

void ColorFadeTransition::TransitionIn(AbstractPanel* /*panel*/) {
    // Either member may hold a running fade; both are stopped so that two tweens never write the
    // alpha together.
    m_Fade.Kill();
    m_FadeSequence.Kill();
    SetAlpha(0.0f);
    Engine::Handle<ColorFadeTransition> self(this);
    // Linear from 0 to 1: with the default 0.5 seconds the alpha is 0.5 after 0.25 seconds.
    // Completion reports the cover as finished, which sets off the next step.
    m_Fade = Engine::TweenManager::Main()
                 .To<float>([self] { return self ? self->Alpha() : 0.0f; },
                            [self](float a) {
                                if (self) self->SetAlpha(a);
                            },
                            1.0f, m_FadeInDuration)
                 .SetEase(Engine::Ease::Linear)
                 .OnComplete([self] {
                     if (self) self->OnTransitionInFinish();
                 });
    Engine::Tweens::Bind(m_Fade, this);
}

void ColorFadeTransition::TransitionOut(AbstractPanel* /*panel*/) {
    m_Fade.Kill();
    m_FadeSequence.Kill();
    Engine::Handle<ColorFadeTransition> self(this);
    // The alpha is not reset first, so uncovering starts from whatever the cover reached.
    Engine::Tween fade = Engine::TweenManager::Main()
                             .To<float>([self] { return self ? self->Alpha() : 0.0f; },
                                        [self](float a) {
                                            if (self) self->SetAlpha(a);
                                        },
                                        0.0f, m_FadeOutDuration)
                             .SetEase(Engine::Ease::Linear);
    auto done = [self] {
        if (self) self->OnTransitionOutFinish();
    };
    if (m_FadeOutDelayTime > 0) {
        m_FadeSequence = Engine::TweenManager::Main().NewSequence();
        // The sequence, not the inner fade, reports the finish. A delay of 0.3 with the default
        // duration of 1 holds the cover for 0.3 seconds and finishes after 1.3.
        m_FadeSequence.AppendInterval(m_FadeOutDelayTime).Append(fade).OnComplete(done);
        Engine::Tweens::Bind(m_FadeSequence, this);
    } else {
        m_Fade = fade.OnComplete(done);
        Engine::Tweens::Bind(m_Fade, this);
    }
}

void ColorFadeTransition::OnClose() {
    // Stopped before the base class clears the run, so no fade keeps writing to the image of a
    // closed panel.
    m_Fade.Kill();
    m_FadeSequence.Kill();
    TransitionPanel::OnClose();
}

} // namespace Ostrel

ENGINE_REGISTER_CLASS(Ostrel::TransitionPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::TransitionPanel)
ENGINE_REGISTER_CLASS(Ostrel::ColorFadeTransition, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Ostrel::ColorFadeTransition)
