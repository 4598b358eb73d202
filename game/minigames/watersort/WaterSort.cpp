/*
 * Plays a colour-sorting puzzle in which one tap lifts a bottle and a second pours its top colour
 * run into another. WaterSortMgr finds the tapped bottle, keeps the lifted one in
 * m_CurrentClickBottle and starts ReduceWater; the source tilts, calls AddWater on the target and
 * calls back for the win check. A bottle's real content is CurrentCount and that many leading
 * entries of m_BottleWaterColor, with units counted from 1 at the bottom; the material only
 * pictures it. isCanControl locks both bottles during a pour, so other pairs can pour meanwhile,
 * and isDoen marks a finished bottle.
 */
#include "game/minigames/watersort/WaterSort.h"

#include <fmt/format.h>

#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "game/core/base/EventID.h"
#include "game/minigames/SmallGameWords.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/input/Input.h"
#include "platform/physics2d/Shape2D.h"
#include "platform/physics2d/Space2D.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Screen.h"

namespace Corbell::Game {

// ---- fields ----

void RotateAngle::DeclareFields(Engine::FieldList<RotateAngle>& f) {
    // Entry n - 1 belongs to unit n: a pour starts at the fromAngle of its top unit and ends at
    // the toAngle of its lowest one.
    f.Add("fromAngle", &RotateAngle::fromAngle).Add("toAngle", &RotateAngle::toAngle);
}

// m_Mat, m_Valid and isDoen are left out, so a copy gets its own material and its own check in
// Init and doesn't share its source's water levels.
WaterBottle::WaterBottle(const WaterBottle& o)
    : Engine::Component(o), m_WaterChildSpriteRender(o.m_WaterChildSpriteRender), m_WaterBottle(o.m_WaterBottle),
      waterRectangle(o.waterRectangle), shader(o.shader), m_BottleCap(o.m_BottleCap), m_WinEffect(o.m_WinEffect),
      guideName(o.guideName), m_WaterStartingHeight(o.m_WaterStartingHeight), CurrentCount(o.CurrentCount),
      m_WaterMaxCount(o.m_WaterMaxCount), RotateAngleList(o.RotateAngleList), m_BottleWaterColor(o.m_BottleWaterColor),
      ReduceWaterSpeed(o.ReduceWaterSpeed), AddWaterTime(o.AddWaterTime), m_PerWaterBoxHeight(o.m_PerWaterBoxHeight),
      m_OtherBottleReduceWaterOffsetHeight(o.m_OtherBottleReduceWaterOffsetHeight), ColorList(o.ColorList),
      m_WaterHeightName(o.m_WaterHeightName), m_WaveHeightName(o.m_WaveHeightName),
      m_WaterColorName(o.m_WaterColorName), m_WaveColorIndexName(o.m_WaveColorIndexName) {}

void WaterBottle::DeclareFields(Engine::FieldList<WaterBottle>& f) {
    f.Add("m_WaterChildSpriteRender", &WaterBottle::m_WaterChildSpriteRender)
        .Add("m_WaterBottle", &WaterBottle::m_WaterBottle)
        .Add("waterRectangle", &WaterBottle::waterRectangle)
        .Add("shader", &WaterBottle::shader)
        .Add("m_BottleCap", &WaterBottle::m_BottleCap)
        .Add("m_WinEffect", &WaterBottle::m_WinEffect)
        .Add("guideName", &WaterBottle::guideName)
        .Add("m_WaterStartingHeight", &WaterBottle::m_WaterStartingHeight)
        .Add("CurrentCount", &WaterBottle::CurrentCount)
        .Add("m_WaterMaxCount", &WaterBottle::m_WaterMaxCount)
        .Add("RotateAngleList", &WaterBottle::RotateAngleList)
        .Add("m_BottleWaterColor", &WaterBottle::m_BottleWaterColor)
        .Add("ReduceWaterSpeed", &WaterBottle::ReduceWaterSpeed)
        .Add("AddWaterTime", &WaterBottle::AddWaterTime)
        .Add("m_PerWaterBoxHeight", &WaterBottle::m_PerWaterBoxHeight)
        .Add("m_OtherBottleReduceWaterOffsetHeight", &WaterBottle::m_OtherBottleReduceWaterOffsetHeight)
        .Add("ColorList", &WaterBottle::ColorList)
        .Add("m_WaterHeightName", &WaterBottle::m_WaterHeightName)
        .Add("m_WaveHeightName", &WaterBottle::m_WaveHeightName)
        .Add("m_WaterColorName", &WaterBottle::m_WaterColorName)
        .Add("m_WaveColorIndexName", &WaterBottle::m_WaveColorIndexName);
}

// ---- the bottle ----

std::string WaterBottle::HeightName(int n) const { return fmt::format(fmt::runtime(m_WaterHeightName), n); }
std::string WaterBottle::ColorName(int n) const { return fmt::format(fmt::runtime(m_WaterColorName), n); }

void WaterBottle::SetHeight(int n, float h) {
    if (m_Mat) m_Mat->SetFloat(HeightName(n), h);
}
float WaterBottle::Height(int n) const { return m_Mat ? m_Mat->GetFloat(HeightName(n)) : -1.0f; }

void WaterBottle::Start() {
    m_OriginPos = transform()->position();
    // Taps find the bottle over the whole of its picture, which may sit off
    // the bottle's own point (a bottle held by its mouth tilts about it).
    if (auto* box = GetComponent<Engine::BoxShape2D>(); box != nullptr && PictureSize().y > 0) {
        box->size(PictureSize());
        if (m_WaterBottle) {
            const Engine::Vector3 d = m_WaterBottle->transform()->position() - transform()->position();
            box->offset({d.x, d.y});
        }
    }
    Init();
}

void WaterBottle::Init() {
    const std::size_t need = static_cast<std::size_t>(std::max(0, m_WaterMaxCount));
    // Both lists must cover the full capacity, not just the units filled now, because AddWater
    // writes ids above CurrentCount and a fuller bottle pours by higher entries. With capacity 4
    // and 2 units, a list of 3 colour ids is refused.
    m_Valid = RotateAngleList.size() >= need && m_BottleWaterColor.size() >= need && CurrentCount >= 0 &&
              CurrentCount <= m_WaterMaxCount;
    if (!m_Valid) {
        // Reading past the lists would draw and pour garbage: the bottle stays out of play.
        Ostrel::Log::e(fmt::format("WaterBottle {}: capacity {} needs as many pour angles ({}) and colour ids ({}), "
                                   "and {} units must fit; taps on it are ignored",
                                   sceneObject()->name(), m_WaterMaxCount, RotateAngleList.size(),
                                   m_BottleWaterColor.size(), CurrentCount));
        isCanControl = false;
        return;
    }
    isCanControl = true;
    m_StartPosition = transform()->position();
    if (auto s = shader.Get()) {
        // One material per bottle keeps heights, colours and tilt apart. The branch without a
        // shader makes one as well, so m_Mat is set on every valid bottle after Init; ReduceWater
        // and AddWater rely on that and test only m_Valid.
        m_Mat = std::make_shared<Engine::Material>(s);
        if (Engine::SpriteRenderer* r = m_WaterChildSpriteRender.Get()) r->sharedMaterial(m_Mat);
    } else {
        m_Mat = std::make_shared<Engine::Material>(nullptr);
    }
    if (Engine::Transform* cap = m_BottleCap.Get()) cap->sceneObject()->SetActive(false);
    if (Engine::Transform* stream = waterRectangle.Get()) stream->localScale({0, 0, 0});
    UpdateWaterColor();
    InitWaterHeight();
}

void WaterBottle::Update() {
    if (!m_Mat) return;
    const float angle = transform()->eulerAngles().z;
    // Hands the shader the tilt turned the other way, in radians: 30 degrees becomes 330, about
    // 5.76. It is sent each frame because the tweens turn the bottle without telling the material.
    m_Mat->SetFloat("_RotRad", (360.0f - angle) * 0.017453292f);
    const Engine::Vector3 p = m_WaterBottle ? m_WaterBottle->transform()->position() : transform()->position();
    m_Mat->SetVector("_CenterPos", {p.x, p.y, p.z, 1});
}

void WaterBottle::UpdateWaterColor() {
    if (!m_Mat) return;
    for (int n = 1; n <= CurrentCount; ++n) m_Mat->SetColor(ColorName(n), GetColorByID(m_BottleWaterColor[n - 1]));
}

Engine::Color WaterBottle::GetColorByID(int id) const {
    if (ColorList.empty()) return Engine::Color::white();
    return id >= 0 && id < static_cast<int>(ColorList.size()) ? ColorList[static_cast<std::size_t>(id)] : ColorList.front();
}

// A unit stores the level of its upper edge, so levels add up from the starting height. With start
// 0.1, step 0.2, 2 units and capacity 4 the heights are 0.3, 0.5, -1 and -1, where -1 stands for a
// unit that isn't there.
void WaterBottle::InitWaterHeight() {
    for (int n = 1; n <= CurrentCount; ++n) SetHeight(n, m_WaterStartingHeight + m_PerWaterBoxHeight * static_cast<float>(n));
    for (int n = CurrentCount + 1; n <= m_WaterMaxCount; ++n) SetHeight(n, -1);
}

// Counts down from the top unit while the colour stays the same: ids {1, 2, 2, 5} with
// CurrentCount 3 give colour 2 and count 2. The 5 lies above the water and is ignored; pouring out
// lowers CurrentCount without wiping ids, so such leftovers are normal.
std::optional<WaterBottleData> WaterBottle::GetBottleTopColorAndCount() const {
    if (CurrentCount <= 0 || static_cast<int>(m_BottleWaterColor.size()) < CurrentCount) return std::nullopt;
    WaterBottleData d;
    d.WaterColor = m_BottleWaterColor[static_cast<std::size_t>(CurrentCount - 1)];
    for (int i = CurrentCount - 1; i >= 0 && m_BottleWaterColor[static_cast<std::size_t>(i)] == d.WaterColor; --i)
        ++d.WaterCount;
    return d;
}

// A run goes over whole or not at all: with capacity 4, a bottle holding 3 refuses a run of 2 even
// in its own colour. An empty bottle takes any colour if the run fits, and an empty source has no
// run to give.
bool WaterBottle::IsCanAddWater(const WaterBottle& source) const {
    const auto run = source.GetBottleTopColorAndCount();
    if (!run) return false;
    if (CurrentCount + run->WaterCount > m_WaterMaxCount) return false;
    if (CurrentCount <= 0) return true;
    return m_BottleWaterColor[static_cast<std::size_t>(CurrentCount - 1)] == run->WaterColor;
}

// Empty counts as sorted, which lets CheckIsWin pass over emptied bottles. A part-filled one
// doesn't: 3 equal units in a capacity of 4 still wait for the fourth.
bool WaterBottle::IsBottleFullAndColorAllSame() const {
    if (CurrentCount <= 0) return true;
    if (CurrentCount != m_WaterMaxCount || static_cast<int>(m_BottleWaterColor.size()) < CurrentCount) return false;
    for (int i = 0; i < CurrentCount; ++i)
        if (m_BottleWaterColor[static_cast<std::size_t>(i)] != m_BottleWaterColor[0]) return false;
    return true;
}

void WaterBottle::IsChecked(bool lifted) {
    Engine::Transform* t = transform();
    // A running move is stopped first, and the goal is reckoned from m_StartPosition.y, not from
    // where the bottle is now, so quick taps can't add up to a bottle hanging too high.
    Engine::Tweens::Kill(t);
    if (lifted) {
        Engine::Handle<WaterBottle> me(this);
        Engine::Tweens::MoveAxis(t, Engine::Axis::Y, m_StartPosition.y + 1.0f, 0.2f)
            .SetEase(Engine::Ease::OutBack)
            .OnComplete([me] {
                if (me) me->GuideTrigger();
            });
    } else {
        Engine::Tweens::MoveAxis(t, Engine::Axis::Y, m_StartPosition.y, 0.2f).SetEase(Engine::Ease::OutBack);
    }
}

void WaterBottle::ShakePosition() {
    Engine::Tweens::Kill(transform());
    transform()->position(m_StartPosition);
    Engine::Tweens::ShakePosition(transform(), 0.5f, 0.3f, 30, 90.0f, false);
}

void WaterBottle::GuideTrigger() {
    if (!guideName.empty()) Ostrel::EventSystem::S().Send(EventID::NextHandGuide, {guideName});
}

Engine::Vector2 WaterBottle::PictureSize() const {
    const Engine::SpriteRenderer* r = m_WaterBottle.Get();
    if (r == nullptr || !r->sprite()) return {0, 0};
    const auto& s = r->sprite();
    const float ppu = s->pixelsPerUnit() > 0 ? s->pixelsPerUnit() : 100.0f;
    const Engine::Vector3 scale = r->transform()->lossyScale();
    return {s->rect().width / ppu * scale.x, s->rect().height / ppu * scale.y};
}

// The pour point lies above the picture's centre by half its height plus the offset: centre y 1,
// height 4 and offset 0.5 give 3.5. The height takes no account of tilt, so this fits an upright
// target.
Engine::Vector2 WaterBottle::GetBottleTopPos() const {
    const Engine::Vector3 p = m_WaterBottle ? m_WaterBottle->transform()->position() : transform()->position();
    return {p.x, p.y + m_OtherBottleReduceWaterOffsetHeight + PictureSize().y * 0.5f};
}

// Pours in steps: 0.5 s of moving and tilting, then the target's fill together with the falling
// surface here, then 0.5 s back. The caller must have checked IsCanAddWater, as OnTapBottle does,
// because the answer of AddWater isn't looked at.
void WaterBottle::ReduceWater(WaterBottle* target, Callback callback) {
    isCanControl = false;
    if (target != nullptr) target->isCanControl = false;
    const auto run = GetBottleTopColorAndCount();
    if (!run || target == nullptr || !m_Valid) return;
    const int top = CurrentCount;
    // With 3 units whose top 2 match, top is 3 and lowest is 2: the pour tilts from the fromAngle
    // at index 2 to the toAngle at index 1, one sweep for the whole run.
    const int lowest = CurrentCount - run->WaterCount + 1;
    const float fromAngle = RotateAngleList[static_cast<std::size_t>(top - 1)].fromAngle;
    const float toAngle = RotateAngleList[static_cast<std::size_t>(lowest - 1)].toAngle;
    Engine::Transform* t = transform();
    Engine::Tweens::Kill(t);
    const Engine::Vector2 dest = target->GetBottleTopPos();
    Engine::Tweens::Move(t, {dest.x, dest.y, t->position().z}, 0.5f);
    Engine::Handle<WaterBottle> me(this);
    Engine::Handle<WaterBottle> to(target);
    const int count = run->WaterCount, color = run->WaterColor;
    Engine::Tweens::Rotate(t, {0, 0, fromAngle}, 0.5f)
        .SetEase(Engine::Ease::Linear)
        .OnComplete([me, to, top, lowest, toAngle, count, color, callback] {
            if (!me) return;
            WaterBottle& s = *me;
            // The target gets no callback, since the win check hangs on the source alone. AddWater
            // raises the target's CurrentCount at once, while the source's falls later, when the
            // wave ends.
            if (to) to->AddWater(count, color, nullptr);
            s.m_Mat->SetFloat(s.m_WaveColorIndexName, static_cast<float>(s.CurrentCount));
            s.m_Mat->SetFloat(s.m_WaveHeightName, 0.1f);
            Engine::Transform* tr = s.transform();
            Engine::Tweens::Rotate(tr, {0, 0, toAngle}, s.ReduceWaterSpeed, Engine::RotateMode::FastBeyond360)
                .SetEase(Engine::Ease::Linear);
            // The top unit stands for the whole run: the run's other units are hidden and its
            // level sinks to that of the unit below the run, or to the starting height if none is
            // left. With top 3 and lowest 2, unit 2 goes to -1 and unit 3 sinks to the level of
            // unit 1.
            const float end = lowest > 1 ? s.Height(lowest - 1) : s.m_WaterStartingHeight;
            for (int n = lowest; n < top; ++n) s.SetHeight(n, -1);
            auto& tweens = Engine::TweenManager::Main();
            Engine::Tween surface = tweens.To<float>([me, top] { return me ? me->Height(top) : 0.0f; },
                                                     [me, top](float h) {
                                                         if (me) me->SetHeight(top, h);
                                                     },
                                                     end, s.ReduceWaterSpeed);
            surface.SetEase(Engine::Ease::Linear).OnComplete([me, top, callback] {
                if (!me) return;
                me->SetHeight(top, -1);
                Engine::Transform* back = me->transform();
                Engine::Tweens::Rotate(back, {0, 0, 0}, 0.5f, Engine::RotateMode::FastBeyond360);
                Engine::Tweens::Move(back, me->m_OriginPos, 0.5f);
                // CurrentCount is already down by now, since the wave ends at 0.8 of
                // ReduceWaterSpeed, used here as a duration, and the surface at the full time.
                // Otherwise CheckIsWin would still see the poured units in this bottle.
                if (callback) callback();
                me->isCanControl = true;
            });
            Engine::Tweens::Bind(surface, &s);
            Engine::Tween waveTween = tweens.To<float>([me] { return me ? me->m_Mat->GetFloat(me->m_WaveHeightName) : 0.0f; },
                                                       [me](float v) {
                                                           if (me) me->m_Mat->SetFloat(me->m_WaveHeightName, v);
                                                       },
                                                       0.0f, 0.8f * s.ReduceWaterSpeed);
            waveTween.SetEase(Engine::Ease::Linear).OnComplete([me, count] {
                if (!me) return;
                me->m_Mat->SetFloat(me->m_WaveHeightName, 0);
                me->CurrentCount -= count;
            });
            Engine::Tweens::Bind(waveTween, &s);
        });
}

// Count and colours change before anything moves, so a rule check during the fill sees the final
// state. False means that the water is unchanged.
bool WaterBottle::AddWater(int addCount, int colorID, Callback callback) {
    isCanControl = false;
    if (!m_Valid || CurrentCount + addCount > m_WaterMaxCount) return false;
    for (int n = CurrentCount + 1; n <= CurrentCount + addCount; ++n) m_BottleWaterColor[static_cast<std::size_t>(n - 1)] = colorID;
    CurrentCount += addCount;
    UpdateWaterColor();
    m_Mat->SetFloat(m_WaveColorIndexName, static_cast<float>(CurrentCount));
    const int top = CurrentCount;
    auto& tweens = Engine::TweenManager::Main();
    Engine::Handle<WaterBottle> me(this);
    // Only the new top unit is animated, from the old surface to the new one. When 2 units join 1,
    // unit 3 rises from level 1 to level 3 and fills the place of unit 2, which has the same
    // colour.
    SetHeight(top, m_WaterStartingHeight + m_PerWaterBoxHeight * static_cast<float>(top - addCount));
    Engine::Tween surface =
        tweens.To<float>([me, top] { return me ? me->Height(top) : 0.0f; },
                         [me, top](float h) {
                             if (me) me->SetHeight(top, h);
                         },
                         m_WaterStartingHeight + m_PerWaterBoxHeight * static_cast<float>(top), AddWaterTime);
    surface.SetEase(Engine::Ease::Linear).OnComplete([me, top, addCount, callback] {
        if (!me) return;
        // The units left out of the animation get their own levels now; a later pour reads them
        // through Height to find where its surface has to stop.
        for (int n = top - addCount + 1; n <= top; ++n)
            me->SetHeight(n, me->m_WaterStartingHeight + me->m_PerWaterBoxHeight * static_cast<float>(n));
        if (me->IsBottleFullAndColorAllSame()) me->ShowWinEffect();
        if (callback) callback();
    });
    Engine::Tweens::Bind(surface, this);
    m_Mat->SetFloat(m_WaveHeightName, 0);
    Engine::Tween wave = tweens.To<float>([me] { return me ? me->m_Mat->GetFloat(me->m_WaveHeightName) : 0.0f; },
                                          [me](float v) {
                                              if (me) me->m_Mat->SetFloat(me->m_WaveHeightName, v);
                                          },
                                          0.1f, AddWaterTime);
    wave.SetEase(Engine::Ease::Linear).OnComplete([me] {
        if (!me) return;
        me->m_Mat->SetFloat(me->m_WaveHeightName, 0);
        // The wave lasts AddWaterTime like the surface, and its end gives the bottle back to the
        // player. A bottle completed by this fill stays closed through isDoen.
        me->isCanControl = true;
    });
    Engine::Tweens::Bind(wave, this);
    if (Engine::Transform* stream = waterRectangle.Get()) {
        // A column of the poured colour from the pour point down into the
        // bottle (the water drawn over it hides its foot), for the fill's time.
        const Engine::Vector2 size = PictureSize();
        const Engine::Vector3 glass = m_WaterBottle ? m_WaterBottle->transform()->position() : transform()->position();
        const float foot = glass.y - size.y * kStreamFoot;
        stream->position({glass.x, foot, stream->position().z});
        stream->localScale({kStreamWidth, GetBottleTopPos().y - foot, 1});
        if (auto* r = stream->sceneObject()->GetComponentInChildren<Engine::SpriteRenderer>())
            r->color(GetColorByID(colorID));
        Engine::Handle<Engine::Transform> st(stream);
        tweens.NewSequence()
            .Append(Engine::Tweens::ScaleAxis(stream, Engine::Axis::X, kStreamWidth * 0.6f, AddWaterTime))
            .AppendCallback([st] {
                if (st) st->localScale({0, 0, 0});
            });
    }
    GuideTrigger();
    return true;
}

void WaterBottle::ShowWinEffect() {
    // isDoen makes the cap and the effect come once, and OnTapBottle reads it to answer further
    // taps with a shake.
    if (isDoen) return;
    isDoen = true;
    if (Engine::Transform* cap = m_BottleCap.Get()) cap->sceneObject()->SetActive(true);
    if (Engine::SceneObject* fx = m_WinEffect.Get()) {
        if (Engine::SceneObject* made = Engine::Object::Instantiate(fx, transform())) {
            made->SetActive(true);
            made->transform()->localPosition({-PictureSize().x * 0.5f, 0, 0});
        }
    }
}

void WaterBottleSceneMgr::DeclareFields(Engine::FieldList<WaterBottleSceneMgr>& f) { f.Inherit<SmallGameMgrBase>(); }

// ---- the manager ----

void WaterSortMgr::DeclareFields(Engine::FieldList<WaterSortMgr>& f) {
    f.Add("m_MainCam", &WaterSortMgr::m_MainCam).Add("m_View", &WaterSortMgr::m_View);
}

void WaterSortMgr::Awake() {
    if (!m_MainCam) m_MainCam = Engine::Camera::main();
    Engine::Camera* cam = m_MainCam.Get();
    Engine::RawImage* view = m_View.Get();
    // Seen through the scene canvas, the bottles sit under the panel's bar like any scene.
    if (cam != nullptr && view != nullptr && !cam->targetTexture()) {
        // Made at the screen's size, so the pointer pixels that Update hands to ScreenToWorldPoint
        // are on the camera's own scale. A camera that already has a target keeps it.
        auto picture = std::make_shared<Engine::RenderTexture>(Engine::Screen::width(), Engine::Screen::height());
        cam->targetTexture(picture);
        view->texture(picture);
    }
}

void WaterSortMgr::Start() {
    if (!m_MainCam) m_MainCam = Engine::Camera::main();
    m_WaterBottles.clear();
    Engine::Transform* t = transform();
    // Looks at direct children only; a bottle nested deeper could be tapped but wouldn't count for
    // the win.
    for (int i = 0; i < t->childCount(); ++i)
        if (auto* b = t->GetChild(i)->sceneObject()->GetComponent<WaterBottle>()) m_WaterBottles.emplace_back(b);
}

void WaterSortMgr::Update() {
    if (!Engine::Input::GetMouseButtonDown(0)) return;
    Engine::Camera* cam = m_MainCam.Get();
    if (cam == nullptr) return;
    const Engine::Vector3 screen = Engine::Input::mousePosition();
    const Engine::Vector3 world = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    for (Engine::Shape2D* shape : Engine::Space2D::OverlapPointAll({world.x, world.y})) {
        if (auto* b = shape->sceneObject()->GetComponent<WaterBottle>()) {
            OnTapBottle(b);
            return;
        }
    }
}

void WaterSortMgr::OnTapBottle(WaterBottle* b) {
    if (b == nullptr || !b->isCanControl) return;
    WaterBottle* s = m_CurrentClickBottle.Get();
    if ((s == nullptr && b->IsEmpty()) || b->isDoen) {
        b->ShakePosition();
        return;
    }
    if (s == nullptr) {
        m_CurrentClickBottle = b;
        b->IsChecked(true);
        return;
    }
    if (b == s) {
        s->IsChecked(false);
    } else if (!s->IsEmpty() && b->IsCanAddWater(*s)) {
        Engine::Handle<WaterSortMgr> me(this);
        s->ReduceWater(b, [me] {
            if (me) me->CheckIsWin();
        });
    } else {
        b->ShakePosition();
        s->IsChecked(false);
    }
    // Cleared as soon as the pour starts, not when it ends, so the next pair can be picked
    // meanwhile; isCanControl keeps the two busy bottles out.
    m_CurrentClickBottle = {};
}

void WaterSortMgr::CheckIsWin() {
    // A fill still running on screen counts as done, because AddWater changes the numbers first.
    // Bottles that are gone are skipped.
    for (const auto& b : m_WaterBottles)
        if (b && !b->IsBottleFullAndColorAllSame()) return;
    // Pours ending together each ask; the panel hears the win once.
    if (m_Won) return;
    m_Won = true;
    Ostrel::Log::i("WaterSort: all bottles sorted");
    Ostrel::EventSystem::S().Send(EventID::OnPassSmallGame);
}

} // namespace Corbell::Game

// WaterSortMgr is a plain component and reports the win by event; of the three classes it is
// WaterBottleSceneMgr that builds on SmallGameMgrBase.
ENGINE_REGISTER_CLASS(Corbell::Game::WaterBottle, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::WaterBottle)
ENGINE_REGISTER_CLASS(Corbell::Game::WaterBottleSceneMgr, Corbell::Game::SmallGameMgrBase)
ENGINE_REGISTER_FIELDS(Corbell::Game::WaterBottleSceneMgr)
ENGINE_REGISTER_CLASS(Corbell::Game::WaterSortMgr, Engine::Component)
ENGINE_REGISTER_FIELDS(Corbell::Game::WaterSortMgr)

namespace {
[[maybe_unused]] const bool kWaterSortPuzzleWords =
    Corbell::Game::SmallGameWords::Register("WaterSortPuzzle", "SmallGame_WaterSortPuzzle_Won", "");
} // namespace
