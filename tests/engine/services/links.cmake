# The tests capture the warnings the services write.
target_link_libraries(${DD_TEST} PRIVATE engine_debug)
