# A seed must give the same numbers on every build and CPU: keep the compiler from fusing a*b+c
# into one rounding (FMA), which would change the low bits of the sphere and circle draws.
target_link_libraries(${DD_MODULE} PUBLIC glm::glm)
target_compile_options(${DD_MODULE} PRIVATE -ffp-contract=off)
