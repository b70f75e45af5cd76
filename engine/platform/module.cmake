# The physics step length lives in the game clock; platform settings only forward to it.
target_link_libraries(${DD_MODULE} PUBLIC engine_time PRIVATE engine_debug)
