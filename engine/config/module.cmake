# JSON parsing stays inside remote_config.cpp.
target_link_libraries(${DD_MODULE} PRIVATE nlohmann_json::nlohmann_json engine_debug)
