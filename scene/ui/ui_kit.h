// ui_kit: the builders and the palette every screen of the game scene is laid out with — a
// container that lets taps through, a shade behind a popup, pictures, labels, buttons with a pill
// background (a non-empty text becomes their first child, a label over the whole button), the
// rewarded-ad button, cards, and pinning an element to an edge of the screen. The one kit: every
// screen (start, level end, shop, offers, chest room, wheel) builds with it.
#pragma once

#include <string>
#include <string_view>

#include <glm/glm.hpp>

#include "engine/ui/ui.h"
#include "scene/ui/screen_dim.h"
#include "scene/ui/ui_art.h"

namespace dd::ui_kit {

using engine::Button;
using engine::Image;
using engine::Panel;
using engine::RectTransform;
using engine::Text;
using engine::TextAnchor;
using engine::Transform;
using engine::UI;
using glm::vec2;
using glm::vec4;

// The palette of the screens: a sky blue game with warm buttons.
constexpr vec4 kWhite{1, 1, 1, 1};
constexpr vec4 kInk{0.16f, 0.18f, 0.30f, 1};
constexpr vec4 kShade{0.08f, 0.10f, 0.20f, 0.62f};
constexpr vec4 kGreen{0.30f, 0.80f, 0.38f, 1};
constexpr vec4 kOrange{1.0f, 0.60f, 0.18f, 1};
constexpr vec4 kGold{1.0f, 0.82f, 0.22f, 1};
constexpr vec4 kRed{0.93f, 0.30f, 0.32f, 1};
constexpr vec4 kPillDark{0.10f, 0.14f, 0.28f, 0.55f};
constexpr vec4 kCard{1, 1, 1, 1};
constexpr vec4 kBlue{0.22f, 0.52f, 0.96f, 1};
constexpr vec4 kButtonShadow{0.08f, 0.10f, 0.22f, 0.45f};
constexpr vec4 kClear{1, 1, 1, 0};

// The lower edge of the start screen's play button, above the bottom of the screen: the steering
// hint stands just below it, and the decline of an offer that opens over the start screen below
// the hint.
constexpr float kPlayButtonBottom = 340;

inline const ui_art::UISprites& S() {
    return ui_art::Sprites();
}

// A container that draws nothing and lets taps through to what lies behind it (the steering).
inline Panel* Container(std::string_view name, Transform* parent) {
    Panel* p = UI::Create<Panel>(name, parent);
    p->color = kClear;
    p->raycastTarget = false;
    return p;
}

// A popup's panel over a veil of `color` that covers the whole screen from its first frame.
inline Panel* Shade(std::string_view name, Transform* parent, vec4 color = kShade) {
    return DimmedPanel(std::string(name).c_str(), parent, color);
}

inline Image* Img(std::string_view name, Transform* parent, vec2 pos, vec2 size, vec4 color,
                  const engine::SpritePtr& sprite, bool sliced = false, bool raycast = false) {
    Image* img = UI::Create<Image>(name, parent, pos, size);
    img->color = color;
    img->sprite = sprite;
    img->type = sliced ? engine::ImageType::Sliced : engine::ImageType::Simple;
    img->raycastTarget = raycast;
    return img;
}

inline Text* Label(std::string_view name, Transform* parent, vec2 pos, vec2 size, std::string_view text,
                   int fontSize, vec4 color = kWhite, bool bold = true,
                   TextAnchor align = TextAnchor::MiddleCenter) {
    Text* t = UI::Create<Text>(name, parent, pos, size);
    t->SetText(text);
    t->SetFontSize(fontSize);
    t->color = color;
    t->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t->alignment = align;
    t->raycastTarget = false;
    return t;
}

inline Button* Btn(std::string_view name, Transform* parent, vec2 pos, vec2 size, vec4 color,
                   std::string_view text, int fontSize, const engine::SpritePtr& sprite = nullptr) {
    Button* b = UI::Create<Button>(name, parent, pos, size);
    if (auto* img = b->gameObject()->GetComponent<Image>()) {
        img->sprite = sprite ? sprite : S().pill;
        img->type = engine::ImageType::Sliced;
        img->color = color;
    }
    if (!text.empty()) {
        Text* t = Label("Label", b->transform(), {0, 4}, size, text, fontSize);
        t->rectTransform()->Stretch();
    }
    return b;
}

// A button that plays a rewarded ad: the ad badge at its left and a word (none: the caller adds
// its own label).
inline Button* AdButton(std::string_view name, Transform* parent, vec2 pos, vec2 size, vec4 color,
                        std::string_view word, int fontSize) {
    Button* b = Btn(name, parent, pos, size, color, "", 0);
    const float badge = size.y * 0.62f;
    Img("AdIcon", b->transform(), {-size.x * 0.5f + badge * 0.5f + 34, 2}, {badge, badge}, kWhite, S().ad);
    if (!word.empty())
        Label("Label", b->transform(), {badge * 0.35f, 4}, {size.x - badge, size.y}, word, fontSize);
    return b;
}

// A card in the middle of a popup.
inline Image* Card(std::string_view name, Transform* parent, vec2 pos, vec2 size) {
    return Img(name, parent, pos, size, kCard, S().rounded, true, true);
}

// Places an element at a point of the screen's edge: `anchor` in fractions, `offset` from it.
template <class T>
inline T* Pin(T* element, vec2 anchor, vec2 offset, vec2 size) {
    if (auto* rect = element->gameObject()->template GetComponent<RectTransform>())
        rect->Place(anchor, offset, size, anchor);
    return element;
}

}  // namespace dd::ui_kit
