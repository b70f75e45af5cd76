target_link_libraries(${DD_MODULE} PUBLIC glm::glm PRIVATE engine_debug PkgConfig::BULLET)
