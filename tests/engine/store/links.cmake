# The tests build files of other programs' layouts and hold locks with SQLite directly.
target_link_libraries(${DD_TEST} PRIVATE SQLite::SQLite3 engine_debug engine_platform)
