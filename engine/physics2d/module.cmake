target_link_libraries(${DD_MODULE} PUBLIC engine_object glm::glm PRIVATE engine_debug box2d::box2d)
