# The number figures' rig (scene/art) is tested here with the state machine it plays; the
# constraint tests run whole frames.
target_link_libraries(${DD_TEST} PRIVATE dd_art engine_runtime)
