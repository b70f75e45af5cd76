// Feedback services: haptics and sounds switched off by the settings, the camera shake, the
// finish camera tilt; device quality and the frame-rate panel.
#include "engine/platform/application.h"
#include "engine/platform/quality_settings.h"
#include "engine/render/follow_camera.h"
#include "game/core/camera_manager.h"
#include "game/core/core.h"
#include "game/core/device_quality_setter.h"
#include "game/ui/fps_display.h"
#include "game/core/haptic_manager.h"
#include "game/core/sfx_manager.h"
#include "tests/game/core/core_probes.h"

namespace {

using dd_test::Has;
using Halvex::Core::CORE;
using Halvex::Core::HapticManager;
using Halvex::Core::SFXManager;
using Halvex::Core::Sounds;

// Exercises feedback components one at a time on the fixture's scene. Each test adds a component,
// calls it or steps frames, then reads the result from the service log, the store or the
// component's own fields. Settings reach the components through store(), and device facts through
// engine::Platform, which has to be filled before the component that reads them is added.
// ServiceLog is cleared between phases so that a check sees just the events of its own phase.
// Timed effects advance through Step and StepSeconds, so the durations below are simulated
// seconds.
class FeedbackTest : public dd_test::GameFixture {};

// Sound events are compared by clip name, so each clip needs its own; the 100 samples keep the
// clip from being empty.
engine::AudioClipPtr Clip(const char* name) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->samples.assign(100, 0.1f);
    return clip;
}

TEST_F(FeedbackTest, HapticsFollowTheVibrationSetting) {
    auto* haptics = scene().CreateGameObject("Haptics")->AddComponent<HapticManager>();
    EXPECT_EQ(CORE::Haptics.Get(), haptics);
    haptics->Vibrate(engine::HapticPreset::MediumImpact);
    haptics->Vibrate(engine::HapticPreset::MediumImpact);  // no rate limit here
    EXPECT_EQ(Names("haptics"), (std::vector<std::string>{"medium", "medium"}));
    // Written after the component exists, so a value cached at creation would let the next calls
    // through. The log is cleared because the two "medium" events above would break the empty
    // check.
    store().SetInt("Vibration", 0);
    engine::ServiceLog::Clear();
    for (auto preset :
         {engine::HapticPreset::Success, engine::HapticPreset::HeavyImpact, engine::HapticPreset::SoftImpact})
        haptics->Vibrate(preset);
    EXPECT_TRUE(Events("haptics").empty());
}

TEST_F(FeedbackTest, SoundsFollowTheSoundSetting) {
    auto* sfx = scene().CreateGameObject("SFX")->AddComponent<SFXManager>();
    EXPECT_EQ(CORE::SFX.Get(), sfx);
    // Position decides which sound a clip serves: Pop finds index 1, KeyCollect meets the null
    // slot, and five entries are too few for Shooting. The last two must stay silent.
    sfx->SoundList = {Clip("Win"), Clip("Pop"), Clip("Trampoline"), nullptr, Clip("Crash")};
    sfx->PlaySound(Sounds::Pop);
    sfx->PlaySound(Sounds::Pop);         // overlapping plays are fine
    sfx->PlaySound(Sounds::KeyCollect);  // no clip
    sfx->PlaySound(Sounds::Shooting);    // past the list
    // This overload takes the clip itself, so one that is not in SoundList still plays, though the
    // Sound setting governs it too.
    sfx->PlaySound(Clip("Extra"));
    EXPECT_EQ(Names("sound"), (std::vector<std::string>{"Pop", "Pop", "Extra"}));

    store().SetInt("Sound", 0);
    engine::ServiceLog::Clear();
    sfx->PlaySound(Sounds::Win);
    sfx->PlaySound(Clip("Extra"));
    EXPECT_TRUE(Events("sound").empty());
}

TEST_F(FeedbackTest, ASecondShakeReplacesTheFirst) {
    auto* haptics = scene().CreateGameObject("Haptics")->AddComponent<HapticManager>();
    auto* camera = scene().CreateGameObject("Cam")->AddComponent<engine::FollowCamera>();
    haptics->CameraShake(camera, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(camera->noiseAmplitude, 2.0f);
    StepSeconds(0.1f);
    haptics->CameraShake(camera, 3.0f, 1.0f);
    EXPECT_FLOAT_EQ(camera->noiseAmplitude, 3.0f);
    // Now 1.05 s after the first shake began, past its 1 s length, but 0.95 s into the second. If
    // the first timer were still running, the amplitude would already be 0.
    StepSeconds(0.95f);
    EXPECT_FLOAT_EQ(camera->noiseAmplitude, 3.0f) << "the first shake's end does not cut the second";
    // 1.05 s into the second shake: it ends, the amplitude drops to 0 and the cameraShake handle
    // becomes empty.
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(camera->noiseAmplitude, 0.0f);
    EXPECT_FALSE(haptics->cameraShake);
}

TEST_F(FeedbackTest, FinishViewTiltsTheCamera) {
    auto* manager = scene().CreateGameObject("CameraManager")->AddComponent<Halvex::Core::CameraManager>();
    engine::GameObject* camera = scene().CreateGameObject("GameCamera");
    // Both x and y start away from the target of (30, 0, 0), so a turn that moved just one axis
    // would fail.
    camera->transform()->SetEulerAngles({10, 40, 0});
    manager->gameCamera = camera;
    EXPECT_EQ(Halvex::Core::CameraManager::Instance.Get(), manager);
    manager->ChangeCameraView();
    StepSeconds(0.5f);
    EXPECT_GT(std::abs(camera->transform()->eulerAngles().x - 30), 0.5f) << "still turning";
    StepSeconds(0.55f);
    const glm::vec3 e = camera->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 30, 1e-3);
    EXPECT_NEAR(e.y, 0, 1e-3);
    EXPECT_NEAR(e.z, 0, 1e-3);
}

struct QualityCase {
    int memoryMB, cpuMHz;
    int quality;  // -1: unchanged, nothing sent
};

class DeviceQualityTest : public dd_test::GameFixture {};

TEST_F(DeviceQualityTest, AndroidTable) {
    // The rows sit on the limits: 2048 against 2049 MB, 5120 against 5121 MB, 2199 against 2200
    // MHz. With 1024 MB, 1800 MHz gives level 2 while 2200 MHz gives level 0.
    const QualityCase cases[] = {
        {4096, 2400, 2},  {2049, 3000, 2},  {5120, 2200, 2},  // mid memory
        {2048, 2400, 0},  {1024, 2200, 0},                    // little memory, fast processor
        {1024, 1800, 2},  {8192, 2199, 2},                    // the processor test comes first
        {8192, 2800, -1}, {5121, 2200, -1},
    };
    for (const QualityCase& c : cases) {
        engine::Platform::Reset();
        engine::Platform::SetPlatform(engine::RuntimePlatform::Android);
        // Platform and facts go in before AddComponent, because the results are read right after
        // it with no frame stepped.
        engine::Platform::SetDeviceFacts(c.memoryMB, c.cpuMHz);
        engine::ServiceLog::Clear();
        // The level may be left over from the row before, so an unchanged row is compared with
        // what was there, not with a fixed default.
        const int before = engine::QualitySettings::GetQualityLevel();
        const float step = engine::Platform::physicsStepLength();
        scene().CreateGameObject("Quality")->AddComponent<Halvex::Core::DeviceQualitySetter>();
        const std::string what = std::to_string(c.memoryMB) + " MB / " + std::to_string(c.cpuMHz) + " MHz";
        if (c.quality < 0) {
            EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), before) << what;
            EXPECT_FLOAT_EQ(engine::Platform::physicsStepLength(), step) << what;
            EXPECT_TRUE(Events("analytics").empty()) << what;
            continue;
        }
        EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), c.quality) << what;
        EXPECT_EQ(engine::QualitySettings::vSyncCount(), 0) << what;
        EXPECT_NEAR(engine::Platform::physicsStepLength(), 1.0f / 30, 1e-4) << what;
        const auto analytics = Events("analytics");
        ASSERT_EQ(analytics.size(), 1u) << what;
        // The level is -1 because no GameData has been created in this scene; the next test covers
        // the other case.
        EXPECT_TRUE(
            Has(analytics[0], R"("name":"device_quality_setting","level":-1,"params":{"quality_index":)" +
                                  std::to_string(c.quality) + R"(,"memory":)" + std::to_string(c.memoryMB) +
                                  R"(,"processor":)" + std::to_string(c.cpuMHz) + "}"))
            << analytics[0];
    }
}

TEST_F(DeviceQualityTest, LevelNumberOnceGameDataExistsAndDesktopUnchanged) {
    store().SetInt("LastLevel", 4);
    // GameData has to exist before the setter is added; the event then carries the stored 4 wins
    // plus one, level 5.
    dd_test::CoreScene::Build(scene(), false);
    engine::Platform::SetPlatform(engine::RuntimePlatform::Android);
    engine::Platform::SetDeviceFacts(3000, 2500);
    scene().CreateGameObject("Quality")->AddComponent<Halvex::Core::DeviceQualitySetter>();
    ASSERT_EQ(Events("analytics").size(), 1u);
    EXPECT_TRUE(Has(Events("analytics")[0], R"("level":5)"));

    engine::Platform::Reset();
    engine::Platform::SetPlatform(engine::RuntimePlatform::Desktop);
    // So slow a processor gets level 2 and an event on Android, so silence here comes from the
    // platform.
    engine::Platform::SetDeviceFacts(1024, 1000);
    engine::ServiceLog::Clear();
    const int before = engine::QualitySettings::GetQualityLevel();
    scene().CreateGameObject("Quality")->AddComponent<Halvex::Core::DeviceQualitySetter>();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), before);
    EXPECT_TRUE(Events("analytics").empty());
}

TEST_F(DeviceQualityTest, FrameRatePanel) {
    auto* fps = scene().CreateGameObject("FPS")->AddComponent<Halvex::Core::FPSDisplay>();
    EXPECT_EQ(engine::Application::targetFrameRate(), 300);
    Step();
    // Each frame moves deltaTime a tenth of the way to the frame time: 0 + 0.1 * 1/60. After 300
    // more frames the remainder is negligible and the text reads 17 ms.
    EXPECT_NEAR(fps->deltaTime, 0.1f / 60, 1e-6) << "smoothed from 0";
    Step(300);
    EXPECT_EQ(fps->fpsText.text, "17ms\n60.0 FPS");
    engine::Time::SetTimeScale(0);
    Step(300, 1.0f / 30);
    EXPECT_EQ(fps->fpsText.text, "33ms\n30.0 FPS") << "real time, whatever the time scale";
}

}  // namespace
