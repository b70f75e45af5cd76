# fmt is part of the public call shape (format strings checked at compile time); spdlog stays inside.
target_link_libraries(${DD_MODULE} PUBLIC fmt::fmt PRIVATE spdlog::spdlog)
