# SDL audio stays inside audio.cpp; plays are recorded through the services' event log.
target_link_libraries(${DD_MODULE} PUBLIC engine_object glm::glm PRIVATE engine_services engine_debug SDL2::SDL2)
