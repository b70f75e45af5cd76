# The run's frame: the game layer and the scene layer's templates, headless.
target_link_libraries(${DD_BENCH} PRIVATE dd_scene game engine)
dd_layer_includes(${DD_BENCH} engine game scene)
