# The number figures' rig (scene/art) is tested here with the state machine it plays.
target_link_libraries(${DD_TEST} PRIVATE dd_art)
