target_link_libraries(${DD_BENCH} PRIVATE engine_window engine_render engine_ui engine_input engine_animation engine_time dd_art)
