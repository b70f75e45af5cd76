target_link_libraries(${DD_MODULE} PUBLIC engine_ref engine_time glm::glm)
