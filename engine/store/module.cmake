# SQLite stays behind store.cpp: no SQLite type reaches a header the game includes.
target_link_libraries(${DD_MODULE} PRIVATE SQLite::SQLite3 engine_debug engine_platform)
