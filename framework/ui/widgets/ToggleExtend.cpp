#include "framework/ui/widgets/ToggleExtend.h"

#include "framework/foundation/core/Run.h"
#include "framework/foundation/runtime/Timer.h"

namespace Ostrel {

// ---- ToggleExtend ----------------------------------------------------------------

void ToggleExtend::DeclareFields(Engine::FieldList<ToggleExtend>& f) {
    f.Add("m_Toggle", &ToggleExtend::m_Toggle)
        .Add("m_EnableStateRoot", &ToggleExtend::m_EnableStateRoot)
        .Add("m_DisableStateRoot", &ToggleExtend::m_DisableStateRoot);
}

void ToggleExtend::Awake() {
    if (!m_Toggle) m_Toggle = GetComponent<Engine::Toggle>();
    Engine::Toggle* toggle = m_Toggle.Get();
    if (!toggle) return;
    m_ListenerId = toggle->onValueChanged().AddListener([self = Engine::Handle<ToggleExtend>(this)](bool on) {
        if (ToggleExtend* p = self.Get()) p->Apply(on);
    });
    Apply(toggle->isOn());
}

void ToggleExtend::OnDestroy() {
    if (Engine::Toggle* toggle = m_Toggle.Get(); toggle && m_ListenerId) {
        toggle->onValueChanged().RemoveListener(m_ListenerId);
    }
    m_ListenerId = 0;
}

void ToggleExtend::Apply(bool on) {
    if (Engine::SceneObject* e = m_EnableStateRoot.Get()) e->SetActive(on);
    if (Engine::SceneObject* d = m_DisableStateRoot.Get()) d->SetActive(!on);
}

// ---- WaitItem --------------------------------------------------------------------

void WaitItem::DeclareFields(Engine::FieldList<WaitItem>& f) {
    f.Add("img", &WaitItem::img).Add("spriteList", &WaitItem::spriteList).Add("interval", &WaitItem::interval);
}

int WaitItem::Count() const {
    return static_cast<int>(sprites.empty() ? spriteList.size() : sprites.size());
}

std::shared_ptr<Engine::Sprite> WaitItem::SpriteAt(int i) const {
    if (!sprites.empty()) return sprites[static_cast<size_t>(i)];
    return spriteList[static_cast<size_t>(i)].Get();
}

void WaitItem::Awake() {
    if (!img) img = GetComponent<Engine::Image>();
    Engine::Image* image = img.Get();
    if (image && Count() > 0) image->sprite(SpriteAt(0));
}

void WaitItem::Update() {
    timer += Engine::Time::deltaTime();
    if (timer <= interval) return;
    timer = 0;
    // An empty list has nothing to cycle through (and nothing to divide by).
    int n = Count();
    if (n <= 0) return;
    index = (index + 1) % n;
    if (Engine::Image* image = img.Get()) image->sprite(SpriteAt(index));
}

// ---- AutoDisableBehaviour ----------------------------------------------------------

void AutoDisableBehaviour::DeclareFields(Engine::FieldList<AutoDisableBehaviour>& f) {
    f.Add("m_DelayTime", &AutoDisableBehaviour::m_DelayTime);
}

void AutoDisableBehaviour::OnEnable() {
    if (m_DelayTime <= 0) return;
    Timer* timer = Timer::S();
    if (!timer) return;
    if (m_TimeItemID != 0) timer->Cancel(m_TimeItemID);
    m_TimeItemID = timer->Post2Scale(Run<int>([self = Engine::Handle<AutoDisableBehaviour>(this)](int) {
                                         AutoDisableBehaviour* p = self.Get();
                                         if (!p) return;
                                         p->m_TimeItemID = 0;
                                         p->sceneObject()->SetActive(false);
                                     }),
                                     m_DelayTime);
}

void AutoDisableBehaviour::OnDisable() {
    if (m_TimeItemID == 0) return;
    if (Timer* timer = Timer::S()) timer->Cancel(m_TimeItemID);
    m_TimeItemID = 0;
}

// ---- ColorConfig -----------------------------------------------------------------

void ColorConfig::DeclareFields(Engine::FieldList<ColorConfig>& f) { f.Add("colors", &ColorConfig::colors); }

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::ToggleExtend)
ENGINE_REGISTER_FIELDS(Ostrel::ToggleExtend)
ENGINE_REGISTER_COMPONENT(Ostrel::WaitItem)
ENGINE_REGISTER_FIELDS(Ostrel::WaitItem)
ENGINE_REGISTER_COMPONENT(Ostrel::AutoDisableBehaviour)
ENGINE_REGISTER_FIELDS(Ostrel::AutoDisableBehaviour)
ENGINE_REGISTER_FIELDS(Ostrel::ColorConfig)
