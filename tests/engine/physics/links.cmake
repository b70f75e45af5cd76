target_link_libraries(${DD_TEST} PRIVATE engine_runtime)
