# SDL2_ttf stays inside font.cpp: no TTF type reaches a header. Drawing goes through engine/render,
# so the toolkit holds no GL code and runs headless.
target_link_libraries(${DD_MODULE} PUBLIC engine_object engine_render engine_tween engine_signal glm::glm
                      PRIVATE engine_input engine_debug SDL2_ttf::SDL2_ttf SDL2::SDL2)
