/*
 * Keeps two renderer callbacks in one process-wide pair and forwards each capture to its own
 * callback, or blackens the target and returns false when that callback is empty.
 */
#include "platform/assets/FrameCapture.h"

#include "platform/engine/LogSink.h"

namespace Engine {

namespace {

struct Hooks {
    FrameCapture::CameraHook camera;
    FrameCapture::ScreenHook screen;
};

Hooks& H() {
    // Allocated once and never deleted, so the hooks stay usable while other static objects are
    // being destroyed.
    static auto* hooks = new Hooks();
    return *hooks;
}

void Black(RenderTexture& target, const char* what) {
    target.Clear(Color32{0, 0, 0, 255});
    LogSink::Warning(std::string("Frame capture: no renderer is linked; the ") + what + " is black");
}

} // namespace

void FrameCapture::Install(CameraHook camera, ScreenHook screen) {
    H().camera = std::move(camera);
    H().screen = std::move(screen);
}

// True only with both hooks; each render call checks just its own.
bool FrameCapture::installed() { return H().camera && H().screen; }

bool FrameCapture::RenderCamera(Camera& camera, RenderTexture& target) {
    if (!H().camera) {
        Black(target, "camera's picture");
        return false;
    }
    H().camera(camera, target);
    target.RecordRender();
    return true;
}

bool FrameCapture::RenderScreen(RenderTexture& target) {
    if (!H().screen) {
        Black(target, "screen");
        return false;
    }
    H().screen(target);
    return true;
}

} // namespace Engine
