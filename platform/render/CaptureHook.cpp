// The capture hooks of the software renderer (platform/assets/FrameCapture.h),
// installed when this library is loaded: captures then draw what the
// renderer draws.
#include "platform/assets/FrameCapture.h"
#include "platform/render/SoftwareRenderer.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Screen.h"

namespace Engine {

namespace {

SoftwareRenderer& CaptureRenderer() {
    static auto* renderer = new SoftwareRenderer();
    return *renderer;
}

// Surface rows run from the top, render-texture rows from the bottom.
void CopyInto(const Surface& surface, RenderTexture& target) {
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            Color32 c = surface.GetPixel(x, surface.height() - 1 - y);
            c.a = 255;
            target.SetPixel32(x, y, c);
        }
}

[[maybe_unused]] const bool s_Installed = [] {
    FrameCapture::Install(
        [](Camera& camera, RenderTexture& target) {
            Surface surface(target.width(), target.height());
            CaptureRenderer().RenderCamera(camera, surface);
            CopyInto(surface, target);
        },
        [](RenderTexture& target) {
            Surface surface(target.width(), target.height());
            CaptureRenderer().RenderFrame(surface);
            CopyInto(surface, target);
        });
    return true;
}();

} // namespace

} // namespace Engine
