target_link_libraries(${DD_MODULE} PUBLIC engine_object engine_resources engine_routine)
