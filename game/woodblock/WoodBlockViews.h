// The wood mode's visible pieces:
//   WoodenBlockBase   one block: brightens when its line would clear, greys out
//                     when its piece fits nowhere, flies off under 3D physics
//   WoodenBlockGround one board cell's ground: lit under a dragged piece, a
//                     marker for the best-spot hint
//   WoodenBlockPuzzle one waiting piece: its shape and blocks, follows the
//                     finger, flies home, asks the controller whether it fits
//
// Local origin of a piece: its shape's centre; cell (i, j) at (i - 2, j - 2, 0).
// At home a piece has scale 0.35, on the board 1.
#pragma once

#include <memory>
#include <vector>

#include "game/woodblock/WoodenBlockPuzzleData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Math.h"
#include "platform/engine/Routine.h"

namespace Engine {
class Material;
class SceneObject;
class Sprite;
class SpriteRenderer;
class Rigidbody;
class BoxCollider;
struct RaycastHit;
} // namespace Engine

namespace Corbell::Game {

// The wood pictures and the block material's shader, made once per run.
struct WoodArt {
    static std::shared_ptr<Engine::Sprite> Block();
    static std::shared_ptr<Engine::Sprite> BlockFlying();
    static std::shared_ptr<Engine::Sprite> Ground();
    static std::shared_ptr<Engine::Sprite> GroundLit();
    static std::shared_ptr<Engine::Sprite> Bomb();
    // The bomb's explosion.
    static std::shared_ptr<Engine::Sprite> Blast();
    // A new material on the "brightness and grey" program ("_liangdu", "_huidu").
    static std::shared_ptr<Engine::Material> NewBlockMaterial();
};

// What a dragged piece and the bomb share: where the finger pulls them, the
// board cell below them, and the move to a place.
struct WoodDrag {
    // The point four units above the finger on the board's plane, in front of it (false without a camera).
    static bool FingerTarget(Engine::Vector3 screenPosition, Engine::Vector3& target);
    // The first hit on "WoodenGround" straight behind `from` (+z).
    static bool GroundBelow(Engine::Vector3 from, Engine::Vector3& point);
    // Placed at once, or tweened at 20 units a second.
    static void MoveTo(Engine::Transform* t, Engine::Vector3 position, float scale, bool isImmediately);
};

class WoodenBlockBase : public Engine::Component {
public:
    // A block object: two looks as children ("Look", "FlyLook"), a shadow, a
    // kinematic body and a unit box collider. The caller shows it.
    static WoodenBlockBase* CreateBlock(Engine::Transform* parent);

    void Init();
    void SetShadowLayerIsOnUi(bool isOn);
    void HighLightSelf(bool isCan);
    void DarkSelf(bool isCan);
    void DestroySelf();
    // A block flying off after its row cleared: touches pass through it to
    // what lies behind (it falls past the piece homes).
    static bool IsFlying(const Engine::SceneObject* go);

    bool isDestroyed = false;
    float DarkValue() const { return m_DarkValue; }
    float Brightness() const;
    // At rest on its cell (not flying, not on its way, its opaque look shown
    // square): nothing of the cell's ground shows through it.
    bool CoversItsCell() const;

    // A flown block further than this below the board is removed.
    static constexpr float kOutOfViewY = -30.0f;

protected:
    void Update() override;
    void OnDisable() override;

private:
    Engine::Routine BeDark(bool isCan);
    // The shadow's whole square (flying) or only its strips beside the block (at rest).
    void ShowWholeShadow(bool whole);
    // The ground of the cell it leaves is drawn again at once.
    void UncoverGround();

    Engine::Handle<Engine::Rigidbody> m_Rigidbody;
    Engine::Handle<Engine::SceneObject> m_Blocks[2];
    Engine::Handle<Engine::SpriteRenderer> m_Renderer[2];
    Engine::Handle<Engine::SceneObject> m_ShadowObj;
    float m_DarkValue = 0;
    Engine::RoutineHandle m_BeDarkRoutine;
};

class WoodenBlockGround : public Engine::Component {
public:
    void OpenHightLightGround();
    void CloseHightLightGround();
    void SetFX();
    void CloseFx();
    bool IsLit() const { return m_Lit; }
    bool HasFx() const { return m_Fx; }
    // Hidden under a block at rest on its cell (checked each frame), so not
    // drawn; shown again at once when that block leaves (`Uncover`).
    void Uncover();
    // The ground of a board cell, or null.
    static WoodenBlockGround* OfCell(Engine::Transform* cell);

protected:
    void LateUpdate() override;

private:
    void Show();
    bool CellIsCovered() const;
    bool m_Lit = false;
    bool m_Fx = false;
    bool m_Covered = false;
};

class WoodenBlockPuzzle : public Engine::Component {
public:
    // A piece object with this component and a collider the touch can hit.
    static WoodenBlockPuzzle* CreatePiece(Engine::Transform* parent);

    void Init(const WoodenBlockPuzzleData& shape, Engine::Transform* home);
    void SaveOrginWoodenBlockPuzzleData() { m_OrginWoodenBlockPuzzleData = m_WoodenBlockPuzzleData; }
    void LoadOrginWoodenBlockPuzzleData();
    void GenerateBlocks();
    void MirrorPuzzle() { m_WoodenBlockPuzzleData.Mirror(); }
    void RotatePuzzle() { m_WoodenBlockPuzzleData.Rotate(); }
    void MoveWithTouch(Engine::Vector3 screenPosition);
    void BackToHome();
    void MoveTo(Engine::Vector3 position, float scale, bool isImmediately);
    int GetBlockcount() const { return static_cast<int>(woodenBlockBases.size()); }
    bool IsCanGetDown();
    void PutAllBlockDown();
    void SetShadowLayerIsOnUi(bool isOn);
    void HighLightGround();
    void HighLightBlock();
    void DarkAllBlock(bool isCan);
    void DestroySelf();
    void ClearSelf();

    const WoodenBlockPuzzleData& WoodenBlockPuzzleDataRef() const { return m_WoodenBlockPuzzleData; }
    std::vector<WoodenBlockBase*> WoodenBlockBases() const;
    int BlockPopState() const { return m_blockPopState; }
    void BlockPopState(int v) { m_blockPopState = v; }
    Engine::Transform* Home() const;
    // Becomes a child of `home`, keeping its place (it flies there with BackToHome).
    void SetHome(Engine::Transform* home);

    static constexpr float kHomeScale = 0.35f;

private:
    bool RayBelow(Engine::Vector3& point) const { return WoodDrag::GroundBelow(transform()->position(), point); }

    std::vector<Engine::Handle<WoodenBlockBase>> woodenBlockBases;
    WoodenBlockPuzzleData m_WoodenBlockPuzzleData;
    WoodenBlockPuzzleData m_OrginWoodenBlockPuzzleData;
    Engine::Handle<Engine::SceneObject> m_Home;
    int m_blockPopState = 0;
};

} // namespace Corbell::Game
