// Sections: PopupMenu | CustomPopopMeau | PopupAction | PositionAdjuster |
// PopButton | MultiStepProgressBar
#include "framework/ui/effects/PopupMenu.h"

#include <algorithm>

#include "framework/ui/UIMgr.h"
#include "framework/ui/effects/CustomPopopMeau.h"
#include "framework/ui/effects/MultiStepProgressBar.h"
#include "framework/ui/effects/PopButton.h"
#include "framework/ui/effects/PopupAction.h"
#include "framework/ui/effects/PositionAdjuster.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Text.h"

namespace Ostrel {
namespace {

// A child without a RectTransform counts as having no size, so FanOut puts it on the same spot as
// the one before it.
Engine::Vector2 SizeOf(Engine::Transform* t) {
    if (auto* rt = t->sceneObject()->GetComponent<Engine::RectTransform>()) {
        Engine::Rect r = rt->rect();
        return {r.width, r.height};
    }
    return {};
}

// The text of the child named "Text".
Engine::Text* ChildText(Engine::Transform* t) {
    // Null is accepted because controllerButtonText passes it when there is no button.
    if (t == nullptr) return nullptr;
    Engine::Transform* child = t->Find("Text");
    return child != nullptr ? child->sceneObject()->GetComponent<Engine::Text>() : nullptr;
}

void RotateImage(Engine::Image* image, Engine::Vector3 angle, float duration) {
    if (image == nullptr) return;
    // A turn still under way is stopped first, so that it does not work against the new one when
    // the user clicks again quickly.
    Engine::Tweens::Kill(image->transform());
    Engine::Tweens::LocalRotate(image->transform(), angle, duration);
}

// Fans the last `count` children out along `dir`, the first `startOut`
// units out; answers the duration of the last move.
float FanOut(Engine::Transform* root, Engine::Vector3 dir, float speed, int count, float startOut) {
    // The point starts at startOut and moves on by a child's size before that child is placed.
    // Going up from 5 with two children 40 high, the targets are y = 45 and y = 85.
    Engine::Vector3 p(dir.x * startOut, dir.y * startOut, 0);
    float last = 0;
    const int children = root->childCount();
    // Runs from the last child to the first, so the last one ends up nearest the origin; k counts
    // the buttons placed so far.
    for (int i = children - 1, k = 0; i >= 0; --i, ++k) {
        Engine::Transform* child = root->GetChild(i);
        // Also stops a Gather that has not finished, whose completion would otherwise deactivate
        // the child being shown here.
        Engine::Tweens::Kill(child);
        if (k < count) {
            Engine::Vector2 size = SizeOf(child);
            p = p + Engine::Vector3(size.x * dir.x, size.y * dir.y, 0);
            // The time follows from the distance, so all children move at the same speed: 85 units
            // at 200 take 0.425 s. A speed of zero or less gives 0 instead of a division by zero.
            last = speed > 0 ? Engine::Vector3::Distance(child->localPosition(), p) / speed : 0;
            Engine::Tweens::LocalMove(child, p, last);
            child->sceneObject()->SetActive(true);
        } else {
            child->sceneObject()->SetActive(false);
        }
    }
    return last;
}

// Undoes FanOut over the same children in the same order, with the local origin as the target, so
// the length of the local position is the way to go. Buttons are deactivated on arrival, the other
// children at once. With no buttons the answer is 0.
float Gather(Engine::Transform* root, float speed, int count) {
    float last = 0;
    const int children = root->childCount();
    for (int i = children - 1, k = 0; i >= 0; --i, ++k) {
        Engine::Transform* child = root->GetChild(i);
        Engine::Tweens::Kill(child);
        if (k < count) {
            last = speed > 0 ? child->localPosition().magnitude() / speed : 0;
            // The child may be destroyed before its move ends, so the callback holds a handle it
            // can test and not a bare pointer.
            Engine::Handle<Engine::SceneObject> go(child->sceneObject());
            Engine::Tweens::LocalMove(child, Engine::Vector3(), last).OnComplete([go] {
                if (go) go->SetActive(false);
            });
        } else {
            child->sceneObject()->SetActive(false);
        }
    }
    return last;
}

} // namespace

// ---- PopupMenu ---------------------------------------------------------------------------

void PopupMenu::DeclareFields(Engine::FieldList<PopupMenu>& f) {
    // Here the button count is a declared field, so a menu can begin with some of its children
    // already in use.
    f.Add("m_Direction", &PopupMenu::m_Direction)
        .Add("m_ContextRoot", &PopupMenu::m_ContextRoot)
        .Add("m_AnimSpeed", &PopupMenu::m_AnimSpeed)
        .Add("m_ControllerButton", &PopupMenu::m_ControllerButton)
        .Add("m_DirImage", &PopupMenu::m_DirImage)
        .Add("m_ButtonCount", &PopupMenu::m_ButtonCount);
}


void PopupMenu::Awake() {
    if (m_ControllerButton) m_ControllerButton->onClick().AddListener(this, &PopupMenu::OnClickSelf);
    // Gathers at the start, so that the first click opens the menu and unused children are hidden
    // from the beginning.
    Pull();
}

void PopupMenu::OnClickSelf() {
    // Any state other than kPop opens, kNone included.
    if (m_CurrentState == eState::kPop) Pull();
    else Pop();
}

void PopupMenu::Pop(bool /*anim*/) {
    Engine::Transform* root = m_ContextRoot.Get();
    // Without a content root the state is left as it was, so currentState() does not report a move
    // that never took place.
    if (root == nullptr) return;
    m_CurrentState = eState::kPop;
    // FanOut starts the moves while the arguments are evaluated, and its answer makes the arrow's
    // half turn last as long as the last child's move.
    RotateDirImage({0, 0, 180}, FanOut(root, m_Direction, m_AnimSpeed, m_ButtonCount, 5));
}

// A repeated call is not skipped: it restarts the gathering from wherever the children are at that
// moment.
void PopupMenu::Pull(bool /*anim*/) {
    Engine::Transform* root = m_ContextRoot.Get();
    if (root == nullptr) return;
    m_CurrentState = eState::kPull;
    RotateDirImage({0, 0, 0}, Gather(root, m_AnimSpeed, m_ButtonCount));
}

// Creates nothing: the buttons must already exist as children, and this takes the next unused one,
// counting from the end. With five children and two in use the count becomes 3 and GetChild(2) is
// taken. Null means no child is free or there is no content root. The child is not shown here, so
// a menu that is already open needs another Pop.
Engine::Transform* PopupMenu::AddCustomSubButton(const Run<>& listener) {
    Engine::Transform* root = m_ContextRoot.Get();
    if (root == nullptr || m_ButtonCount >= root->childCount()) return nullptr;
    ++m_ButtonCount;
    Engine::Transform* child = root->GetChild(root->childCount() - m_ButtonCount);
    if (auto* button = child->sceneObject()->GetComponent<Engine::Button>()) {
        // Removes what an earlier use may have left on the button, so a click runs only the new
        // listener, or nothing if that is empty.
        button->onClick().RemoveAllListeners();
        // The listener is captured by value, because the reference may be gone by the time of the
        // click.
        if (listener) button->onClick().AddListener([listener] { listener(); });
    }
    return child;
}

// False means only that no child was free; a child without a text still counts as added.
bool PopupMenu::AddSubButton(const std::string& name, const Run<>& listener) {
    Engine::Transform* child = AddCustomSubButton(listener);
    if (child == nullptr) return false;
    if (Engine::Text* text = ChildText(child)) text->text(name);
    return true;
}

void PopupMenu::controllerButtonText(const std::string& text) {
    Engine::Button* button = m_ControllerButton.Get();
    if (Engine::Text* label = ChildText(button != nullptr ? button->transform() : nullptr)) label->text(text);
}

void PopupMenu::RotateDirImage(Engine::Vector3 angle, float duration) { RotateImage(m_DirImage.Get(), angle, duration); }

// ---- CustomPopopMeau ---------------------------------------------------------------------

void CustomPopopMeau::DeclareFields(Engine::FieldList<CustomPopopMeau>& f) {
    // m_ButtonCount is not declared here, because Awake takes it from the children.
    f.Add("m_Direction", &CustomPopopMeau::m_Direction)
        .Add("m_ContextRoot", &CustomPopopMeau::m_ContextRoot)
        .Add("m_AnimSpeed", &CustomPopopMeau::m_AnimSpeed)
        .Add("m_ControllerButton", &CustomPopopMeau::m_ControllerButton);
}


void CustomPopopMeau::Awake() {
    if (m_ControllerButton) m_ControllerButton->onClick().AddListener(this, &CustomPopopMeau::OnClickSelf);
    // Must come before Pull: with a count of 0 Gather would take every child for an unused one and
    // hide it at once.
    if (Engine::Transform* root = m_ContextRoot.Get()) m_ButtonCount = root->childCount();
    Pull();
}

void CustomPopopMeau::OnClickSelf() {
    if (m_CurrentState == eState::kPop) Pull();
    else Pop();
}

void CustomPopopMeau::Pop(bool /*anim*/) {
    Engine::Transform* root = m_ContextRoot.Get();
    if (root == nullptr) return;
    m_CurrentState = eState::kPop;
    // Begins 4 units out where PopupMenu uses 5. There is no arrow to turn, so the duration is not
    // needed.
    FanOut(root, m_Direction, m_AnimSpeed, m_ButtonCount, 4);
}

void CustomPopopMeau::Pull(bool /*anim*/) {
    Engine::Transform* root = m_ContextRoot.Get();
    if (root == nullptr) return;
    m_CurrentState = eState::kPull;
    Gather(root, m_AnimSpeed, m_ButtonCount);
}

// ---- PopupAction -------------------------------------------------------------------------

void PopupAction::PopItem::DeclareFields(Engine::FieldList<PopItem>& f) {
    f.Add("m_StartPos", &PopItem::m_StartPos)
        .Add("m_EndPos", &PopItem::m_EndPos)
        .Add("m_ContextRoot", &PopItem::m_ContextRoot)
        .Add("m_AnimSpeed", &PopItem::m_AnimSpeed)
        .Add("m_DirImage", &PopItem::m_DirImage);
}

namespace {
float MoveItem(Engine::Transform* t, Engine::Vector3 to, float speed, Engine::Image* image, Engine::Vector3 angle) {
    // Without a transform to move, the image is not turned either.
    if (t == nullptr) return 0;
    Engine::Tweens::Kill(t);
    // Measured from where the item is now, so turning back halfway takes half the time: over 300
    // units at speed 200 the full move takes 1.5 s, and one reversed at 150 takes 0.75 s.
    float duration = speed > 0 ? Engine::Vector3::Distance(t->localPosition(), to) / speed : 0;
    Engine::Tweens::LocalMove(t, to, duration);
    RotateImage(image, angle, duration);
    return duration;
}
} // namespace

float PopupAction::PopItem::Pull() {
    return MoveItem(m_ContextRoot.Get(), m_EndPos, m_AnimSpeed, m_DirImage.Get(), {0, 0, 0});
}

float PopupAction::PopItem::Pop() {
    return MoveItem(m_ContextRoot.Get(), m_StartPos, m_AnimSpeed, m_DirImage.Get(), {0, 0, 180});
}

void PopupAction::DeclareFields(Engine::FieldList<PopupAction>& f) {
    f.Add("m_PopItemArray", &PopupAction::m_PopItemArray).Add("m_ControlButton", &PopupAction::m_ControlButton);
}


void PopupAction::Awake() {
    if (m_ControlButton) m_ControlButton->onClick().AddListener(this, &PopupAction::OnClickControlButton);
    // Unlike the two menus this one starts popped, so the items move to their m_StartPos first.
    Pop();
}

void PopupAction::OnClickControlButton() {
    if (m_CurrentState == eState::kPop) Pull();
    else Pop();
}

void PopupAction::Pull(bool /*anim*/) {
    // A repeated Pull is dropped and does not restart moves that are under way. An empty list
    // leaves the state alone, so items added later can still take either direction.
    if (m_PopItemArray.empty() || m_CurrentState == eState::kPull) return;
    m_CurrentState = eState::kPull;
    for (PopItem& item : m_PopItemArray) item.Pull();
}

void PopupAction::Pop(bool /*anim*/) {
    if (m_PopItemArray.empty() || m_CurrentState == eState::kPop) return;
    m_CurrentState = eState::kPop;
    for (PopItem& item : m_PopItemArray) item.Pop();
}

// ---- PositionAdjuster --------------------------------------------------------------------

void PositionAdjuster::DeclareFields(Engine::FieldList<PositionAdjuster>& f) {
    f.Add("m_Root", &PositionAdjuster::m_Root)
        .Add("m_Offset", &PositionAdjuster::m_Offset)
        .Add("m_AnimTime", &PositionAdjuster::m_AnimTime)
        .Add("m_AnimEase", &PositionAdjuster::m_AnimEase)
        .Add("m_CenterVec", &PositionAdjuster::m_CenterVec);
}


void PositionAdjuster::Awake() {
    // Read once here, so a later change of this object's size does not alter the edges
    // AdjustPosition tests against.
    if (auto* rt = GetComponent<Engine::RectTransform>()) m_ParentRect = rt->rect();
}

// Puts the root at the pointer and picks the pivot so that it opens towards the inside. The order
// matters: first measure with full scale and the centre pivot, then set the final pivot and the
// position again, and only then start the animation.
void PositionAdjuster::AdjustPosition() {
    Engine::RectTransform* root = m_Root.Get();
    if (root == nullptr) return;
    Engine::Tweens::Kill(root->transform());
    // An opening stopped halfway leaves a smaller scale behind, so it is set back to full size.
    root->transform()->localScale({1, 1, 1});
    root->pivot(m_CenterVec);

    UIMgr* mgr = UIMgr::S();
    UIRoot* uiRoot = mgr != nullptr ? mgr->uiRoot() : nullptr;
    const Engine::Camera* camera = uiRoot != nullptr ? uiRoot->uiCamera() : nullptr;
    // Without a UI camera the pointer cannot be converted, and the root stays at its old place
    // with the centre pivot.
    if (camera == nullptr) return;
    const Engine::Vector3 pointer = Engine::Input::mousePosition();
    const Engine::Vector3 v = camera->ScreenToViewportPoint(pointer);
    const Engine::Vector3 w = camera->ScreenToWorldPoint(pointer);

    Engine::Transform* t = root->transform();
    // The world position is set first and read back as a local one, so that m_Offset counts in the
    // parent's units. The depth is then flattened to 0.
    t->position(w);
    Engine::Vector3 local = t->localPosition();
    const Engine::Vector3 l(local.x + m_Offset.x, local.y + m_Offset.y, 0);
    t->localPosition(l);

    // With the pointer in the right half the pivot goes to the right edge and the root extends to
    // the left; the upper half likewise makes it extend downwards.
    Engine::Vector2 pivot(v.x > 0.5f ? 1.0f : 0.0f, v.y > 0.5f ? 1.0f : 0.0f);
    const Engine::Vector2 o = root->offsetMin();
    const Engine::Rect size = root->rect();
    // With a centre pivot of 0.5 and anchors at the parent's pivot, this is the left edge the root
    // would have with pivot 1. For width 200 at l.x = 150, offsetMin.x is 50 and the test value
    // -50; if the parent begins at 0 that is outside, so the root opens to the right after all.
    if (o.x - size.width * 0.5f < m_ParentRect.xMin()) pivot.x = 0;
    if (o.y - size.height * 0.5f < m_ParentRect.yMin()) pivot.y = 0;
    root->pivot(pivot);
    // Set again so that the new pivot, and not the old one, lies on the chosen point.
    t->localPosition(l);

    if (m_AnimTime > 0) {
        // Shrunk only now that the measuring is done. The scale grows out of the pivot, so the
        // root seems to open from the pointer. Without an animation time it stands there in full
        // size at once.
        t->localScale({0, 0, 0});
        Engine::Tweens::Scale(t, 1.0f, m_AnimTime).SetEase(m_AnimEase);
    }
}

// ---- PopButton ---------------------------------------------------------------------------

void PopButton::DeclareFields(Engine::FieldList<PopButton>& f) {
    f.Add("m_ClickDownScale", &PopButton::m_ClickDownScale).Add("m_NormalScale", &PopButton::m_NormalScale);
}

void PopButton::OnPointerDown(Engine::PointerEventData& /*e*/) { transform()->localScale(m_ClickDownScale); }

void PopButton::OnPointerUp(Engine::PointerEventData& /*e*/) { transform()->localScale(m_NormalScale); }

// ---- MultiStepProgressBar ----------------------------------------------------------------

void MultiStepProgressBar::DeclareFields(Engine::FieldList<MultiStepProgressBar>& f) {
    f.Add("m_AutoBiild", &MultiStepProgressBar::m_AutoBiild)
        .Add("m_TargetImages", &MultiStepProgressBar::m_TargetImages)
        .Add("m_Progress", &MultiStepProgressBar::m_Progress)
        .Add("m_Precents", &MultiStepProgressBar::m_Precents);
}


void MultiStepProgressBar::progress(float value) {
    m_Progress = std::clamp(value, 0.0f, 1.0f);
    UpdateUI();
}

std::vector<Engine::Image*> MultiStepProgressBar::targetImages() const {
    std::vector<Engine::Image*> out;
    // An image that is gone leaves a null in its place, so the indexes still match precents().
    for (const auto& h : m_TargetImages) out.push_back(h.Get());
    return out;
}

void MultiStepProgressBar::targetImages(const std::vector<Engine::Image*>& images) {
    // Only the list is exchanged. The shares and the fill stay as they are until InitPrecentData
    // and UpdateUI are called.
    m_TargetImages.clear();
    for (Engine::Image* image : images) m_TargetImages.emplace_back(image);
}

void MultiStepProgressBar::InitPrecentData() {
    // Without the automatic mode the shares given from outside are kept.
    if (!m_AutoBiild) return;
    auto* own = GetComponent<Engine::RectTransform>();
    const float width = own != nullptr ? own->rect().width : 0;
    m_Precents.clear();
    for (const auto& h : m_TargetImages) {
        Engine::Image* image = h.Get();
        auto* rt = image != nullptr ? image->rectTransform() : nullptr;
        // A missing image gets a share of 0 and is not skipped, which keeps both lists in step. In
        // a bar 400 wide, images of 100 and 300 get 0.25 and 0.75.
        m_Precents.push_back(rt != nullptr && width > 0 ? rt->rect().width / width : 0.0f);
    }
}

void MultiStepProgressBar::UpdateUI() {
    // The lists can differ in length; images without a share are not touched.
    const size_t n = std::min(m_TargetImages.size(), m_Precents.size());
    float sum = 0;
    // sum is the progress at which the current segment begins. With shares 0.25 and 0.75 and a
    // progress of 0.4, the second gets (0.4 - 0.25) / 0.75 = 0.2. The quotient is not limited
    // here, so the first hands 1.6 to fillAmount.
    for (size_t i = 0; i < n; ++i) {
        const float share = m_Precents[i];
        if (Engine::Image* image = m_TargetImages[i].Get()) {
            // A share of nothing is full once the progress passed it.
            image->fillAmount(share > 0 ? (m_Progress - sum) / share : (m_Progress > sum ? 1.0f : 0.0f));
        }
        // Added even when the image is missing, so the segments after it still begin at the right
        // progress.
        sum += share;
    }
}

void MultiStepProgressBar::OnValidate() {
    UpdateUI();
    // Only an empty list is filled, so images chosen by hand are kept. Direct children with an
    // Image are taken in sibling order, which becomes the order of filling.
    if (m_AutoBiild && m_TargetImages.empty()) {
        for (int i = 0; i < transform()->childCount(); ++i) {
            if (auto* image = transform()->GetChild(i)->sceneObject()->GetComponent<Engine::Image>())
                m_TargetImages.emplace_back(image);
        }
        InitPrecentData();
    }
}

} // namespace Ostrel

// PopItem is not a component and has no line here; its fields belong to PopupAction's
// m_PopItemArray.
ENGINE_REGISTER_COMPONENT(Ostrel::PopupMenu)
ENGINE_REGISTER_FIELDS(Ostrel::PopupMenu)
ENGINE_REGISTER_COMPONENT(Ostrel::CustomPopopMeau)
ENGINE_REGISTER_FIELDS(Ostrel::CustomPopopMeau)
ENGINE_REGISTER_COMPONENT(Ostrel::PopupAction)
ENGINE_REGISTER_FIELDS(Ostrel::PopupAction)
ENGINE_REGISTER_COMPONENT(Ostrel::PositionAdjuster)
ENGINE_REGISTER_FIELDS(Ostrel::PositionAdjuster)
ENGINE_REGISTER_COMPONENT(Ostrel::PopButton)
ENGINE_REGISTER_FIELDS(Ostrel::PopButton)
ENGINE_REGISTER_COMPONENT(Ostrel::MultiStepProgressBar)
ENGINE_REGISTER_FIELDS(Ostrel::MultiStepProgressBar)
