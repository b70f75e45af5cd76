// The mixer driven directly, as the device callback drives it: overlapping clips add up, volumes
// scale, loud sums are clamped, pause holds every voice in place, voices are reused oldest first.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/mixer.h"

namespace engine {
namespace {

AudioClipPtr Constant(float value, size_t samples, int rate = 44100) {
    auto c = std::make_shared<AudioClip>();
    c->name = "constant";
    c->sampleRate = rate;
    c->samples.assign(samples, value);
    return c;
}

// Mixes `frames` stereo frames and returns the left channel (checking the right matches it).
std::vector<float> MixLeft(AudioMixer& m, int frames) {
    std::vector<float> out(static_cast<size_t>(frames) * 2, 123.0f);  // garbage the mixer must overwrite
    m.Mix(out.data(), frames);
    std::vector<float> left(frames);
    for (int f = 0; f < frames; ++f) {
        left[f] = out[f * 2];
        EXPECT_EQ(out[f * 2], out[f * 2 + 1]);
    }
    return left;
}

TEST(AudioMixerTest, OverlappingClipsSumWithTheirVolumes) {
    AudioMixer m(44100, 2);
    ASSERT_TRUE(m.Play(Constant(0.25f, 100)));
    ASSERT_TRUE(m.Play(Constant(0.5f, 50), 0.5f));
    EXPECT_EQ(m.activeVoices(), 2);
    const auto left = MixLeft(m, 120);
    for (int f = 0; f < 120; ++f) {
        const float expected = f < 50 ? 0.5f : f < 100 ? 0.25f : 0.0f;
        ASSERT_NEAR(left[f], expected, 1e-6f) << "frame " << f;
    }
    EXPECT_EQ(m.activeVoices(), 0);  // both ran out

    m.SetMasterVolume(0.5f);
    m.Play(Constant(0.8f, 10));
    EXPECT_NEAR(MixLeft(m, 4)[0], 0.4f, 1e-6f);
    m.SetMasterVolume(std::nanf(""));
    EXPECT_EQ(m.masterVolume(), 1.0f);
    m.SetMasterVolume(3);
    EXPECT_EQ(m.masterVolume(), 1.0f);
}

TEST(AudioMixerTest, LoudSumsAreClampedAndCounted) {
    AudioMixer m(44100, 2);
    m.Play(Constant(0.8f, 10));
    m.Play(Constant(0.8f, 10));
    m.Play(Constant(-0.1f, 5));
    const auto left = MixLeft(m, 10);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(left[9], 1.0f);
    EXPECT_EQ(m.clampedSamples(), 20u);  // ten frames, two channels
}

TEST(AudioMixerTest, PauseHoldsEveryVoiceWhereItIs) {
    AudioMixer m(44100, 2);
    m.Play(Constant(0.25f, 100));
    EXPECT_NEAR(MixLeft(m, 30)[29], 0.25f, 1e-6f);
    m.SetPaused(true);
    m.Play(Constant(0.5f, 20));  // started under the pause: heard once resumed
    for (float s : MixLeft(m, 50)) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(m.activeVoices(), 2);
    m.SetPaused(false);
    const auto left = MixLeft(m, 100);
    for (int f = 0; f < 100; ++f) {
        const float expected = (f < 70 ? 0.25f : 0.0f) + (f < 20 ? 0.5f : 0.0f);
        ASSERT_NEAR(left[f], expected, 1e-6f) << "frame " << f;
    }
}

TEST(AudioMixerTest, AFullTableReplacesTheOldestVoice) {
    AudioMixer m(44100, 1);
    m.Play(Constant(0.3f, 1000));  // the oldest
    for (int i = 1; i < AudioMixer::kMaxVoices; ++i) m.Play(Constant(0.01f, 1000));
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
    m.Play(Constant(0.02f, 1000));
    EXPECT_EQ(m.activeVoices(), AudioMixer::kMaxVoices);
    float out = 0;
    m.Mix(&out, 1);
    EXPECT_NEAR(out, 31 * 0.01f + 0.02f, 1e-5f);
}

TEST(AudioMixerTest, ClipsAreResampledToTheOutputRate) {
    auto ramp = std::make_shared<AudioClip>();
    ramp->sampleRate = 22050;
    ramp->samples = {0.0f, 0.2f, 0.4f, 0.6f};
    AudioMixer m(44100, 1);
    m.Play(ramp);
    std::vector<float> out(10, 9.0f);
    m.Mix(out.data(), 10);
    const float expected[] = {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.3f, 0, 0};
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;

    EXPECT_FALSE(m.Play(nullptr));
    EXPECT_FALSE(m.Play(std::make_shared<AudioClip>()));
    EXPECT_EQ(m.activeVoices(), 0);
}

}  // namespace
}  // namespace engine
