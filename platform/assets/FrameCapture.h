// Pictures of the frame for captures: what a camera sees drawn into a
// render texture, and the current screen read into one.
//
//     auto target = RenderTexture::GetTemporary(Screen::width(), Screen::height());
//     FrameCapture::RenderCamera(*camera, *target);   // the camera's view
//     FrameCapture::RenderScreen(*target);            // the whole frame as shown
//
// Drawing belongs to the renderer: the software renderer installs both hooks
// when its library is loaded (platform/render/CaptureHook.cpp), so a program
// that links it captures real pixels. Without hooks the target is cleared to
// opaque black and a warning says why. Main thread only.
#pragma once

#include <functional>

#include "platform/assets/Texture.h"

namespace Engine {

class Camera;

class FrameCapture {
public:
    using CameraHook = std::function<void(Camera& camera, RenderTexture& target)>;
    using ScreenHook = std::function<void(RenderTexture& target)>;

    // Installs the renderer's hooks (empty functions remove them).
    static void Install(CameraHook camera, ScreenHook screen);
    static bool installed();

    // False (and black) without a hook.
    static bool RenderCamera(Camera& camera, RenderTexture& target);
    static bool RenderScreen(RenderTexture& target);
};

} // namespace Engine
