target_link_libraries(${DD_MODULE} PUBLIC glm::glm engine_ref engine_time
                      PRIVATE PkgConfig::EPOXY Freetype::Freetype PkgConfig::GLU)
