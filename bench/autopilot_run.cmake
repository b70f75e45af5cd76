# Whole levels through the scenario runner.
target_link_libraries(${DD_BENCH} PRIVATE engine dd_sim nlohmann_json::nlohmann_json)
