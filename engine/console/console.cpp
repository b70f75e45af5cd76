/*
 * Runs one ImGui context as an overlay, with its state in a single ConsoleState. Init creates the
 * context, font atlas and backends, then hooks EventWatch into SDL, which toggles the console and
 * feeds ImGui its input between frames. Draw records the frame time even while closed, and when
 * open builds and renders one ImGui frame. Before Init succeeds and after Shutdown, the drawing
 * and query calls see initialised as false and do nothing.
 */
#include "engine/console/console.h"

#include <SDL2/SDL.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <fstream>

#include "engine/debug/log.h"

namespace engine {

namespace {

struct ConsoleState {
    bool initialised = false;
    bool open = false;
    SDL_Window* window = nullptr;
    ImGuiContext* context = nullptr;
    std::function<std::string()> stateProvider;
    std::array<float, 240> frameTimes{};  // milliseconds, a ring
    // The next slot to write, which is also the oldest sample once the ring is full.
    size_t frameCursor = 0;
    // Stops at 240, so the average leaves out slots not yet written.
    size_t framesSeen = 0;
};

ConsoleState& C() {
    static ConsoleState s;
    return s;
}

// Runs for every SDL event as it is queued, on the thread that queues it (the main thread, while
// the window pumps its events).
int EventWatch(void*, SDL_Event* event) {
    ConsoleState& c = C();
    if (!c.initialised) return 0;
    // The scancode means the physical key under any keyboard layout, and skipping repeats keeps a
    // held key from flipping the console back and forth.
    if (event->type == SDL_KEYDOWN && event->key.keysym.scancode == SDL_SCANCODE_GRAVE &&
        !event->key.repeat) {
        c.open = !c.open;
        // Returns before ImGui sees this press. SDL ignores an event watch's result, so the event
        // stays in the queue for the game.
        return 0;
    }
    ImGui::SetCurrentContext(c.context);
    ImGui_ImplSDL2_ProcessEvent(event);
    return 0;
}

bool FileExists(const std::string& path) {
    return static_cast<bool>(std::ifstream(path));
}

ImVec4 ColourOf(LogLevel level) {
    switch (level) {
        case LogLevel::Warn:
            return ImVec4(1.0f, 0.85f, 0.35f, 1);
        case LogLevel::Error:
            return ImVec4(1.0f, 0.45f, 0.4f, 1);
        default:
            return ImVec4(0.9f, 0.9f, 0.9f, 1);
    }
}

}  // namespace

bool Console::Init(const ConsoleDef& def) {
    // Without this a second Init would leak the old context and add the watch twice. Shutting down
    // a running console also discards its state provider, which then has to be set again.
    Shutdown();
    ConsoleState& c = C();
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    SDL_GLContext gl = SDL_GL_GetCurrentContext();
    if (!window || !gl) {
        Log::Warn("console: no window with a GL context is current; the debug console stays off");
        return false;
    }
    IMGUI_CHECKVERSION();
    c.context = ImGui::CreateContext();
    ImGui::SetCurrentContext(c.context);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing written next to the game
    ImGui::StyleColorsDark();
    ImGui::GetStyle().Alpha = 0.92f;

    // ImGui stops the program on a font file it cannot read, so look before asking.
    if (FileExists(def.fontPath)) {
        ImFontConfig config;
        config.FontNo = def.fontFace;
        config.OversampleH = 1;  // CJK glyphs are dense already; this keeps the atlas small
        const ImWchar* ranges = def.fullChineseRange ? io.Fonts->GetGlyphRangesChineseFull()
                                                     : io.Fonts->GetGlyphRangesChineseSimplifiedCommon();
        io.Fonts->AddFontFromFileTTF(def.fontPath.c_str(), def.fontSize, &config, ranges);
    } else {
        Log::Warn("console: font \"{}\" not found; Chinese text shows as boxes", def.fontPath);
        io.Fonts->AddFontDefault();
    }
    // Built now rather than on the first frame the console opens: the cost falls at start-up, and
    // the glyphs can be asked about at once.
    io.Fonts->Build();

    int profile = 0;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
    const char* glsl = profile == SDL_GL_CONTEXT_PROFILE_ES ? "#version 300 es" : "#version 330";
    if (!ImGui_ImplSDL2_InitForOpenGL(window, gl) || !ImGui_ImplOpenGL3_Init(glsl)) {
        Log::Warn("console: the ImGui backends did not start; the debug console stays off");
        ImGui_ImplSDL2_Shutdown();
        ImGui::DestroyContext(c.context);
        c.context = nullptr;
        return false;
    }
    c.window = window;
    c.initialised = true;
    c.open = def.startOpen;
    SDL_AddEventWatch(EventWatch, nullptr);
    return true;
}

void Console::Shutdown() {
    ConsoleState& c = C();
    if (!c.initialised) return;
    // Unhooked first, so that no event is passed to a context being torn down; the backends go
    // before the context that holds their data.
    SDL_DelEventWatch(EventWatch, nullptr);
    ImGui::SetCurrentContext(c.context);
    ImGui_ImplOpenGL3_Shutdown();
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext(c.context);
    c = ConsoleState{};
}

bool Console::initialised() {
    return C().initialised;
}

void Console::SetOpen(bool open) {
    C().open = open && C().initialised;
}

bool Console::open() {
    return C().open;
}

void Console::SetStateProvider(std::function<std::string()> provider) {
    C().stateProvider = std::move(provider);
}

void Console::Draw(float frameSeconds) {
    ConsoleState& c = C();
    if (!c.initialised) return;
    // Recorded before the open check so that the graph already has its history when the console
    // appears; 240 samples are 4 seconds at 60 fps.
    c.frameTimes[c.frameCursor] = frameSeconds * 1000.0f;
    c.frameCursor = (c.frameCursor + 1) % c.frameTimes.size();
    c.framesSeen = std::min(c.framesSeen + 1, c.frameTimes.size());
    if (!c.open) return;

    ImGui::SetCurrentContext(c.context);
    // Both backends must start their frame before ImGui::NewFrame, which uses the display size and
    // input they set.
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplSDL2_NewFrame();
    ImGui::NewFrame();

    const ImGuiViewport* vp = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(ImVec2(vp->WorkPos.x + 8, vp->WorkPos.y + 8), ImGuiCond_FirstUseEver);
    ImGui::SetNextWindowSize(ImVec2(vp->WorkSize.x - 16, vp->WorkSize.y * 0.55f), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Console")) {
        float sum = 0, worst = 0;
        for (size_t i = 0; i < c.framesSeen; ++i) {
            sum += c.frameTimes[i];
            worst = std::max(worst, c.frameTimes[i]);
        }
        const float mean = c.framesSeen ? sum / c.framesSeen : 0;
        ImGui::Text("frame %.2f ms (%.0f fps), worst %.2f ms", mean, mean > 0 ? 1000.0f / mean : 0.0f, worst);
        // Passing the cursor as the offset draws the full ring from oldest to newest. The scale
        // reaches at least 33.4 ms, so small jitter does not fill the graph.
        ImGui::PlotLines("##frames", c.frameTimes.data(), static_cast<int>(c.frameTimes.size()),
                         static_cast<int>(c.frameCursor), nullptr, 0.0f, std::max(33.4f, worst),
                         ImVec2(-1, 40));
        if (c.stateProvider) {
            const std::string state = c.stateProvider();
            // Goes through "%s" so that a percent sign in the state is not read as a format.
            ImGui::TextWrapped("%s", state.c_str());
        }
        ImGui::Separator();
        if (ImGui::SmallButton("Clear")) Log::ClearRecent();
        ImGui::BeginChild("log", ImVec2(0, 0), false, ImGuiWindowFlags_HorizontalScrollbar);
        // A copy taken after the Clear button, so a click empties the list in the same frame and
        // later log calls cannot change it while it is drawn.
        const std::vector<LogLine> lines = Log::RecentLines();
        ImGuiListClipper clipper;
        clipper.Begin(static_cast<int>(lines.size()));
        while (clipper.Step()) {
            for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
                ImGui::PushStyleColor(ImGuiCol_Text, ColourOf(lines[i].level));
                ImGui::TextUnformatted(lines[i].text.c_str());
                ImGui::PopStyleColor();
            }
        }
        // Follow new lines unless the reader has scrolled up.
        if (ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 1) ImGui::SetScrollHereY(1.0f);
        ImGui::EndChild();
    }
    // End is due even when Begin returned false for a collapsed window.
    ImGui::End();
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

bool Console::CanShow(uint32_t codepoint) {
    ConsoleState& c = C();
    if (!c.initialised || codepoint > 0xFFFF) return false;  // ImGui keeps 16-bit characters here
    ImGui::SetCurrentContext(c.context);
    // Fonts[0] is the one Init added. The lookup below goes without the fallback, since the
    // ordinary one would return a substitute glyph for a missing character.
    const ImFont* font = ImGui::GetIO().Fonts->Fonts.empty() ? nullptr : ImGui::GetIO().Fonts->Fonts[0];
    return font && font->FindGlyphNoFallback(static_cast<ImWchar>(codepoint)) != nullptr;
}

// ImGui works this flag out in NewFrame, so it describes the last drawn frame; the open check
// keeps a stale flag from holding the pointer after closing.
bool Console::wantsPointer() {
    ConsoleState& c = C();
    if (!c.initialised || !c.open) return false;
    ImGui::SetCurrentContext(c.context);
    return ImGui::GetIO().WantCaptureMouse;
}

bool Console::wantsKeyboard() {
    ConsoleState& c = C();
    if (!c.initialised || !c.open) return false;
    ImGui::SetCurrentContext(c.context);
    return ImGui::GetIO().WantCaptureKeyboard;
}

}  // namespace engine
