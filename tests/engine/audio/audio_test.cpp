// The device side: SDL's dummy driver opens anywhere, a missing driver leaves the game silent with
// one log line, and every play reaches the service log whether a device is open or not.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/audio/audio.h"
#include "engine/debug/log.h"
#include "engine/object/scene.h"
#include "engine/services/service_log.h"
#include "scene/audio/sound_art.h"

namespace engine {
namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override { ServiceLog::Clear(); }
    void TearDown() override {
        Audio::Close();
        Audio::ResumeAll();
        unsetenv("SDL_AUDIODRIVER");
        ServiceLog::Clear();
    }
    static std::vector<std::string> SoundsLogged() {
        std::vector<std::string> names;
        for (const ServiceEvent& e : ServiceLog::Events())
            if (e.service == "sound") names.push_back(e.name);
        return names;
    }
};

TEST_F(AudioDeviceTest, DummyDriverOpensAndPlaysAreRecorded) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(Audio::Open());
    EXPECT_TRUE(Audio::deviceOpen());
    EXPECT_STREQ(Audio::driverName(), "dummy");
    // Paused, the device's thread cannot use the voice up before it is counted.
    Audio::PauseAll();
    EXPECT_TRUE(Audio::paused());
    Audio::PlayOneShot(dd::PopSound());
    EXPECT_EQ(Audio::mixer().activeVoices(), 1);
    Audio::ResumeAll();
    EXPECT_FALSE(Audio::paused());
    ASSERT_EQ(SoundsLogged(), std::vector<std::string>{"Pop"});
    EXPECT_NE(ServiceLog::Events().back().json.find(R"("service":"sound","sound":"Pop")"), std::string::npos);
    Audio::Close();
    EXPECT_FALSE(Audio::deviceOpen());
}

TEST_F(AudioDeviceTest, NoDriverMeansSilentButStillRecorded) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    {
        Log::Capture capture;
        EXPECT_FALSE(Audio::Open());
        EXPECT_EQ(capture.Count("runs silent"), 1u);
    }
    EXPECT_FALSE(Audio::deviceOpen());
    Audio::PlayOneShot(dd::WinSound());
    EXPECT_EQ(Audio::mixer().activeVoices(), 0);  // nothing pulls the mix, so nothing is queued
    EXPECT_EQ(SoundsLogged(), std::vector<std::string>{"Win"});
}

TEST_F(AudioDeviceTest, EmittersPlayOnlyWhenTheyCan) {
    Scene scene;
    GameObject* o = scene.CreateGameObject("SFXManager");
    auto* source = o->AddComponent<AudioSource>();
    source->PlayOneShot(dd::CrashSound());
    source->mute = true;
    source->PlayOneShot(dd::PopSound());
    source->mute = false;
    source->SetEnabled(false);
    source->PlayOneShot(dd::PopSound());
    source->SetEnabled(true);
    source->clip = dd::KeyCollectSound();
    source->Play();
    source->PlayOneShot(nullptr);
    AudioSource::PlayClipAtPoint(dd::TrampolineSound(), glm::vec3(0));
    EXPECT_EQ(SoundsLogged(), (std::vector<std::string>{"Crash", "KeyCollect", "Trampoline"}));
}

}  // namespace
}  // namespace engine
