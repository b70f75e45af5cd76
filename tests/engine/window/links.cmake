target_link_libraries(${DD_TEST} PRIVATE SDL2::SDL2)
