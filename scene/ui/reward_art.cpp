/*
 * Paints the pictures of the prize screens point by point and keeps them for the life of the
 * program. A painted picture is a function handed to ui_art::Paint, which asks it for a colour at
 * points from -1 to 1; inside it the order of the tests is the order of the layers. The skin and
 * trail icons are built from the art lists at the first request, so those lists have to be filled
 * by then.
 */
#include "scene/ui/reward_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "scene/art/art.h"
#include "scene/art/skins.h"
#include "scene/ui/ui_art.h"

namespace dd::reward_art {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kPrizeItems = 7;

// Signed distance to a rounded box centred on the origin, inside at 0 or less. q is measured from
// the centre of the nearest corner arc: with half (0.86, 0.44) and r 0.1 the point (0.86, 0.44)
// gives q (0.1, 0.1), and 0.141 - 0.1 is above 0, so the corner is cut off. r must not exceed the
// smaller half size.
bool InRoundedBox(glm::vec2 p, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p) - half + glm::vec2(r);
    return glm::length(glm::max(q, glm::vec2(0))) + std::min(std::max(q.x, q.y), 0.0f) - r <= 0;
}

}  // namespace

engine::SpritePtr WheelFace(int segments) {
    static std::map<int, engine::SpritePtr> faces;
    // A reference into the map, so the assignment below fills the cache entry. It spares
    // repainting 512 x 512 pixels, over a million calls of the painter. The key is the count as
    // passed, before it is raised to at least one wedge.
    engine::SpritePtr& face = faces[segments];
    if (face) return face;
    const int n = std::max(segments, 1);
    const glm::vec3 colors[4] = {
        {0.98f, 0.36f, 0.38f}, {1.0f, 0.74f, 0.2f}, {0.3f, 0.72f, 0.98f}, {0.45f, 0.82f, 0.4f}};
    face = engine::Sprite::Of(ui_art::Paint(512, "WheelFace", [&](glm::vec2 p) {
        const float r = glm::length(p);
        if (r > 0.99f) return glm::vec4(0);
        if (r > 0.9f) return glm::vec4(0.96f, 0.7f, 0.16f, 1);  // the rim
        if (r > 0.885f) return glm::vec4(0.75f, 0.45f, 0.08f, 1);
        // Clockwise from the top, segment 0 centred there.
        float a = std::atan2(p.x, p.y) / (2 * kPi) * static_cast<float>(n) + 0.5f;
        // Left of the top the angle can be negative, so n is added before fmod. For n = 8 a point
        // straight right gives 0.25 * 8 + 0.5 = 2.5, wedge 2; straight left gives -1.5 + 8 = 6.5,
        // wedge 6.
        a = std::fmod(a + static_cast<float>(n), static_cast<float>(n));
        const int seg = static_cast<int>(a) % n;
        // Distance to the nearer wedge border as a fraction of a wedge: 0 on the border, 0.5 in
        // the middle.
        const float edge = std::min(a - std::floor(a), std::ceil(a) - a);
        // Four colours in turn; the last segment never matches the first one (n is not 1 mod 4).
        glm::vec3 c = colors[seg % 4];
        // With n = 9 wedge 8 would get colour 0 beside wedge 0; it takes colour 2, which also
        // differs from colour 3 of wedge 7. A single wedge keeps colour 0.
        if (seg == n - 1 && seg % 4 == 0 && n > 1) c = colors[2];
        // Scaling by r turns the angular distance into one along the arc, so a spoke is equally
        // wide from hub to rim.
        if (edge * r < 0.012f) c = glm::vec3(1);  // white spokes between the segments
        c *= 0.86f + 0.14f * r;
        // The hub comes after the spokes and so covers the point where they meet.
        if (r < 0.2f) return glm::vec4(1, 0.86f, 0.3f, 1);
        if (r < 0.22f) return glm::vec4(0.75f, 0.45f, 0.08f, 1);
        return glm::vec4(c, 1);
    }));
    return face;
}

engine::SpritePtr Pointer() {
    static const engine::SpritePtr s = engine::Sprite::Of(ui_art::Paint(128, "WheelPointer", [](glm::vec2 p) {
        // The hinge: a disc at the top; the body narrows to a tip at the bottom.
        const glm::vec2 hinge(0, 0.62f);
        const float rh = glm::length(p - hinge);
        if (rh < 0.14f) return glm::vec4(1, 0.95f, 0.8f, 1);
        if (rh < 0.34f) return glm::vec4(0.85f, 0.16f, 0.2f, 1);
        const float t = (0.62f - p.y) / 1.58f;  // 0 at the hinge, 1 at the tip
        if (t < 0 || t > 1) return glm::vec4(0);
        // The body starts as wide as the hinge disc (0.34) and closes at y = -0.96; halfway down,
        // at y = -0.17, it is 0.17 to each side.
        const float half = 0.34f * (1 - t);
        if (std::abs(p.x) > half) return glm::vec4(0);
        const float shade = std::abs(p.x) < half * 0.35f ? 1.0f : 0.85f;
        return glm::vec4(0.93f * shade, 0.22f * shade, 0.26f * shade, 1);
    }));
    return s;
}

engine::SpritePtr ClosedChest() {
    static const engine::SpritePtr s = engine::Sprite::Of(ui_art::Paint(192, "ClosedChest", [](glm::vec2 p) {
        const glm::vec3 wood(0.66f, 0.38f, 0.18f), dark(0.42f, 0.22f, 0.1f), gold(1.0f, 0.8f, 0.22f);
        // Body: a box in the lower part; lid: a rounded dome above it.
        const bool body = InRoundedBox(p - glm::vec2(0, -0.32f), {0.86f, 0.44f}, 0.1f);
        const bool lid = InRoundedBox(p - glm::vec2(0, 0.26f), {0.86f, 0.26f}, 0.22f);
        if (!body && !lid) return glm::vec4(0);
        // From here later assignments paint over earlier ones: seam, bands, lock, keyhole. Moving
        // the lock above the seam would draw the seam across it.
        glm::vec3 c = wood;
        if (std::abs(p.y - 0.0f) < 0.05f) c = dark;                                    // the seam
        if (std::abs(p.x + 0.55f) < 0.09f || std::abs(p.x - 0.55f) < 0.09f) c = gold;  // the bands
        if (InRoundedBox(p - glm::vec2(0, -0.05f), {0.16f, 0.2f}, 0.06f)) c = gold;    // the lock
        if (InRoundedBox(p - glm::vec2(0, -0.09f), {0.04f, 0.08f}, 0.03f)) c = dark;
        // The inner box reaches up to y = 0.64, above the lid's top at 0.52, so the darkening
        // falls on the sides and the bottom.
        if (!InRoundedBox(p - glm::vec2(0, -0.02f), {0.8f, 0.66f}, 0.16f)) c *= 0.8f;  // the rim darker
        return glm::vec4(c, 1);
    }));
    return s;
}

const std::vector<engine::SpritePtr>& SkinIcons() {
    static const std::vector<engine::SpritePtr> icons = [] {
        std::vector<engine::SpritePtr> out;
        const auto& skins = art::PlayerSkins();
        // Item 0 has no icon. A skin missing from the list gets a white swatch, which keeps the
        // vector at its full length for callers that index by i - 1.
        for (int i = 1; i <= kPrizeItems; ++i) {
            const glm::vec4 sw =
                static_cast<size_t>(i) < skins.size() ? skins[static_cast<size_t>(i)].swatch : glm::vec4(1);
            const std::string name = "SkinIcon" + std::to_string(i);
            out.push_back(engine::Sprite::Of(ui_art::Paint(128, name.c_str(), [sw](glm::vec2 p) {
                const float r = glm::length(p);
                if (r > 0.96f) return glm::vec4(0);
                if (r > 0.82f) return glm::vec4(1, 1, 1, 1);
                // A figure eight of two rings: the digit the skin draws numbers with.
                const float top = glm::length(p - glm::vec2(0, 0.25f)),
                            bottom = glm::length(p - glm::vec2(0, -0.25f));
                const bool eight = (top > 0.12f && top < 0.25f) || (bottom > 0.13f && bottom < 0.29f);
                const glm::vec3 c = eight ? glm::vec3(1) : glm::vec3(sw) * (0.8f + 0.2f * (1 - r));
                return glm::vec4(c, 1);
            })));
        }
        return out;
    }();
    return icons;
}

const std::vector<engine::SpritePtr>& TrailIcons() {
    static const std::vector<engine::SpritePtr> icons = [] {
        std::vector<engine::SpritePtr> out;
        const auto& trails = art::Art().textures.trails;
        // The index stops at the last texture: with five textures items 5 to 7 repeat the picture
        // of item 4.
        for (int i = 1; i <= kPrizeItems; ++i)
            out.push_back(
                engine::Sprite::Of(trails[static_cast<size_t>(std::min<int>(i, trails.size() - 1))]));
        return out;
    }();
    return icons;
}

}  // namespace dd::reward_art
