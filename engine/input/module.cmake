target_link_libraries(${DD_MODULE} PUBLIC engine_signal glm::glm PRIVATE engine_time engine_debug)
