#include "scene/art/skins.h"

#include <array>

#include "scene/art/mesh_kit.h"

namespace dd::art {

namespace {

using Ten = std::array<uint32_t, 10>;

struct SkinDef {
    const char* name;
    Ten positive;
    Ten negative;
    uint32_t symbol;
    uint32_t negativeSymbol;
    float rim;
    float emission;
};

engine::MaterialPtr Lit(uint32_t rgb, const std::string& name, float rim, float emission) {
    auto m = MakeLitMaterial(Hex(rgb), name.c_str());
    m->SetFloat("_Rim", rim);
    if (emission > 0) m->SetFloat("_Emission", emission);
    return m;
}

SkinArt Make(const SkinDef& d) {
    SkinArt s;
    s.name = d.name;
    s.swatch = Hex(d.positive[1]);
    for (int i = 0; i < 10; ++i) {
        s.materials.digitMaterial[i] =
            Lit(d.positive[i], s.name + "_Digit" + std::to_string(i), d.rim, d.emission);
        s.materials.negativeDigitMaterial[i] =
            Lit(d.negative[i], s.name + "_NegativeDigit" + std::to_string(i), d.rim, d.emission);
    }
    s.materials.positiveMaterial = Lit(d.symbol, s.name + "_Symbol", d.rim, d.emission);
    s.materials.negativeMaterial = Lit(d.negativeSymbol, s.name + "_NegativeSymbol", d.rim, d.emission);
    return s;
}

// Shades of red every skin's negatives are drawn from, so "minus" looks the same whatever is worn.
constexpr Ten kReds{0xE02436, 0xE8313F, 0xD91E30, 0xF0404A, 0xC9182B,
                    0xE52B3A, 0xD42235, 0xEB3844, 0xDE2737, 0xC71C2E};

const std::array<SkinDef, 8> kSkins{{
    // The plain palette: every digit its own bright colour, gold currency signs.
    {"Classic",
     {0x2F9BFF, 0x39D353, 0xFFC21A, 0xFF7A1A, 0xB45CFF, 0x19D3C5, 0xFF4FA3, 0x6B7BFF, 0xA6E22E, 0xF2F5FF},
     kReds,
     0xFFD629,
     0xEE2938,
     0.22f,
     0},
    // Soft pastels with a strong bright edge.
    {"Candy",
     {0xFF9ECF, 0x9BF2C8, 0xFFE48F, 0xC6A8FF, 0x8FD8FF, 0xFFB38F, 0xB8F28F, 0xFF8FB0, 0x8FF2EE, 0xE0A8FF},
     kReds,
     0xFFF0F7,
     0xE02A4A,
     0.45f,
     0.1f},
    // Sea blues and teals.
    {"Ocean",
     {0x0077FF, 0x00A8E8, 0x00C2C7, 0x1DD3B0, 0x3A86FF, 0x48CAE4, 0x0096C7, 0x00B4D8, 0x5AA9E6, 0x2EC4B6},
     kReds,
     0xE0F7FF,
     0xEE2938,
     0.3f,
     0},
    // Glowing signs: the colours partly ignore the light.
    {"Neon",
     {0xFF2BD6, 0x2BFFF1, 0xB6FF2B, 0xFFE62B, 0x7A2BFF, 0x2B8CFF, 0xFF8A2B, 0x2BFF7A, 0xFF2B8C, 0x2BD4FF},
     {0xFF1F3D, 0xFF2A48, 0xFF1735, 0xFF3552, 0xF51030, 0xFF2542, 0xFA1A3A, 0xFF304D, 0xFF2040, 0xF0122E},
     0xFFFFFF,
     0xFF1F3D,
     0.5f,
     0.45f},
    // Polished gold, told apart digit by digit by warmth.
    {"Gold",
     {0xFFD23F, 0xF7C531, 0xFFDB58, 0xEDB82B, 0xFFE173, 0xF2BF36, 0xFFD64A, 0xE8B020, 0xFFE066, 0xF5C842},
     {0xD4372C, 0xDC4133, 0xCC2F26, 0xE34A3A, 0xC42A22, 0xD93D30, 0xCF3328, 0xE04536, 0xD6392E, 0xC02620},
     0xFFF3C4,
     0xD4372C,
     0.6f,
     0.05f},
    // Leaf greens and sunny yellows.
    {"Jungle",
     {0x2DC653, 0x7BD93A, 0xB8E62E, 0x1FAA59, 0x4ED98B, 0x9BD149, 0x38B000, 0x70E000, 0x5EC962, 0xC7E93A},
     kReds,
     0xFFE45C,
     0xEE2938,
     0.25f,
     0},
    // Dark glass with bright rims (falling over dims it further).
    {"Midnight",
     {0x3A3F5C, 0x2F3550, 0x444A6B, 0x363B59, 0x40466A, 0x31364F, 0x3C4262, 0x2C3149, 0x464D70, 0x383D5A},
     {0xB8192B, 0xC21F31, 0xAD1426, 0xCC2638, 0xA51022, 0xBD1C2E, 0xB31728, 0xC72335, 0xBA1A2C, 0xA00E1F},
     0x9DB4FF,
     0xC21F31,
     0.9f,
     0},
    // Frost: icy whites and pale blues.
    {"Ice",
     {0xE8F6FF, 0xC9ECFF, 0xDFF9FB, 0xB8E1FF, 0xF0FAFF, 0xCDEFFF, 0xA9DEF9, 0xE4F1FE, 0xD0F4FF, 0xBEE3F8},
     kReds,
     0xFFFFFF,
     0xEE2938,
     0.5f,
     0.15f},
}};

const SkinDef kEnemy{
    "Enemy",
    {0x3D8BFF, 0x4A95FF, 0x338AF5, 0x5AA0FF, 0x2F80F0, 0x4B93FA, 0x3A88FF, 0x5C9DFF, 0x4390F8, 0x3584F2},
    kReds,
    0xEAF3FF,
    0xEE2938,
    0.35f,
    0};

}  // namespace

const std::vector<SkinArt>& PlayerSkins() {
    static const std::vector<SkinArt> skins = [] {
        std::vector<SkinArt> out;
        for (const SkinDef& d : kSkins) out.push_back(Make(d));
        return out;
    }();
    return skins;
}

const SkinArt& EnemySkin() {
    static const SkinArt skin = Make(kEnemy);
    return skin;
}

}  // namespace dd::art
