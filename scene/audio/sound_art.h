// The game's sound effects, made from oscillators, noise and envelopes when first asked for.
//
// The effects the feedback services play, indexed like the game's Sounds list (Win 0, Pop 1,
// Trampoline 2, KeyCollect 3, Crash 4, Shooting 5, Coin 6, Gate 7, Fail 8), and the reward wheel's
// tick. Each is a mono
// clip at 44.1 kHz named as above; the name is what the service log records for a play. They are
// built once, deterministically (the noise has a fixed seed), and shared.
#pragma once

#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace dd {

// A rising arpeggio that lands on a bright chord: the level is won.
engine::AudioClipPtr WinSound();
// A short bubbly pop: the player's number grows.
engine::AudioClipPtr PopSound();
// A springy boing: a jumper throws the player up.
engine::AudioClipPtr TrampolineSound();
// A bright two-note chime: a chest key is picked up.
engine::AudioClipPtr KeyCollectSound();
// A soft low thud: the player bumps into something.
engine::AudioClipPtr CrashSound();
// A light falling "pew": a shot.
engine::AudioClipPtr ShootingSound();
// A quick bright double ping: a coin is picked up.
engine::AudioClipPtr CoinSound();
// A rising swish with a chime on top: a gate is passed.
engine::AudioClipPtr GateSound();
// Three falling notes that sag at the end: the level is lost.
engine::AudioClipPtr FailSound();
// A dry click: the reward wheel's pointer passes a peg.
engine::AudioClipPtr TickSound();

// The nine of the Sounds list, in its order.
const std::vector<engine::AudioClipPtr>& GameSounds();
// Any of the ten by name ("Win" ... "Fail", "Tick"), or null.
engine::AudioClipPtr SoundByName(std::string_view name);

}  // namespace dd
