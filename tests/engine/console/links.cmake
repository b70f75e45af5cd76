# The console draws over a real window and is toggled by a synthetic SDL key event.
target_link_libraries(${DD_TEST} PRIVATE engine_window engine_debug SDL2::SDL2)
