#include "game/ui/fps_display.h"

#include <fmt/format.h>

#include "engine/platform/application.h"
#include "engine/time/time.h"

namespace Halvex::Core {

void FPSDisplay::Awake() {
    engine::Application::SetTargetFrameRate(300);
}

void FPSDisplay::Update() {
    deltaTime += (engine::Time::unscaledDeltaTime() - deltaTime) * 0.1f;
    const float fps = deltaTime > 0 ? 1.0f / deltaTime : 0.0f;
    // Formatted into a buffer first, so the text changes (and allocates) only when the figures do.
    char buffer[64];
    auto end =
        fmt::format_to_n(buffer, sizeof buffer - 1, "{:.0f}ms\n{:.1f} FPS", deltaTime * 1000.0f, fps).out;
    const std::string_view text(buffer, static_cast<size_t>(end - buffer));
    if (fpsText.text != text) fpsText.SetText(text);
}

}  // namespace Halvex::Core
