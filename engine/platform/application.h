// application: run-wide flags of the game application.
#pragma once

namespace engine {

class Application {
public:
    // Frames per second the loop aims for; -1 (the default) leaves it to the platform and vertical
    // sync. Zero or negative values are stored as -1.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    // True while the game runs; tools that build scenes without playing them (the level tool)
    // set it false.
    static bool isPlaying();
    static void SetIsPlaying(bool playing);
};

}  // namespace engine
