// debug/check: the assert for programming errors. DD_ASSERT(condition, "what broke") stops the
// program with the condition, the place and the message on stderr when the condition is false.
// It is on in every build (debug, release, sanitizers): a broken invariant is a bug to find, not a
// state to play on in.
//
// Use it where a false condition can only mean the code is wrong (a list out of step with its
// index, a component wired without what it needs). Bad data from outside (a level file, a stored
// value, a tuning text) is never asserted: it gets its documented default and a log line; and where
// the game's rules say "nothing happens", a quiet guard is the rule, not a check.
#pragma once

namespace engine {

[[noreturn]] void AssertFailed(const char* condition, const char* file, int line, const char* message);

}  // namespace engine

#define DD_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, __FILE__, __LINE__, message))
