/*
 * Renders one frame into a temporary surface of the screen's size, saves it as a PNG and logs the
 * outcome; a failure's reason reaches the log even when `error` is null.
 */
#include "platform/render/Screenshot.h"

#include "platform/engine/LogSink.h"
#include "platform/ui/Screen.h"

namespace Engine {

bool WriteScreenshot(Renderer& renderer, const std::string& file, std::string* error) {
    Surface frame(Screen::width(), Screen::height());
    renderer.RenderFrame(frame);
    std::string why;
    if (!frame.WritePng(file, &why)) {
        LogSink::Write(LogKind::Error, "screenshot: " + why);
        if (error) *error = why;
        return false;
    }
    LogSink::Write(LogKind::Log, "screenshot: wrote " + file + " (" + std::to_string(frame.width()) + " x " +
                                     std::to_string(frame.height()) + ")");
    return true;
}

} // namespace Engine
