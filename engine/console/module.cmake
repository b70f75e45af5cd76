# Dear ImGui (with its SDL2 and OpenGL 3 backends, all in the system library) stays inside
# console.cpp; the header the game includes is plain C++.
target_link_libraries(${DD_MODULE} PRIVATE engine_debug PkgConfig::IMGUI SDL2::SDL2 ${CMAKE_DL_LIBS})
