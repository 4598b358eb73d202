/*
 * Builds and moves what the player sees and drags in the wood mode. A piece turns its shape grid
 * into blocks, follows the finger, looks straight behind itself for the ground and passes the hit
 * point with its shape to WoodenblockMatrixCtrl, which decides whether it fits and carries out the
 * highlights and the placing. Blocks and ground know each other only through the cell that is
 * their common parent: the ground looks there each frame for a resting block and stops drawing
 * under it, and a block that leaves tells the ground at once. Both blocks and pieces are created
 * first and need Init before use, since Init fills the handles and the shape.
 */
#include "game/woodblock/WoodBlockViews.h"

#include <algorithm>
#include <cmath>

#include "game/woodblock/WoodenblockMatrixCtrl.h"
#include "game/woodblock/fsm/TouchX.h"
#include "platform/assets/Material.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Sprite.h"
#include "platform/assets/Texture.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Random.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TransformTweens.h"
#include "platform/ui/Camera.h"

namespace Corbell::Game {

using Engine::Vector3;

// ---- pictures ----

namespace {

// Pixels per unit is the texture's width, so a 128 x 128 picture is 1 x 1 unit and a 128 x 64 one
// is 1 x 0.5. A picture that does not load gives null; a block with such a look never counts as
// covering its cell, so the ground stays drawn.
std::shared_ptr<Engine::Sprite> SpriteOf(const char* path) {
    auto texture = Engine::Resources::Default().Load<Engine::Texture2D>(path);
    if (!texture) return nullptr;
    // One picture is one world unit.
    return Engine::Sprite::Create(texture, Engine::Rect(0, 0, static_cast<float>(texture->width()),
                                                        static_cast<float>(texture->height())),
                                  Engine::Vector2(0.5f, 0.5f), static_cast<float>(texture->width()));
}

} // namespace

std::shared_ptr<Engine::Sprite> WoodArt::Block() { return SpriteOf("Texture/Wood/block"); }
std::shared_ptr<Engine::Sprite> WoodArt::BlockFlying() { return SpriteOf("Texture/Wood/block_fly"); }
std::shared_ptr<Engine::Sprite> WoodArt::Ground() { return SpriteOf("Texture/Wood/ground"); }
std::shared_ptr<Engine::Sprite> WoodArt::GroundLit() { return SpriteOf("Texture/Wood/ground_light"); }
std::shared_ptr<Engine::Sprite> WoodArt::Bomb() { return SpriteOf("Texture/Wood/bomb"); }
std::shared_ptr<Engine::Sprite> WoodArt::Blast() { return SpriteOf("Texture/Wood/blast"); }

std::shared_ptr<Engine::Material> WoodArt::NewBlockMaterial() {
    // The shader is built on the first call and shared; the material below is new on each call,
    // because brightness and grey are set per block.
    static std::shared_ptr<Engine::Shader> shader = [] {
        auto s = std::make_shared<Engine::Shader>("Wood/BlockBrightGrey", std::vector<Engine::ShaderProperty>{});
        s->program("brightness and grey");
        s->MapInput("brightness", "_liangdu");
        s->MapInput("grey", "_huidu");
        return s;
    }();
    auto material = std::make_shared<Engine::Material>(shader);
    // The neutral look: full brightness, no grey.
    material->SetFloat("_liangdu", 1.0f);
    material->SetFloat("_huidu", 0.0f);
    return material;
}

// ---- WoodenBlockBase ----

WoodenBlockBase* WoodenBlockBase::CreateBlock(Engine::Transform* parent) {
    Engine::SceneObject* go = Engine::SceneObject::Create("WoodBlock", parent);
    go->transform()->localPosition(Vector3(0, 0, 0));
    go->transform()->localScale(Vector3(1, 1, 1));
    // The order of these children matters: Init takes child 0 as the resting look and child 1 as
    // the flying look, so the shadow has to be created after both. Both looks are left active
    // here; Init hides the flying one.
    const char* names[2] = {"Look", "FlyLook"};
    for (int k = 0; k < 2; ++k) {
        Engine::SceneObject* look = Engine::SceneObject::Create(names[k], go->transform());
        auto* r = look->AddComponent<Engine::SpriteRenderer>();
        r->sprite(k == 0 ? WoodArt::Block() : WoodArt::BlockFlying());
        r->sharedMaterial(WoodArt::NewBlockMaterial());
        r->sortingOrder(2);
    }
    // The shadow: the block's square behind it, a little down and to the
    // right. The opaque block is drawn over it, so at rest only its two
    // strips beside the block are drawn (each reaching well under the block,
    // so the perspective never opens a gap); the whole square while the
    // block flies off turning.
    Engine::SceneObject* shadow = Engine::SceneObject::Create("Shadow", go->transform());
    shadow->transform()->localPosition(Vector3(0.08f, -0.08f, 0.05f));
    auto shadowPart = [](Engine::SceneObject* o) {
        auto* sr = o->AddComponent<Engine::SpriteRenderer>();
        sr->sprite(WoodArt::Block());
        sr->color(Engine::Color(0, 0, 0, 0.35f));
        sr->sortingOrder(1);
        return sr;
    };
    // The whole square starts off and the strips on. ShowWholeShadow keeps the two exclusive, as
    // drawing both would lay the 0.35 black twice over the strips.
    shadowPart(shadow)->enabled(false);
    struct Strip {
        const char* name;
        Vector3 centre, size;
    };
    // In the shadow's square [-0.5, 0.5]: x from 0.32 on, and below y = -0.32 left of that.
    for (const Strip& strip : {Strip{"Right", Vector3(0.41f, 0, 0), Vector3(0.18f, 1, 1)},
                               Strip{"Below", Vector3(-0.09f, -0.41f, 0), Vector3(0.82f, 0.18f, 1)}}) {
        // With the shadow shifted by 0.08, the block's edge lies at 0.42 in the shadow's square.
        // The right strip runs from 0.41 - 0.09 = 0.32 to 0.5, so 0.10 of it is under the block.
        // The lower strip spans x from -0.5 to 0.32 and ends where the right one begins, so the
        // see-through black never overlaps itself at the corner.
        Engine::SceneObject* o = Engine::SceneObject::Create(strip.name, shadow->transform());
        o->transform()->localPosition(strip.centre);
        o->transform()->localScale(strip.size);
        shadowPart(o);
    }
    auto* body = go->AddComponent<Engine::Rigidbody>();
    // Kinematic until DestroySelf, so that gravity and collisions do not move a block that lies in
    // a piece or on the board.
    body->isKinematic(true);
    go->AddComponent<Engine::BoxCollider>();
    return go->AddComponent<WoodenBlockBase>();
}

// Collects the handles that the other methods use, the looks by child index and the shadow by
// name. Each one may stay empty when the child is absent, which is why the methods test them
// first.
void WoodenBlockBase::Init() {
    Engine::SceneObject* go = sceneObject();
    m_Rigidbody = go->GetComponent<Engine::Rigidbody>();
    for (int k = 0; k < 2; ++k) {
        Engine::Transform* child = transform()->childCount() > k ? transform()->GetChild(k) : nullptr;
        m_Blocks[k] = child ? child->sceneObject() : nullptr;
        m_Renderer[k] = child ? child->sceneObject()->GetComponent<Engine::SpriteRenderer>() : nullptr;
        if (m_Renderer[k]) m_Renderer[k]->material(); // this block's own instance
    }
    if (Engine::Transform* shadow = transform()->Find("Shadow")) m_ShadowObj = shadow->sceneObject();
    if (m_Blocks[0]) m_Blocks[0]->SetActive(true);
    if (m_Blocks[1]) m_Blocks[1]->SetActive(false);
    isDestroyed = false;
}

// The strips are objects of their own with their own layer, so the whole tree under the shadow is
// walked with a stack. A negative layer number, for a name that is not found, becomes layer 0.
void WoodenBlockBase::SetShadowLayerIsOnUi(bool isOn) {
    if (!m_ShadowObj) return;
    const int layer = isOn ? Engine::Layers::NameToLayer("WoodenBlock") : Engine::Layers::kDefault;
    std::vector<Engine::Transform*> stack{m_ShadowObj->transform()};
    while (!stack.empty()) {
        Engine::Transform* t = stack.back();
        stack.pop_back();
        t->sceneObject()->layer(layer < 0 ? 0 : layer);
        for (int k = 0; k < t->childCount(); ++k) stack.push_back(t->GetChild(k));
    }
}

void WoodenBlockBase::HighLightSelf(bool isCan) {
    // Only a block that was never touched has the material's starting 1.0; switching the highlight
    // off leaves 1.2. Only the resting look is changed.
    if (m_Renderer[0]) m_Renderer[0]->material()->SetFloat("_liangdu", isCan ? 1.8f : 1.2f);
}

float WoodenBlockBase::Brightness() const {
    return m_Renderer[0] ? m_Renderer[0]->material()->GetFloat("_liangdu") : 1.0f;
}

// At most one fade runs: the old one is stopped first, or a greying and a clearing fade would pull
// m_DarkValue in opposite directions. The value is kept between calls, so a reversed fade goes on
// from where the last one stood. On an inactive object the fade is not started and the grey stays
// as it is.
void WoodenBlockBase::DarkSelf(bool isCan) {
    if (m_BeDarkRoutine) StopRoutine(m_BeDarkRoutine);
    m_BeDarkRoutine = {};
    if (!sceneObject()->activeInTree()) return;
    m_BeDarkRoutine = StartRoutine(BeDark(isCan));
}

Engine::Routine WoodenBlockBase::BeDark(bool isCan) {
    // A finished fade leaves the value just outside 0..1, where the loop below would not run at
    // all. It is put back inside first: after ending at 1.01 it restarts from 0.99.
    if (m_DarkValue < 0) m_DarkValue = 0.01f;
    if (m_DarkValue > 1) m_DarkValue = 0.99f;
    while (m_DarkValue >= 0 && m_DarkValue <= 1) {
        const float dt = Engine::Time::deltaTime();
        // The value moves by dt twice a frame, once before each look is written, so a full fade
        // from 0 to 1 takes about half a second. The clamp keeps the last step, which passes the
        // end, out of the shader.
        m_DarkValue += isCan ? dt : -dt;
        if (m_Renderer[0]) m_Renderer[0]->material()->SetFloat("_huidu", std::clamp(m_DarkValue, 0.0f, 1.0f));
        m_DarkValue += isCan ? dt : -dt;
        if (m_Renderer[1]) m_Renderer[1]->material()->SetFloat("_huidu", std::clamp(m_DarkValue, 0.0f, 1.0f));
        co_await Engine::NextFrame{};
    }
}

void WoodenBlockBase::DestroySelf() {
    HighLightSelf(false);
    if (m_Rigidbody) {
        // Must come before the forces, as a kinematic body does not react to them. VelocityChange
        // ignores mass, so the ranges are speeds: 10 to 15 units a second upwards, and 5 to 10
        // towards the viewer (-z).
        m_Rigidbody->isKinematic(false);
        m_Rigidbody->AddForce(Vector3(Engine::EngineRandom::Range(-5.0f, 5.0f), Engine::EngineRandom::Range(10.0f, 15.0f),
                                      Engine::EngineRandom::Range(-10.0f, -5.0f)),
                              Engine::ForceMode::VelocityChange);
        m_Rigidbody->AddTorque(Vector3(Engine::EngineRandom::Range(-15.0f, 15.0f),
                                       Engine::EngineRandom::Range(-15.0f, 15.0f),
                                       Engine::EngineRandom::Range(-15.0f, 15.0f)),
                               Engine::ForceMode::VelocityChange);
    }
    if (m_Blocks[0]) m_Blocks[0]->SetActive(false);
    if (m_Blocks[1]) m_Blocks[1]->SetActive(true);
    // From here on CoversItsCell is false and Update watches the height. Without it the ground's
    // next LateUpdate could take a block that has not moved yet for a resting one and hide the
    // ground again.
    isDestroyed = true;
    ShowWholeShadow(true);
    UncoverGround();
}

void WoodenBlockBase::ShowWholeShadow(bool whole) {
    Engine::SceneObject* shadow = m_ShadowObj.Get();
    if (!shadow) return;
    if (auto* r = shadow->GetComponent<Engine::SpriteRenderer>()) r->enabled(whole);
    for (int k = 0; k < shadow->transform()->childCount(); ++k)
        if (auto* r = shadow->transform()->GetChild(k)->sceneObject()->GetComponent<Engine::SpriteRenderer>())
            r->enabled(!whole);
}

// Every test errs towards drawing the ground: a block that is tweening, scaled, turned,
// see-through or without a picture does not cover. Code that puts a block on a cell therefore has
// to end at local position 0, no rotation and scale 1, or the ground below keeps being drawn.
bool WoodenBlockBase::CoversItsCell() const {
    if (isDestroyed || !isActiveAndEnabled()) return false;
    const Engine::SpriteRenderer* look = m_Renderer[0].Get();
    if (!look || !look->isActiveAndEnabled() || !look->sprite() || look->color().a < 1.0f) return false;
    const Engine::Transform* t = transform();
    return t->localPosition() == Vector3(0, 0, 0) && t->localRotation() == Engine::Quaternion::identity() &&
           t->localScale() == Vector3(1, 1, 1) && look->transform()->localPosition() == Vector3(0, 0, 0) &&
           look->transform()->localScale() == Vector3(1, 1, 1);
}

void WoodenBlockBase::UncoverGround() {
    // The parent may be null, when a piece has just detached the block, or the piece itself, which
    // has no ground among its children. OfCell gives null in both cases and nothing happens.
    if (WoodenBlockGround* ground = WoodenBlockGround::OfCell(transform()->parent())) ground->Uncover();
}

// Also reached when the block is destroyed or switched off without flying, so the cell does not
// show a hole until the ground's next LateUpdate.
void WoodenBlockBase::OnDisable() { UncoverGround(); }

bool WoodenBlockBase::IsFlying(const Engine::SceneObject* go) {
    const auto* block = go ? go->GetComponent<WoodenBlockBase>() : nullptr;
    return block && block->isDestroyed;
}

void WoodenBlockBase::Update() {
    // A flown block is gone once it has fallen out of view.
    if (isDestroyed && transform()->position().y < kOutOfViewY) Engine::Object::Destroy(sceneObject());
}

// ---- WoodenBlockGround ----

void WoodenBlockGround::Show() {
    // Works out the look from the three flags alone. Being lit wins over the hint: with both set
    // the tint is white, and when the light goes off the green returns because m_Fx was kept. The
    // setters call this only when a flag really changes, so until the first change the renderer
    // keeps the look it was given.
    auto* r = sceneObject()->GetComponentInChildren<Engine::SpriteRenderer>();
    if (!r) return;
    r->sprite(m_Lit || m_Fx ? WoodArt::GroundLit() : WoodArt::Ground());
    // The hint's marker: a green tint.
    r->color(m_Fx && !m_Lit ? Engine::Color(0.75f, 1.0f, 0.75f, 1) : Engine::Color::white());
    // Under a block at rest nothing of it shows: not drawn.
    r->enabled(m_Lit || m_Fx || !m_Covered);
}

WoodenBlockGround* WoodenBlockGround::OfCell(Engine::Transform* cell) {
    if (!cell) return nullptr;
    for (int k = 0; k < cell->childCount(); ++k)
        if (auto* g = cell->GetChild(k)->sceneObject()->GetComponent<WoodenBlockGround>()) return g;
    return nullptr;
}

// Only direct children of the cell are asked. The middle block of a waiting piece also has local
// position (0, 0, 0), but its parent is the piece, so it covers no cell.
bool WoodenBlockGround::CellIsCovered() const {
    const Engine::Transform* cell = transform()->parent();
    if (!cell) return false;
    for (int k = 0; k < cell->childCount(); ++k)
        if (const auto* b = cell->GetChild(k)->sceneObject()->GetComponent<WoodenBlockBase>(); b && b->CoversItsCell())
            return true;
    return false;
}

// Runs after the frame's Update calls, so a block moved in one of them is judged by its new place
// in the same frame.
void WoodenBlockGround::LateUpdate() {
    if (const bool covered = CellIsCovered(); covered != m_Covered) m_Covered = covered, Show();
}

void WoodenBlockGround::Uncover() {
    if (m_Covered) m_Covered = false, Show();
}

void WoodenBlockGround::OpenHightLightGround() {
    if (!m_Lit) m_Lit = true, Show();
}
void WoodenBlockGround::CloseHightLightGround() {
    if (m_Lit) m_Lit = false, Show();
}
void WoodenBlockGround::SetFX() {
    if (!m_Fx) m_Fx = true, Show();
}
void WoodenBlockGround::CloseFx() {
    if (m_Fx) m_Fx = false, Show();
}

// ---- WoodenBlockPuzzle ----

WoodenBlockPuzzle* WoodenBlockPuzzle::CreatePiece(Engine::Transform* parent) {
    Engine::SceneObject* go = Engine::SceneObject::Create("WoodPuzzle", parent);
    auto* box = go->AddComponent<Engine::BoxCollider>();
    // Covers the whole square of cells -2 to 2, also where the shape is empty, so that a small
    // piece is as easy to grab as a large one. At the home scale it is 5 * 0.35 = 1.75 units
    // across.
    box->size(Vector3(5, 5, 1));
    return go->AddComponent<WoodenBlockPuzzle>();
}

Engine::Transform* WoodenBlockPuzzle::Home() const { return m_Home ? m_Home->transform() : nullptr; }

void WoodenBlockPuzzle::SetHome(Engine::Transform* home) {
    m_Home = home ? home->sceneObject() : nullptr;
    if (home) transform()->SetParent(home, true);
}

// Leaves out blocks that are gone, so the result can be shorter than GetBlockcount(), which counts
// all handles.
std::vector<WoodenBlockBase*> WoodenBlockPuzzle::WoodenBlockBases() const {
    std::vector<WoodenBlockBase*> out;
    for (const auto& h : woodenBlockBases)
        if (h) out.push_back(h.Get());
    return out;
}

void WoodenBlockPuzzle::Init(const WoodenBlockPuzzleData& shape, Engine::Transform* home) {
    m_WoodenBlockPuzzleData = WoodenBlockPuzzleData();
    m_WoodenBlockPuzzleData.PuzzleData(shape.PuzzleData());
    m_Home = home ? home->sceneObject() : nullptr;
    if (home) transform()->SetParent(home, false);
    transform()->localPosition(Vector3(0, 0, 0));
    GenerateBlocks();
    transform()->localScale(Vector3(kHomeScale, kHomeScale, kHomeScale));
    // Kept last, as the shape that LoadOrginWoodenBlockPuzzleData returns to after turns or
    // mirroring.
    SaveOrginWoodenBlockPuzzleData();
}

// RotatePuzzle and MirrorPuzzle change only the data, so the blocks have to be generated again
// whenever the shape changes, as is done here.
void WoodenBlockPuzzle::LoadOrginWoodenBlockPuzzleData() {
    m_WoodenBlockPuzzleData = m_OrginWoodenBlockPuzzleData;
    GenerateBlocks();
    m_blockPopState = 0;
}

void WoodenBlockPuzzle::GenerateBlocks() {
    for (auto& h : woodenBlockBases)
        if (h) Engine::Object::DestroyImmediate(h->sceneObject());
    woodenBlockBases.clear();
    for (int i = 0; i < WoodenBlockPuzzleData::kSize; ++i)
        for (int j = 0; j < WoodenBlockPuzzleData::kSize; ++j) {
            if (!m_WoodenBlockPuzzleData.At(i, j)) continue;
            WoodenBlockBase* block = WoodenBlockBase::CreateBlock(transform());
            // The first index runs along x and the second along y: cell (0, 4) lies at (-2, 2) and
            // cell (2, 2) on the piece's origin.
            block->transform()->localPosition(Vector3(static_cast<float>(i - 2), static_cast<float>(j - 2), 0));
            block->Init();
            woodenBlockBases.emplace_back(block);
        }
}

void WoodenBlockPuzzle::MoveWithTouch(Vector3 screenPosition) {
    Vector3 target;
    if (!WoodDrag::FingerTarget(screenPosition, target)) return;
    const float dt = Engine::Time::deltaTime();
    // Shares of the remaining way, capped at 1 so that a long frame does not overshoot. At 60
    // frames a second the piece reaches the target at once (60 / 60 = 1), while its size closes a
    // quarter of the gap: from 0.35 to 0.35 + 0.65 * 0.25 = 0.5125.
    const float move = std::min(1.0f, 60 * dt);
    const float grow = std::min(1.0f, 15 * dt);
    transform()->position(Vector3::Lerp(transform()->position(), target, move));
    const float s = transform()->localScale().x;
    const float next = s + (1 - s) * grow;
    transform()->localScale(Vector3(next, next, next));
}

void WoodenBlockPuzzle::BackToHome() {
    // 20 local units a second, so 10 units take half a second. The old tweens are killed before
    // new ones start, as both would write the same transform. A piece already at home has no time
    // to tween over, so its place and scale are set directly.
    const float duration = transform()->localPosition().magnitude() / 20.0f;
    Engine::Tweens::Kill(transform());
    if (duration <= 0) {
        transform()->localPosition(Vector3(0, 0, 0));
        transform()->localScale(Vector3(kHomeScale, kHomeScale, kHomeScale));
        return;
    }
    Engine::Tweens::LocalMove(transform(), Vector3(0, 0, 0), duration).SetEase(Engine::Ease::OutQuad);
    Engine::Tweens::Scale(transform(), kHomeScale, duration).SetEase(Engine::Ease::OutQuad);
}

void WoodenBlockPuzzle::MoveTo(Vector3 position, float scale, bool isImmediately) {
    Engine::Tweens::Kill(transform());
    WoodDrag::MoveTo(transform(), position, scale, isImmediately);
}

// ---- WoodDrag ----

bool WoodDrag::FingerTarget(Vector3 screenPosition, Vector3& target) {
    // Without a main camera `target` is left untouched, so callers have to check the result.
    Engine::Camera* cam = Engine::Camera::main();
    if (!cam) return false;
    const Engine::Ray ray = cam->ScreenPointToRay(screenPosition);
    // The point on the ray at the board's plane distance.
    const float distance = ray.direction.z != 0 ? (-cam->transform()->position().z) / ray.direction.z : 0;
    // With the camera at z = -10 and a direction z of 0.5 the distance is 20, which brings the
    // point to z = 0. A ray parallel to the board has no such point and stays at its origin. The
    // target at z = -1.5 is in front of the board, so the ray of GroundBelow towards +z can meet
    // the ground from there.
    const Vector3 p = ray.GetPoint(distance);
    target = Vector3(p.x, p.y + 4, -1.5f);
    return true;
}

// Does not stop tweens already running on the transform; the caller does that first, as
// WoodenBlockPuzzle::MoveTo does.
void WoodDrag::MoveTo(Engine::Transform* t, Vector3 position, float scale, bool isImmediately) {
    if (isImmediately) {
        t->position(position);
        t->localScale(Vector3(scale, scale, scale));
        return;
    }
    const float moveTime = (t->position() - position).magnitude() / 20.0f;
    const float scaleTime = t->localPosition().magnitude() / 20.0f;
    Engine::Tweens::Move(t, position, moveTime).SetEase(Engine::Ease::OutQuad);
    Engine::Tweens::Scale(t, scale, scaleTime).SetEase(Engine::Ease::OutQuad);
}

bool WoodDrag::GroundBelow(Vector3 from, Vector3& point) {
    // The mask keeps the ray from hitting the dragged piece's own collider and its blocks. On a
    // miss `point` is left untouched.
    const int mask = Engine::Layers::GetMask({"WoodenGround"});
    auto hits = Engine::Physics::RaycastAll(from, Vector3(0, 0, 1), 100.0f, mask);
    if (hits.empty()) return false;
    point = hits.front().point;
    return true;
}

bool WoodenBlockPuzzle::IsCanGetDown() {
    Vector3 hit;
    // The ray starts at the piece's origin, so the point given to the controller is the one under
    // cell (2, 2), whether or not the shape fills that cell. The methods below use the same
    // convention.
    if (!RayBelow(hit)) return false;
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    return ctrl && ctrl->isPuzzleCanGetDown(hit, m_WoodenBlockPuzzleData);
}

void WoodenBlockPuzzle::PutAllBlockDown() {
    // MoveWithTouch only approaches full size, so a piece dropped quickly can still be smaller
    // than 1. A refused piece keeps scale 1 until it is moved again, for example by BackToHome.
    transform()->localScale(Vector3(1, 1, 1));
    Vector3 hit;
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    if (!ctrl || !RayBelow(hit) || !ctrl->isPuzzleCanGetDown(hit, m_WoodenBlockPuzzleData)) return;
    // Checked only after the fit is certain, so a refused drop reports nothing and keeps the
    // state. The reset to 0 before the call means one placing reports the rotator once.
    if (m_blockPopState == 2) {
        m_blockPopState = 0;
        ctrl->SendPopUsedOver(PopType::Rotator);
    }
    ctrl->PutDownPuzzle(hit, this);
    SetShadowLayerIsOnUi(false);
}

void WoodenBlockPuzzle::SetShadowLayerIsOnUi(bool isOn) {
    for (WoodenBlockBase* b : WoodenBlockBases()) b->SetShadowLayerIsOnUi(isOn);
}

void WoodenBlockPuzzle::HighLightGround() {
    Vector3 hit;
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    // The order of the tests matters: `hit` has a value only after RayBelow returned true.
    if (ctrl && RayBelow(hit) && ctrl->isPuzzleCanGetDown(hit, m_WoodenBlockPuzzleData))
        ctrl->HighLightGround(hit, m_WoodenBlockPuzzleData);
}

void WoodenBlockPuzzle::HighLightBlock() {
    Vector3 hit;
    WoodenblockMatrixCtrl* ctrl = WoodenblockMatrixCtrl::S();
    if (ctrl && RayBelow(hit) && ctrl->isPuzzleCanGetDown(hit, m_WoodenBlockPuzzleData)) ctrl->HighLightBlock(hit, this);
}

void WoodenBlockPuzzle::DarkAllBlock(bool isCan) {
    for (WoodenBlockBase* b : WoodenBlockBases()) b->DarkSelf(isCan);
}

void WoodenBlockPuzzle::DestroySelf() {
    for (WoodenBlockBase* b : WoodenBlockBases()) {
        // Detached first, keeping the place in the world, because the piece's object is destroyed
        // below and would take its children along. Each block then flies on its own and removes
        // itself once it has fallen below kOutOfViewY.
        b->transform()->SetParent(nullptr, true);
        b->DestroySelf();
    }
    woodenBlockBases.clear();
    Engine::Object::Destroy(sceneObject());
}

// Removes the piece without any flight: blocks that are still its children go with it, and those
// moved to another parent stay.
void WoodenBlockPuzzle::ClearSelf() {
    woodenBlockBases.clear();
    Engine::Object::Destroy(sceneObject());
}

} // namespace Corbell::Game

ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodenBlockBase)
ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodenBlockGround)
ENGINE_REGISTER_COMPONENT(Corbell::Game::WoodenBlockPuzzle)
