# The UI tests drive fingers through the input module, and one draws a label in a real window.
target_link_libraries(${DD_TEST} PRIVATE engine_input engine_window engine_time engine_debug)
