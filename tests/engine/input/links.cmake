# The tests step the clock and capture the warnings input writes.
target_link_libraries(${DD_TEST} PRIVATE engine_time engine_debug)
