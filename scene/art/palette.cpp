/*
 * Holds the digit colour tables and turns them into lit materials. MakeCharacterMaterials walks
 * the ten digits, pairs each table entry with MakeLitMaterial and adds the two symbol materials.
 * Every call makes a fresh set of 22 materials, so keep the result rather than calling it for each
 * character.
 */
#include "scene/art/palette.h"

#include <string>

namespace dd::art {

namespace {
// Splits 0xRRGGBB into channels from 0 to 1 with full alpha: 0x2F9BFF gives 47/255, 155/255 and 1,
// about (0.18, 0.61, 1).
constexpr glm::vec4 Rgb(uint32_t rgb) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, 1.0f};
}
}  // namespace

const std::array<glm::vec4, 10> kDigitColors{
    Rgb(0x2F9BFF),  // 0 blue
    Rgb(0x39D353),  // 1 green
    Rgb(0xFFC21A),  // 2 yellow
    Rgb(0xFF7A1A),  // 3 orange
    Rgb(0xB45CFF),  // 4 violet
    Rgb(0x19D3C5),  // 5 teal
    Rgb(0xFF4FA3),  // 6 pink
    Rgb(0x6B7BFF),  // 7 indigo
    Rgb(0xA6E22E),  // 8 lime
    Rgb(0xF2F5FF),  // 9 white (a coral would read as a negative red)
};

const std::array<glm::vec4, 10> kNegativeDigitColors{
    Rgb(0xE02436), Rgb(0xE8313F), Rgb(0xD91E30), Rgb(0xF0404A), Rgb(0xC9182B),
    Rgb(0xE52B3A), Rgb(0xD42235), Rgb(0xEB3844), Rgb(0xDE2737), Rgb(0xC71C2E),
};

engine::MaterialPtr MakeLitMaterial(glm::vec4 color, const char* name) {
    auto m = std::make_shared<engine::Material>(engine::ShaderKind::Lit, color, name);
    m->SetFloat("_Rim", 0.22f);
    return m;
}

CharacterMaterials MakeCharacterMaterials(glm::vec4 tint, float tintAmount) {
    CharacterMaterials out;
    for (int d = 0; d < 10; ++d) {
        glm::vec4 c = glm::mix(kDigitColors[d], tint, tintAmount);
        // The mix blends alpha as well, so a tint with alpha below 1 would otherwise leak into the
        // digit.
        c.a = 1;
        out.digitMaterial[d] = MakeLitMaterial(c, ("Digit" + std::to_string(d)).c_str());
        // Negative digits ignore the tint, so they stay red in every skin.
        out.negativeDigitMaterial[d] =
            MakeLitMaterial(kNegativeDigitColors[d], ("NegativeDigit" + std::to_string(d)).c_str());
    }
    out.positiveMaterial = MakeLitMaterial(kPositiveSymbolColor, "PositiveSymbol");
    out.negativeMaterial = MakeLitMaterial(kNegativeSymbolColor, "NegativeSymbol");
    return out;
}

}  // namespace dd::art
