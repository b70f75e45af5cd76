# The synthesised effects live in the scene layer; plays are checked in the services' event log.
target_link_libraries(${DD_TEST} PRIVATE dd_audio_art engine_services engine_debug)
