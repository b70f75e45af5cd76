# The reward wheel's screen from the scene layer, headless.
target_link_libraries(${DD_BENCH} PRIVATE dd_scene game engine)
dd_layer_includes(${DD_BENCH} engine game scene)
