target_link_libraries(${DD_BENCH} PRIVATE engine_window engine_render engine_runtime dd_art)
