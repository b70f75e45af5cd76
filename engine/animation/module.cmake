target_link_libraries(${DD_MODULE} PUBLIC glm::glm engine_ref engine_time engine_object engine_debug)
