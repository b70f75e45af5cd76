/*
 * Creates single UI elements and sets their look in one call, returning the element for further
 * changes. Labels and containers are made deaf to taps, while an image takes them only on request.
 */
#include "scene/ui/screen_kit.h"

namespace dd::kit {

engine::Image* Img(std::string_view name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                   glm::vec4 color, const engine::SpritePtr& sprite, bool sliced, bool raycast) {
    engine::Image* img = engine::UI::Create<engine::Image>(name, parent, pos, size);
    img->color = color;
    img->sprite = sprite;
    // Sliced suits sprites with a border, whose corners must keep their shape at other sizes;
    // Simple stretches the whole picture.
    img->type = sliced ? engine::ImageType::Sliced : engine::ImageType::Simple;
    img->raycastTarget = raycast;
    return img;
}

engine::Text* Label(std::string_view name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                    std::string_view text, int fontSize, glm::vec4 color, bool bold) {
    engine::Text* t = engine::UI::Create<engine::Text>(name, parent, pos, size);
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->color = color;
    t->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    return t;
}

engine::Button* Btn(std::string_view name, engine::Transform* parent, glm::vec2 pos, glm::vec2 size,
                    glm::vec4 color, std::string_view text, int fontSize) {
    engine::Button* b = engine::UI::Create<engine::Button>(name, parent, pos, size);
    // A button without an image of its own is left unstyled.
    if (auto* img = b->gameObject()->GetComponent<engine::Image>()) {
        img->sprite = ui_art::Sprites().pill;
        img->type = engine::ImageType::Sliced;
        img->color = color;
    }
    // An empty text creates no label child, leaving room for the caller's own content.
    if (!text.empty())
        Label("Label", b->transform(), {0, 4}, size, text, fontSize)->rectTransform()->Stretch();
    return b;
}

engine::Panel* Container(std::string_view name, engine::Transform* parent) {
    engine::Panel* p = engine::UI::Create<engine::Panel>(name, parent);
    // The clear colour only hides the panel; without the raycast switch below it could still take
    // taps, as a DimmedPanel popup does.
    p->color = kClear;
    p->raycastTarget = false;
    return p;
}

}  // namespace dd::kit
