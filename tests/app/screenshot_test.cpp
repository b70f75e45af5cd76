// Screenshots of scenario runs: the flags, a shot that does not change the run it is taken from,
// a run that ends before the shot time, and a file that cannot be written. The drawing tests need
// an X display (CI runs them under Xvfb) and skip without one.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <set>

#include <stb_image.h>
#include <unistd.h>

#include "app/sim/runner.h"
#include "app/sim/screenshot.h"

using namespace dd;

namespace {

struct Args {
    std::vector<std::string> words;
    std::vector<const char*> ptrs;
    explicit Args(std::vector<std::string> w) : words(std::move(w)) {
        for (const auto& s : words) ptrs.push_back(s.c_str());
    }
    int argc() const { return static_cast<int>(ptrs.size()); }
    const char* const* argv() const { return ptrs.data(); }
};

TEST(ScreenshotArgs, BothFlagsOrNeitherAndSecondsThatParse) {
    struct Case {
        std::vector<std::string> args;
        bool ok, wanted;
        double at;
    };
    const Case cases[] = {
        {{"sim", "a.json"}, true, false, 0},
        {{"sim", "a.json", "--screenshot-at", "2.5", "--out", "x.png"}, true, true, 2.5},
        {{"sim", "a.json", "--out", "x.png", "--size", "270x480", "--screenshot-at", "0"}, true, true, 0},
        {{"sim", "a.json", "--screenshot-at", "2"}, false, false, 0},
        {{"sim", "a.json", "--out", "x.png"}, false, false, 0},
        {{"sim", "a.json", "--screenshot-at", "soon", "--out", "x.png"}, false, false, 0},
        {{"sim", "a.json", "--screenshot-at", "-1", "--out", "x.png"}, false, false, 0},
        {{"sim", "a.json", "--screenshot-at", "nan", "--out", "x.png"}, false, false, 0},
        {{"sim", "a.json", "--out"}, false, false, 0},
    };
    for (const Case& c : cases) {
        Args a(c.args);
        bool wanted = false;
        double at = -7;
        std::string png;
        std::ostringstream err;
        SCOPED_TRACE(a.words.size() > 2 ? a.words[2] + " " + (a.words.size() > 3 ? a.words[3] : "") : "none");
        EXPECT_EQ(ParseScreenshotArgs(a.argc(), a.argv(), wanted, at, png, err), c.ok);
        if (!c.ok) {
            EXPECT_NE(err.str().find("digitdash sim:"), std::string::npos);
            continue;
        }
        EXPECT_EQ(wanted, c.wanted);
        if (c.wanted) {
            EXPECT_DOUBLE_EQ(at, c.at);
            EXPECT_EQ(png, "x.png");
        }
    }
}

// Width and height from a PNG's header; (0, 0) when the file is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char h[24] = {};
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return {0, 0};
    if (h[0] != 0x89 || h[1] != 'P' || h[2] != 'N' || h[3] != 'G') return {0, 0};
    auto be = [&](int o) {
        return uint32_t(h[o]) << 24 | uint32_t(h[o + 1]) << 16 | uint32_t(h[o + 2]) << 8 | h[o + 3];
    };
    return {be(16), be(20)};
}

// A decoded screenshot, RGBA rows top first.
struct Image {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
    static Image Load(const std::string& path) {
        Image img;
        int n = 0;
        if (unsigned char* p = stbi_load(path.c_str(), &img.w, &img.h, &n, 4)) {
            img.rgba.assign(p, p + static_cast<size_t>(img.w) * img.h * 4);
            stbi_image_free(p);
        }
        return img;
    }
    // Over the rows [top, bottom) and columns [left, right), as fractions of the image: the
    // distinct colours at 4 bits a channel, and the pixels darker than 130 and brighter than 220
    // (luminance 0-255).
    struct Region {
        size_t colours = 0;
        int dark = 0, bright = 0;
    };
    Region Look(double top, double bottom, double left = 0, double right = 1) const {
        std::set<int> colours;
        Region r;
        for (int y = static_cast<int>(top * h); y < static_cast<int>(bottom * h); ++y) {
            for (int x = static_cast<int>(left * w); x < static_cast<int>(right * w); ++x) {
                const unsigned char* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                colours.insert((p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4));
                const double lum = 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                r.dark += lum < 130 ? 1 : 0;
                r.bright += lum > 220 ? 1 : 0;
            }
        }
        r.colours = colours.size();
        return r;
    }
};

Scenario Short(double seconds) {
    auto parsed = ParseScenario(R"({"seed": 3, "autopilot": true})");
    Scenario s = std::get<Scenario>(parsed);
    s.untilSeconds = seconds;
    return s;
}

class ScreenshotRun : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
        dir = std::filesystem::temp_directory_path() / ("dd_shot_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        window.width = 270;
        window.height = 480;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    engine::WindowDef window;
};

TEST_F(ScreenshotRun, ShotAtTheTimeLeavesTheRunAsSimPlaysIt) {
    const Scenario sc = Short(1.5);
    const std::string plain = RunScenario(sc);
    const std::string png = (dir / "shot.png").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSimWithScreenshot(sc, 1.0, png, window, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), plain + "\n") << "drawing changed the run";
    EXPECT_EQ(PngSize(png), std::make_pair(270u, 480u));
    EXPECT_EQ(err.str().find("before"), std::string::npos);
}

// What the shot of a run in play shows: the track in 3D (the middle of the picture, between the
// screens' top bar and bottom hint, is road, lane marks, the number and what stands ahead: many
// colours, where a frame without the scene is one flat colour) and the in-game screen over it (the
// level label at the top: white text on a dark pill, where the 3D scene has only sky).
TEST_F(ScreenshotRun, APlayShotShowsTheTrackUnderTheScreen) {
    Scenario sc = Short(3);
    sc.firstLoad = false;  // no loading screen over the first level
    const std::string png = (dir / "play.png").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSimWithScreenshot(sc, 2.5, png, window, out, err), 0) << err.str();
    const Image img = Image::Load(png);
    ASSERT_EQ(img.w, 270);
    ASSERT_EQ(img.h, 480);
    const Image::Region track = img.Look(0.3, 0.75);
    EXPECT_GE(track.colours, 24u) << "no 3D scene under the screen";
    const Image::Region topBar = img.Look(0, 0.09);
    EXPECT_GE(topBar.dark, 300) << "no level label at the top";
    EXPECT_GE(topBar.bright, 30) << "no level label text at the top";
}

TEST_F(ScreenshotRun, RunThatEndsFirstIsShotAtItsLastFrame) {
    const std::string png = (dir / "late.png").string();
    std::ostringstream out, err;
    ASSERT_EQ(RunSimWithScreenshot(Short(0.25), 30, png, window, out, err), 0) << err.str();
    EXPECT_EQ(PngSize(png), std::make_pair(270u, 480u));
    EXPECT_NE(err.str().find("before 30 s"), std::string::npos) << err.str();
}

TEST_F(ScreenshotRun, UnwritableFileIsExitThree) {
    std::ostringstream out, err;
    EXPECT_EQ(RunSimWithScreenshot(Short(0.1), 0, (dir / "missing" / "x.png").string(), window, out, err), 3);
    EXPECT_NE(err.str().find("could not write"), std::string::npos) << err.str();
    EXPECT_FALSE(out.str().empty()) << "the result is still printed";
}

}  // namespace
