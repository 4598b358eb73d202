/*
 * Plays a list of texts as a typewriter dialogue. Opening stores the texts and starts the image
 * fades; the end of that sequence types the first text. Each finished text passes through OnTyped,
 * which after a short delay accepts a tap, and the tap either types the next text or closes the
 * panel and runs the end action. The typing and continue flags, shared by these steps, decide
 * whether a tap counts.
 */
#include "game/core/guide/GuideTipsPanel.h"

#include "framework/foundation/core/Log.h"
#include "framework/foundation/core/Run.h"
#include "framework/ui/widgets/TweenHelper.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/tween/TransformTweens.h"
#include "platform/tween/UiTweens.h"

namespace Corbell::Game {

void MyGuideTipsPanel::DeclareFields(Engine::FieldList<MyGuideTipsPanel>& f) {
    // The six handles declared after the base fields are the same ones the copy constructor
    // copies; the texts, flags and tweens are run state and stay out of both.
    f.Inherit<Ostrel::AbstractPanel>();
    f.Add("m_GuideTips", &MyGuideTipsPanel::m_GuideTips);
    f.Add("m_Root", &MyGuideTipsPanel::m_Root);
    f.Add("m_ContinueBtn", &MyGuideTipsPanel::m_ContinueBtn);
    f.Add("m_GuideManImg", &MyGuideTipsPanel::m_GuideManImg);
    f.Add("m_GuideTextBgImg", &MyGuideTipsPanel::m_GuideTextBgImg);
    f.Add("m_NextImg", &MyGuideTipsPanel::m_NextImg);
}

void MyGuideTipsPanel::OnUIInit() {
    Ostrel::AbstractPanel::OnUIInit();
    // The listener captures this panel, so BeforDestroy removes it before the panel goes away.
    if (Engine::Button* button = m_ContinueBtn.Get()) button->onClick().AddListener([this] { TapContinue(); });
}

void MyGuideTipsPanel::BeforDestroy() {
    Ostrel::AbstractPanel::BeforDestroy();
    if (Engine::Button* button = m_ContinueBtn.Get()) button->onClick().RemoveAllListeners();
}

void MyGuideTipsPanel::OnPanelOpen(const Ostrel::Args& args) {
    Ostrel::AbstractPanel::OnPanelOpen(args);
    const auto* texts = Ostrel::ArgAs<std::vector<std::string>>(args, 0);
    // Returning here leaves the stored texts, index and callback untouched and starts no
    // animation.
    if (texts == nullptr) {
        // Nothing to show: the opener passed no list of texts.
        Ostrel::Log::e("MyGuideTipsPanel needs a list of texts as its first argument");
        return;
    }
    m_StringArray = *texts;
    if (const auto* run = Ostrel::ArgAs<Ostrel::Run<>>(args, 1)) {
        // The action is copied into the callback because it runs long after the argument list was
        // passed in. The lambda is mutable so that its own copy can be invoked.
        Ostrel::Run<> action = *run;
        m_EndCallBack = [action]() mutable { action(); };
    } else if (const auto* fn = Ostrel::ArgAs<std::function<void()>>(args, 1)) {
        m_EndCallBack = *fn;
    }
    if (const auto* offset = Ostrel::ArgAs<Engine::Vector3>(args, 2)) {
        m_Offset = *offset;
        if (Engine::Transform* root = m_Root.Get()) root->localPosition(m_Offset);
    }
    m_TextIndex = 0;
    if (Engine::Transform* next = m_NextImg.Get()) next->sceneObject()->SetActive(false);
    ShowGuideImgByAnimate();
}

void MyGuideTipsPanel::ShowGuideImgByAnimate() {
    Engine::Image* man = m_GuideManImg.Get();
    Engine::Image* bg = m_GuideTextBgImg.Get();
    for (Engine::Image* img : {man, bg})
        if (img) img->color(Engine::Color(1, 1, 1, 0));
    if (Engine::Text* text = m_GuideTips.Get()) text->text("");
    // A sequence from an earlier opening is killed first, otherwise its callback could start
    // typing in the middle of the new fade.
    m_ShowAnimeSequence.Kill();
    m_ShowAnimeSequence = Engine::TweenManager::Main().NewSequence();
    if (man) m_ShowAnimeSequence.Append(Engine::Tweens::Fade(man, 1.0f, 0.2f));
    // With both images present the first text starts after 0.2 + 0.3 + 0.2 = 0.7 s; a missing
    // image just drops its 0.2 s.
    m_ShowAnimeSequence.AppendInterval(0.3f);
    if (bg) m_ShowAnimeSequence.Append(Engine::Tweens::Fade(bg, 1.0f, 0.2f));
    // The list is read when the fades end, not when the sequence is built. An empty list types an
    // empty string, which still leads to the continue step, so the panel can be closed.
    m_ShowAnimeSequence.AppendCallback(
        [this] { DoTypeWritingText(m_StringArray.empty() ? std::string() : m_StringArray.front()); });
    Engine::Tweens::Bind(m_ShowAnimeSequence, this);
}

// Resets the typing state before starting the new tween. The old typing tween and continue delay
// are killed so that neither can finish into the new text and show the next arrow too early.
void MyGuideTipsPanel::DoTypeWritingText(const std::string& text) {
    if (Engine::Text* label = m_GuideTips.Get()) label->text("");
    m_IsTypewriting = true;
    m_IsEndTypeWriting = false;
    m_TextTween.Kill();
    m_ContinueDelay.Kill();
    if (Engine::Transform* next = m_NextImg.Get()) next->sceneObject()->SetActive(false);
    m_TextTween = Ostrel::TweenHelper::DoText(m_GuideTips.Get(), text, kCharSeconds);
    // An empty text (or no label) types nothing: it counts as typed at once,
    // otherwise the panel would wait for ever.
    if (!m_TextTween.IsActive()) {
        OnTyped();
        return;
    }
    m_TextTween.SetEase(Engine::Ease::Linear).OnComplete([this] { OnTyped(); });
}

void MyGuideTipsPanel::OnTyped() {
    m_IsTypewriting = false;
    m_IsEndTypeWriting = true;
    m_ContinueDelay = Ostrel::TweenHelper::DoDelay(kContinueDelay);
    // SetUpdate(true) keeps the delay running on real time, so a changed or stopped time scale
    // does not hold up the continue button.
    m_ContinueDelay.SetUpdate(true).OnComplete([this] {
        m_IsCanContinueNext = true;
        Engine::Transform* next = m_NextImg.Get();
        if (next == nullptr) return;
        next->sceneObject()->SetActive(true);
        // The endless back-and-forth move is started only once. Starting it again for a later text
        // would take the arrow's shifted position as the new base and let it drift by up to 0.1
        // each time.
        if (!m_NextTween.IsActive())
            m_NextTween = Engine::Tweens::Move(next, next->position() + Engine::Vector3(0.1f, 0, 0), 0.5f)
                              .SetLoops(-1, Engine::LoopType::Yoyo);
    });
    Engine::Tweens::Bind(m_ContinueDelay, this);
}

void MyGuideTipsPanel::TapContinue() {
    // Both flags are needed: the first drops as soon as a new text starts, the second rises only
    // 0.5 s after a text is typed. Taps in between are ignored.
    if (!m_IsEndTypeWriting || !m_IsCanContinueNext) return;
    ToNextStep();
    m_IsCanContinueNext = false;
}

void MyGuideTipsPanel::ToNextStep() {
    // With three texts the index goes 0, 1, 2 and the next call ends the panel, since 2 >= 2. The
    // cast to int matters for an empty list: 0 >= -1 ends at once, while an unsigned size minus 1
    // would wrap to a huge number.
    if (m_TextIndex >= static_cast<int>(m_StringArray.size()) - 1) {
        OnEndBtnClick();
        return;
    }
    ++m_TextIndex;
    DoTypeWritingText(m_StringArray[static_cast<std::size_t>(m_TextIndex)]);
}

void MyGuideTipsPanel::OnEndBtnClick() {
    // The callback is copied before closing, because closing may destroy the panel and its members
    // with it. Running it last also lets the action open another panel after this one has closed.
    std::function<void()> end = m_EndCallBack;
    CloseSelfPanel();
    if (end) end();
}

void MyGuideTipsPanel::CompleteTextImmediately() {
    // Once the current text has been typed there is nothing to complete, so the call returns
    // without touching the images.
    if (!m_IsTypewriting) return;
    m_TextTween.Complete();
    for (Engine::Image* img : {m_GuideManImg.Get(), m_GuideTextBgImg.Get()})
        if (img) img->color(Engine::Color(1, 1, 1, 1));
    m_IsTypewriting = false;
}

} // namespace Corbell::Game

ENGINE_REGISTER_CLASS(Corbell::Game::MyGuideTipsPanel, Ostrel::AbstractPanel)
ENGINE_REGISTER_FIELDS(Corbell::Game::MyGuideTipsPanel)
