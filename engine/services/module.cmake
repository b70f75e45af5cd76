# nlohmann-json builds the event lines inside service_log.cpp only; no JSON type is public.
target_link_libraries(${DD_MODULE} PUBLIC engine_signal engine_time PRIVATE engine_debug
                      nlohmann_json::nlohmann_json spdlog::spdlog)
