/*
 * Captures a camera's view or a screen rectangle into a texture and can write it as a JPEG. The
 * captures are routines that wait for the next frame, draw into a temporary render target, read
 * its pixels back and then report through a callback. A capture between two UI transforms converts
 * them to screen pixels and hands over to the rectangle capture. Files go to one cached folder
 * under names hashed from text, and the cache is dropped when the engine world resets. A small
 * component at the end tries out the camera capture.
 */
#include "framework/services/clipboard/CaptureHelper.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "framework/foundation/core/EngineEventID.h"
#include "framework/foundation/core/EventSystem.h"
#include "framework/foundation/core/Log.h"
#include "framework/foundation/data/FilePath.h"
#include "framework/foundation/data/SafeFile.h"
#include "framework/foundation/util/TextHash.h"
#include "framework/ui/UIMgr.h"
#include "framework/ui/UIRoot.h"
#include "platform/assets/FrameCapture.h"
#include "platform/engine/Application.h"
#include "platform/engine/ClassRegistry.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Screen.h"

namespace Ostrel {

namespace {

std::optional<std::string>& CaptureFolder() {
    static std::optional<std::string> folder;
    return folder;
}

// Each test (and each world) has its own persistent folder.
[[maybe_unused]] const int s_ResetListener = Engine::World::AddResetListener([] { CaptureFolder().reset(); });

std::string HashedName(const std::string& text) { return fmt::format("{0}.jpg", TextHash::Compute(text)); }

// The whole screen as shown, into a temporary target that becomes active.
std::shared_ptr<Engine::RenderTexture> ScreenTarget() {
    // The caller owns the temporary target and has to hand it back with ReleaseTemporary.
    auto target = Engine::RenderTexture::GetTemporary(Engine::Screen::width(), Engine::Screen::height());
    Engine::FrameCapture::RenderScreen(*target);
    return target;
}

} // namespace

// ---- file locations ---------------------------------------------------------------------

std::string CaptureHelper::persistentDataPath4Capture() {
    // The path is worked out once, but the folder is created on each call, so one deleted in
    // between comes back. A creation failure lands in ec and is not reported here; it shows up
    // when Save cannot write.
    if (!CaptureFolder()) CaptureFolder() = FilePath::persistentDataPath() + "Capture/";
    std::error_code ec;
    std::filesystem::create_directories(*CaptureFolder(), ec);
    return *CaptureFolder();
}

// Camera "Main" in frame 120 of "org.sample" hashes "Main120org.sample". Two captures by cameras
// of the same name in one frame therefore share a file.
std::string CaptureHelper::GetTextureSavePath(const Engine::Camera& camera) {
    const std::string text = fmt::format("{0}{1}{2}", camera.sceneObject()->name(), Engine::Time::frameCount(),
                                         Engine::Application::identifier());
    return persistentDataPath4Capture() + HashedName(text);
}

std::string CaptureHelper::GetTextureSavePath(const std::string& prefixName) {
    return persistentDataPath4Capture() +
           HashedName(fmt::format("{0}{1}", prefixName, Engine::Application::identifier()));
}

// On a 1080x1920 screen the corners (300, 50) and (-20, 200) give x 0, y 50, width 300, height
// 150. A rectangle wholly to the right, such as x 1200 to 1400, has both edges clamped to 1080 and
// so width 0.
CaptureHelper::PixelRect CaptureHelper::NormalisedRect(int x0, int y0, int x1, int y1) {
    const int sw = Engine::Screen::width(), sh = Engine::Screen::height();
    PixelRect r;
    const int left = std::clamp(std::min(x0, x1), 0, sw), right = std::clamp(std::max(x0, x1), 0, sw);
    const int bottom = std::clamp(std::min(y0, y1), 0, sh), top = std::clamp(std::max(y0, y1), 0, sh);
    r.x = left;
    r.y = bottom;
    r.width = right - left;
    r.height = top - bottom;
    return r;
}

bool CaptureHelper::Save(const Engine::Texture2D& texture, const std::string& path) {
    const std::vector<std::uint8_t> bytes = texture.EncodeToJPG(kJpegQuality);
    // The text doubles as the failure flag: when encoding gives no bytes it is already set, the
    // write is skipped and an existing file at that path stays as it was.
    std::string error = bytes.empty() ? "the picture could not be encoded" : "";
    if (error.empty() && SafeFile::WriteAtomic(path, bytes, &error)) return true;
    Log::e("Save Capture Failed:{0}: {1}", path, error);
    return false;
}

// ---- captures ---------------------------------------------------------------------------

Engine::Routine CaptureHelper::Capture(Engine::Camera* cameraPtr, bool autoSave, CaptureListener listener) {
    // Without a listener or camera the routine ends at once; a null camera is not logged and the
    // listener is not called.
    if (!listener || cameraPtr == nullptr) co_return;
    // The camera may be destroyed during the one-frame wait, so it is held by handle and looked up
    // again afterwards.
    Engine::Handle<Engine::Camera> camera(cameraPtr);
    co_await Engine::NextFrame{};
    // Declared outside the try so that the listener is called after a failure too. The texture is
    // null if the camera was gone, and the path stays empty unless the file was saved.
    std::shared_ptr<Engine::Texture2D> texture;
    std::string path;
    try {
        Engine::Camera* cam = camera.Get();
        if (cam == nullptr) throw std::runtime_error("the camera was destroyed before the capture");
        const int width = Engine::Screen::width(), height = Engine::Screen::height();
        auto target = Engine::RenderTexture::GetTemporary(width, height, 24);
        auto previousActive = Engine::RenderTexture::active();
        cam->targetTexture(target);
        cam->Render();
        Engine::FrameCapture::RenderCamera(*cam, *target);
        // ReadPixels is given no source and reads the active target, so this one must be active
        // first; the earlier one is put back afterwards.
        Engine::RenderTexture::active(target);
        texture = std::make_shared<Engine::Texture2D>(width, height, Engine::TextureFormat::RGB24, false, "Capture");
        texture->ReadPixels(0, 0, width, height, 0, 0);
        texture->Apply();
        // The camera lets go of the target before it is released, so that it does not go on
        // drawing into it.
        cam->targetTexture(nullptr);
        Engine::RenderTexture::active(previousActive);
        Engine::RenderTexture::ReleaseTemporary(target);
        if (autoSave) {
            const std::string file = GetTextureSavePath(*cam);
            if (Save(*texture, file)) {
                path = file;
                Log::i("Success Save Capture to:{0}", path);
            }
        }
    } catch (const std::exception& e) {
        Log::e("Capture Error:{0}", e.what());
    }
    listener(texture, path);
}

Engine::Routine CaptureHelper::CaptureScreenTexture(std::string prefixName, int capX, int capY, int width, int height,
                                                    ResultCallback callBack, bool sendEvent) {
    co_await Engine::NextFrame{};
    bool endSent = false;
    // Several paths call this, and an exception after the successful read reaches the catch, which
    // calls it again; the flag keeps the event to one.
    auto end = [&] {
        if (sendEvent && !endSent) EventSystem::S().Send(EngineEventID::OnShareCaptureEnd);
        endSent = true;
    };
    try {
        // Width and height may be negative here; only the two corners they describe matter.
        const PixelRect r = NormalisedRect(capX, capY, capX + width, capY + height);
        if (r.width <= 0 || r.height <= 0) {
            Log::e("Capture Error:the rectangle ({0}, {1}) {2}x{3} holds no screen pixel", capX, capY, width, height);
            end();
            if (callBack) callBack(false, std::string());
            co_return;
        }
        auto texture =
            std::make_shared<Engine::Texture2D>(r.width, r.height, Engine::TextureFormat::RGB24, true, prefixName);
        auto target = ScreenTarget();
        auto previousActive = Engine::RenderTexture::active();
        Engine::RenderTexture::active(target);
        texture->ReadPixels(r.x, r.y, r.width, r.height, 0, 0);
        texture->Apply();
        Engine::RenderTexture::active(previousActive);
        Engine::RenderTexture::ReleaseTemporary(target);
        // Sent once the pixels are read, before encoding and writing. The event therefore says
        // nothing about the file; the callback's result does.
        end();
        const std::string path = GetTextureSavePath(prefixName);
        const bool saved = Save(*texture, path);
        if (callBack) callBack(saved, saved ? path : std::string());
    } catch (const std::exception& e) {
        Log::e("Capture Error:{0}", e.what());
        end();
        if (callBack) callBack(false, std::string());
    }
}

Engine::Routine CaptureHelper::CaptureAsUITransform(std::string prefixName, Engine::Transform* leftBottom,
                                                    Engine::Transform* topRight, ResultCallback callBack,
                                                    bool sendEvent) {
    UIMgr* mgr = UIMgr::S();
    Engine::Camera* uiCamera = mgr && mgr->uiRoot() ? mgr->uiRoot()->uiCamera() : nullptr;
    if (uiCamera == nullptr || leftBottom == nullptr || topRight == nullptr) {
        Log::e("Capture Error:{0}", uiCamera == nullptr ? "no UI camera" : "a corner is missing");
        // Listeners to the begin event get a matching end even when the capture cannot start,
        // because CaptureScreenTexture, which otherwise sends it, is not reached.
        if (sendEvent) {
            EventSystem::S().Send(EngineEventID::OnShareCaptureBegin);
            EventSystem::S().Send(EngineEventID::OnShareCaptureEnd);
        }
        if (callBack) callBack(false, std::string());
        co_return;
    }
    // The corners are fixed now, but the screen is read a frame later; a transform that moves in
    // between is not followed.
    const Engine::Vector3 a = uiCamera->WorldToScreenPoint(leftBottom->position());
    const Engine::Vector3 b = uiCamera->WorldToScreenPoint(topRight->position());
    // Sent before the wait for the next frame, so what listeners change in response is in place
    // when the screen is read.
    if (sendEvent) EventSystem::S().Send(EngineEventID::OnShareCaptureBegin);
    const int x0 = static_cast<int>(a.x), y0 = static_cast<int>(a.y);
    const int x1 = static_cast<int>(b.x), y1 = static_cast<int>(b.y);
    // Corners (300, 50) and (100, 200) go on as width -200 and height 150; adding them back
    // restores the second corner, which NormalisedRect then puts in order.
    co_await CaptureScreenTexture(std::move(prefixName), x0, y0, x1 - x0, y1 - y0, std::move(callBack), sendEvent);
}

// ---- tester -----------------------------------------------------------------------------

void CaptureHelperTester::DeclareFields(Engine::FieldList<CaptureHelperTester>& f) {
    f.Add("m_Image", &CaptureHelperTester::m_Image);
}

// With no UI root the camera is null, Capture ends at once and m_Tex stays empty. The handle
// covers a tester destroyed before the picture arrives.
void CaptureHelperTester::Awake() {
    UIMgr* mgr = UIMgr::S();
    Engine::Camera* camera = mgr && mgr->uiRoot() ? mgr->uiRoot()->uiCamera() : nullptr;
    Engine::Handle<CaptureHelperTester> self(this);
    StartRoutine(
        CaptureHelper::Capture(camera, false, [self](std::shared_ptr<Engine::Texture2D> texture, const std::string&) {
            CaptureHelperTester* tester = self.Get();
            if (tester == nullptr) return;
            tester->m_Tex = std::move(texture);
            if (Engine::RawImage* image = tester->m_Image.Get()) image->texture(tester->m_Tex);
        }));
}

// Drops only this component's share; the texture lives on while something else still holds it.
void CaptureHelperTester::OnDestroy() { m_Tex.reset(); }

} // namespace Ostrel

ENGINE_REGISTER_COMPONENT(Ostrel::CaptureHelperTester)
ENGINE_REGISTER_FIELDS(Ostrel::CaptureHelperTester)
