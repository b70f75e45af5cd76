target_link_libraries(${DD_BENCH} PRIVATE engine_ui engine_input engine_tween engine_render)
