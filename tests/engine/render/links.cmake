# Render tests open real windows, step scenes on the headless runtime, and draw the game's
# generated art (scene/art) as the game does.
target_link_libraries(${DD_TEST} PRIVATE engine_window engine_runtime)
target_link_libraries(${DD_TEST} PRIVATE dd_art)
# The presentation check draws a label through the UI pass.
target_link_libraries(${DD_TEST} PRIVATE engine_ui engine_input)
