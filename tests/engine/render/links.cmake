# Render tests open real windows, and draw the game's generated art (scene/art) as the game does.
target_link_libraries(${DD_TEST} PRIVATE engine_window)
if(TARGET dd_art)
  target_link_libraries(${DD_TEST} PRIVATE dd_art)
endif()
