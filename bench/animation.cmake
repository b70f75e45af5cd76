target_link_libraries(${DD_BENCH} PRIVATE engine_animation engine_object engine_time dd_art)
