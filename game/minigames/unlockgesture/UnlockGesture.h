// Unlock gesture (scene "UnlockGestures"): a lock screen of dots. After the
// start gate a count-down runs ("2", "1") while the pattern is shown once:
// its dots light softly one by one, waitInterval apart, joined by a soft
// line; then the pattern clears, the cue ("Now draw it") shows and a hand
// traces the first segment until the player presses; the player draws from
// dot to dot. The
// whole pattern in order wins; a wrong dot shows the failure tip, vibrates,
// replays the pattern and counts down again; tapping the tip restarts the
// game through the panel.
//
// Dots are UI objects whose tag contains "TheKeys" and whose name is their
// number, found by the UI's all-hits ray cast. Segments are lines on layer
// "Line", 10 units in front of the main camera.
//
// An empty pattern list is logged and nothing can be won (jump and again
// still work). A new failure stops the earlier preview and tip sequence.
#pragma once

#include <string>
#include <vector>

#include "game/minigames/RestShake.h"
#include "game/minigames/SmallGameMgrBase.h"
#include "platform/assets/Material.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/graphics/PolylineRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corbell::Game {

struct UnlockPath {
    std::vector<int> UnlockPathList;
    static void DeclareFields(Engine::FieldList<UnlockPath>& f);
};

class UnlockGestureController : public SmallGameMgrBase {
public:
    static constexpr const char* kKeyTag = "TheKeys";
    static constexpr const char* kGuideName = "UnlockGesture_1";
    static constexpr float kLineDepth = 10.0f;
    static constexpr Engine::Color kPreviewColor{0.55f, 0.82f, 1.0f, 1.0f};
    static constexpr Engine::Color kPreviewLineColor{0.55f, 0.82f, 1.0f, 0.6f};
    static constexpr float kHandSeconds = 0.9f; // one trace of the first segment

    UnlockGestureController() = default;
    UnlockGestureController(const UnlockGestureController& other);
    static void DeclareFields(Engine::FieldList<UnlockGestureController>& f);

    void Init();
    void OnSmallGameTipsShowFinishedCallBack(int key, const Ostrel::Args& args) override;
    void ShowCountDownEffect();
    Engine::SceneObject* GetClickUI(const std::string& tag) const;
    Engine::Vector3 UI2WorldPos(const Engine::SceneObject* ui) const;
    Engine::PolylineRenderer* CreateLineRender();
    bool JudgeIsSuccess() const;
    bool JudgeIsRight() const;
    bool isStartGame() const { return m_IsStartGame; }
    bool isCountDowning() const { return m_IsCountDowning; }

    std::vector<Engine::Handle<Engine::Image>> allPointList;
    std::vector<UnlockPath> m_TotalUnlockPathList;
    std::vector<int> m_CurrentUnlockPathList;
    float waitInterval = 0.2f;
    float lineWidth = 0.1f;
    Engine::Handle<Engine::Transform> lineParent;
    std::vector<Engine::Handle<Engine::SceneObject>> alreadyLineGoList;
    Engine::Handle<Engine::PolylineRenderer> currentLR;
    Engine::Vector3 lastMousePos;
    std::vector<Engine::Handle<Engine::PolylineRenderer>> catchLineRender;
    bool isStartDrawLine = false;
    Engine::AssetRef<Engine::Material> lineMat;
    Engine::Handle<Engine::SceneObject> maskObj;
    Engine::Handle<Engine::Button> failureTipsBtn;
    Engine::Handle<Engine::Text> m_CountDownText;
    Engine::Handle<Engine::SceneObject> m_DrawCue;  // "Now draw it", after the preview
    Engine::Handle<Engine::RectTransform> m_Hand;   // traces the first segment, fingertip at its pivot
    std::vector<Engine::Handle<Engine::PolylineRenderer>> m_PreviewLines;
    int m_CountDownTime = 2;
    int m_CountDownID = -1;

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    Engine::Routine FirstShowUnlockPath();
    void StartPreview();
    void OnWrongDot();
    void OnFailureTipClick();
    void ClearStroke();
    void ClearPreview();
    void ShowDrawCue(bool on);
    Engine::Vector3 PointerWorld() const;

    bool m_IsStartGame = false;
    bool m_IsCountDowning = false;
    bool m_Won = false;
    Engine::RoutineHandle m_Preview;
    Engine::Sequence m_TipSequence;
    Engine::Sequence m_HandTrace;
    RestShake m_TipShake;
};

} // namespace Corbell::Game
