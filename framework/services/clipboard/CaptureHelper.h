// Screen captures: what a camera sees, or a rectangle of the screen, as a
// texture and optionally a JPEG file in the capture folder.
//
//   component->StartRoutine(CaptureHelper::Capture(camera, true,
//       [](std::shared_ptr<Engine::Texture2D> tex, const std::string& path) { ... }));
//   component->StartRoutine(CaptureHelper::CaptureAsUITransform("share", lowerLeft, upperRight,
//       [](bool ok, const std::string& path) { ... }, true));
//
// Files: "<persistent>/Capture/<hash>.jpg", the hash being TextHash in
// signed decimal of camera name + frame count + application identifier
// (camera captures) or prefix + application identifier (rectangles, so one
// prefix always writes the same file). The pictures are drawn through the
// renderer's capture hooks (platform/assets/FrameCapture.h).
//
// A rectangle is normalised (corners in any order) and clamped to the
// screen; an empty one reports false. With sendEvent a UI-area capture sends
// OnShareCaptureBegin before and the rectangle capture OnShareCaptureEnd
// after reading the screen, also when it fails. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets/Texture.h"
#include "platform/engine/Component.h"
#include "platform/engine/Handle.h"
#include "platform/engine/Routine.h"
#include "platform/engine/serialize/Fields.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Image.h"

namespace Engine {
class Transform;
} // namespace Engine

namespace Ostrel {

class CaptureHelper {
public:
    using CaptureListener = std::function<void(std::shared_ptr<Engine::Texture2D> texture, const std::string& path)>;
    using ResultCallback = std::function<void(bool ok, const std::string& path)>;
    static constexpr int kJpegQuality = 90;

    static Engine::Routine Capture(Engine::Camera* camera, bool autoSave, CaptureListener listener);
    static Engine::Routine CaptureScreenTexture(std::string prefixName, int capX, int capY, int width, int height,
                                                ResultCallback callBack, bool sendEvent);
    static Engine::Routine CaptureAsUITransform(std::string prefixName, Engine::Transform* leftBottom,
                                                Engine::Transform* topRight, ResultCallback callBack, bool sendEvent);

    // "<persistent>/Capture/", made when missing.
    static std::string persistentDataPath4Capture();
    static std::string GetTextureSavePath(const Engine::Camera& camera);
    static std::string GetTextureSavePath(const std::string& prefixName);

    // The screen rectangle between two corners, normalised and clamped to
    // the screen; width or height 0 when nothing is left.
    struct PixelRect {
        int x = 0, y = 0, width = 0, height = 0;
    };
    static PixelRect NormalisedRect(int x0, int y0, int x1, int y1);

private:
    // JPEG bytes of the texture written to path; false (logged) on failure.
    static bool Save(const Engine::Texture2D& texture, const std::string& path);
};

// Captures the UI camera's view when it wakes and shows it in m_Image; the
// texture is kept in m_Tex and released with the tester.
class CaptureHelperTester : public Engine::Component {
public:
    static void DeclareFields(Engine::FieldList<CaptureHelperTester>& f);
    const std::shared_ptr<Engine::Texture2D>& texture() const { return m_Tex; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Handle<Engine::RawImage> m_Image;
    std::shared_ptr<Engine::Texture2D> m_Tex;
};

} // namespace Ostrel
