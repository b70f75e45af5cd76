// The synthesised effects: each is a real sound (not empty, not silent, not clipped, no click at
// either end), they are told apart by ear (different length, pitch or shape), and they are listed
// in the order the game indexes them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "scene/audio/sound_art.h"

namespace dd {
namespace {

std::vector<engine::AudioClipPtr> AllOfThem() {
    std::vector<engine::AudioClipPtr> all = GameSounds();
    all.push_back(TickSound());
    return all;
}

double ZeroCrossingsPerSecond(const engine::AudioClip& c) {
    int n = 0;
    for (size_t i = 1; i < c.samples.size(); ++i) n += (c.samples[i - 1] < 0) != (c.samples[i] < 0);
    return n / c.length();
}

// Cosine similarity of the two clips over the shorter one's length.
double Similarity(const engine::AudioClip& a, const engine::AudioClip& b) {
    const size_t n = std::min(a.samples.size(), b.samples.size());
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < n; ++i) {
        ab += a.samples[i] * b.samples[i];
        aa += a.samples[i] * a.samples[i];
        bb += b.samples[i] * b.samples[i];
    }
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 1.0;
}

TEST(SoundArtTest, EveryEffectIsAClean44kHzClip) {
    for (const auto& clip : AllOfThem()) {
        ASSERT_TRUE(clip);
        SCOPED_TRACE(clip->name);
        EXPECT_EQ(clip->sampleRate, 44100);
        EXPECT_GT(clip->length(), 0.01f);
        EXPECT_LT(clip->length(), 2.0f);
        float peak = 0;
        double energy = 0;
        for (float s : clip->samples) {
            ASSERT_TRUE(std::isfinite(s));
            peak = std::max(peak, std::abs(s));
            energy += s * s;
        }
        EXPECT_GT(peak, 0.3f);   // loud enough to hear
        EXPECT_LT(peak, 0.95f);  // headroom: never clipped, even with a second effect on top
        EXPECT_GT(energy / clip->samples.size(), 1e-4);
        EXPECT_LT(std::abs(clip->samples.front()), 0.05f);  // starts without a click
        EXPECT_LT(std::abs(clip->samples.back()), 0.01f);   // and ends without one
    }
}

TEST(SoundArtTest, EffectsAreDistinctAndInTheGamesOrder) {
    const char* names[] = {"Win",      "Pop",  "Trampoline", "KeyCollect", "Crash",
                           "Shooting", "Coin", "Gate",       "Fail"};
    ASSERT_EQ(GameSounds().size(), std::size(names));
    for (size_t i = 0; i < std::size(names); ++i) {
        EXPECT_EQ(GameSounds()[i]->name, names[i]);
        EXPECT_EQ(SoundByName(names[i]), GameSounds()[i]);
    }
    EXPECT_EQ(SoundByName("Tick"), TickSound());
    EXPECT_EQ(SoundByName("Boom"), nullptr);
    EXPECT_EQ(PopSound(), PopSound());  // made once, shared

    const auto all = AllOfThem();
    for (size_t i = 0; i < all.size(); ++i) {
        for (size_t j = i + 1; j < all.size(); ++j) {
            SCOPED_TRACE(all[i]->name + " vs " + all[j]->name);
            const double zi = ZeroCrossingsPerSecond(*all[i]), zj = ZeroCrossingsPerSecond(*all[j]);
            const bool otherLength = std::abs(all[i]->length() - all[j]->length()) > 0.02f;
            const bool otherPitch = std::abs(zi - zj) > 0.15 * std::max(zi, zj);
            EXPECT_TRUE(otherLength || otherPitch);
            EXPECT_LT(std::abs(Similarity(*all[i], *all[j])), 0.5);
        }
    }
    // Where the ear expects it: the crash is low, the chime and the tick are bright.
    EXPECT_LT(ZeroCrossingsPerSecond(*CrashSound()), 400);
    EXPECT_GT(ZeroCrossingsPerSecond(*KeyCollectSound()), 2500);
    EXPECT_GT(ZeroCrossingsPerSecond(*TickSound()), 2500);
    EXPECT_GT(ZeroCrossingsPerSecond(*CoinSound()), 2500);
    EXPECT_LT(ZeroCrossingsPerSecond(*FailSound()), 1200);  // low and sad
}

}  // namespace
}  // namespace dd
