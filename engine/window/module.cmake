target_link_libraries(${DD_MODULE} PUBLIC engine_render PRIVATE engine_debug engine_platform SDL2::SDL2 PkgConfig::EPOXY PkgConfig::STB ${CMAKE_DL_LIBS})
