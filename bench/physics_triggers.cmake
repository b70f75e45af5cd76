target_link_libraries(${DD_BENCH} PRIVATE engine_physics)
