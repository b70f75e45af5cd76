target_link_libraries(${DD_MODULE} PUBLIC engine_ref engine_time engine_routine engine_debug glm::glm)
