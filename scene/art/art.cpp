/*
 * Assembles the meshes and textures that are generated in code and files them with engine
 * Resources under fixed path strings. BuildArt() returns a complete ArtLibrary by value, and Art()
 * keeps one of them for the life of the program, so its first caller pays for the build.
 * RegisterArtAssets() starts from that library, then adds the pieces of the track, finish, pet and
 * figure modules. What it registers are shared pointers, so code that loads by path and code that
 * calls Art() use the same objects.
 */
#include "scene/art/art.h"

#include <chrono>
#include <string>

#include "engine/debug/log.h"
#include "engine/render/primitives.h"
#include "engine/resources/resources.h"
#include "scene/art/finish_art.h"
#include "scene/art/number_character_rig.h"
#include "scene/art/pets.h"
#include "scene/art/track_art.h"

namespace dd::art {

ArtLibrary BuildArt(const CharacterMeshesDef& characters) {
    // The clock starts before the character meshes, so buildMilliseconds covers them too. A steady
    // clock keeps a change of system time out of the figure.
    const auto start = std::chrono::steady_clock::now();
    ArtLibrary art;
    art.characters = BuildCharacterMeshes(characters);
    namespace prim = engine::primitives;
    // Small round things (bullets, coins) are everywhere and often far: the sphere carries coarser
    // versions, so forty bullets do not cost forty full spheres.
    auto sphere = prim::Sphere();
    // Coarser versions go in order of falling threshold, read as in the character meshes: a
    // fraction of the view's height. On a 960-pixel screen the 12 by 6 sphere takes over at about
    // 58 pixels and the 8 by 4 one at 24.
    sphere->lods = {{prim::Sphere(0.5f, 12, 6), 0.06f}, {prim::Sphere(0.5f, 8, 4), 0.025f}};
    // The rounded box (plates, boards, beams of the level end) rounds in one segment fewer per
    // step once its corners are under about six and then three pixels at the highest quality.
    auto rounded = prim::RoundedBox({1, 1, 1}, 0.12f, 3);
    // Size and corner radius stay the same in all three versions and just the segment count drops,
    // so the box does not change its dimensions when the level switches.
    rounded->lods = {{prim::RoundedBox({1, 1, 1}, 0.12f, 2), 0.18f}, {prim::RoundedBox({1, 1, 1}, 0.12f, 1), 0.09f}};
    // Filled by position in the member order of PrimitiveMeshes. The members share one type, so
    // two swapped entries would still compile and draw the wrong shape.
    art.primitives = {prim::Box(),     rounded,
                      sphere,          prim::Cylinder(),
                      prim::Capsule(), prim::Plane(1, 1, 1),
                      prim::Cone(),    prim::Torus(),
                      prim::Quad()};
    art.textures.road = MakeRoadTexture();
    art.textures.sky = MakeSkyTexture();
    for (int i = 0; i < kTrailCount; ++i) art.textures.trails[i] = MakeTrailTexture(i);
    art.textures.softCircle = MakeSoftCircleTexture();
    art.textures.sparkle = MakeSparkleTexture();
    art.textures.confetti = MakeConfettiTexture();
    art.textures.smoke = MakeSmokeTexture();
    art.textures.ring = MakeRingTexture();
    art.textures.blobShadow = MakeBlobShadowTexture();
    art.buildMilliseconds =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    return art;
}

const ArtLibrary& Art() {
    // The static's initializer runs once, even with several threads calling, and the lambda keeps
    // the log line inside that single run. Nothing called by BuildArt() may call Art(), as that
    // would re-enter the initialization.
    static const ArtLibrary art = [] {
        ArtLibrary a = BuildArt();
        engine::Log::Info("art: built in {:.1f} ms", a.buildMilliseconds);
        return a;
    }();
    return art;
}

namespace {
// The cast shares ownership and copies nothing, so a write through a pointer loaded from Resources
// would also change what users of Art() see.
template <class T>
void File(const std::string& path, const std::shared_ptr<const T>& asset) {
    // Resources hands out shared pointers to mutable assets; the art itself is never changed.
    engine::Resources::RegisterAsset<T>(path, std::const_pointer_cast<T>(asset));
}
}  // namespace

// Has to run before a template loads one of these paths. It builds the library itself if Art() has
// not been called yet.
void RegisterArtAssets() {
    const ArtLibrary& a = Art();
    // Slots 0 to 9 hold the digits and slot 10 the minus sign, which is why the minus is filed
    // apart from the loop.
    for (int d = 0; d < 10; ++d) File("Art/Digits/" + std::to_string(d), a.characters.digitMeshes[d]);
    File("Art/Digits/Minus", a.characters.digitMeshes[10]);
    // The style names can be taken by index because BuildCharacterMeshes() adds one mesh per entry
    // of kMoneyStyles, in that order.
    for (size_t i = 0; i < a.characters.moneyMeshes.size(); ++i)
        File(std::string("Art/Money/") + kMoneyStyles[i].name, a.characters.moneyMeshes[i]);
    File("Art/Math/Point", a.characters.mathMeshes[0]);
    File("Art/Math/Times", a.characters.mathMeshes[1]);
    File("Art/Math/Divide", a.characters.mathMeshes[2]);
    const PrimitiveMeshes& p = a.primitives;
    const std::pair<const char*, engine::MeshPtr> prims[] = {
        {"Box", p.box},           {"RoundedBox", p.roundedBox}, {"Sphere", p.sphere},
        {"Cylinder", p.cylinder}, {"Capsule", p.capsule},       {"Plane", p.plane},
        {"Cone", p.cone},         {"Torus", p.torus},           {"Quad", p.quad}};
    for (const auto& [name, mesh] : prims) File(std::string("Art/Primitives/") + name, mesh);
    const ArtTextures& t = a.textures;
    File<engine::Texture>("Art/Textures/Road", t.road);
    File<engine::Texture>("Art/Textures/Sky", t.sky);
    for (int i = 0; i < kTrailCount; ++i) {
        // Each trail texture is filed twice, by name and by number, so it can be loaded either
        // way; both paths lead to one texture.
        File<engine::Texture>(std::string("Art/Textures/Trail/") + kTrailNames[i], t.trails[i]);
        File<engine::Texture>("Art/Textures/Trail/" + std::to_string(i), t.trails[i]);
    }
    File<engine::Texture>("Art/Textures/Particles/SoftCircle", t.softCircle);
    File<engine::Texture>("Art/Textures/Particles/Sparkle", t.sparkle);
    File<engine::Texture>("Art/Textures/Particles/Confetti", t.confetti);
    File<engine::Texture>("Art/Textures/Particles/Smoke", t.smoke);
    File<engine::Texture>("Art/Textures/Particles/Ring", t.ring);
    File<engine::Texture>("Art/Textures/BlobShadow", t.blobShadow);

    // Files the gate materials itself, under "GateMaterials/" instead of "Art/".
    RegisterGateMaterials();
    const TrackArt& track = Track();
    File("Art/Gate/Panel", track.gate.panel);
    File("Art/Gate/Frame", track.gate.frame);
    File("Art/Road/Surface", track.road.surface);
    File("Art/Road/Curbs", track.road.curbs);
    File("Art/Sky/Dome", track.sky.dome);
    const FinishArt& f = Finish();
    const std::pair<const char*, engine::MeshPtr> finish[] = {
        {"Block", f.block},       {"BlockFace", f.blockFace},   {"Edge", f.edge},
        {"DoorLeft", f.doorLeft}, {"DoorRight", f.doorRight},   {"DoorPane", f.doorPane},
        {"GatePost", f.gatePost}, {"GateBeam", f.gateBeam},     {"FloorArea", f.floorArea},
        {"Coin", f.coin},         {"CashBundle", f.cashBundle}, {"CashStack", f.cashStack},
        {"ChestKey", f.chestKey}};
    for (const auto& [name, mesh] : finish) File(std::string("Art/Finish/") + name, mesh);
    // The order must match f.chests: index 1, for example, becomes "Art/Chests/Silver/Base" and
    // "Art/Chests/Silver/Lid".
    const char* tiers[] = {"Bronze", "Silver", "Gold"};
    for (int i = 0; i < 3; ++i) {
        File(std::string("Art/Chests/") + tiers[i] + "/Base", f.chests[i].base);
        File(std::string("Art/Chests/") + tiers[i] + "/Lid", f.chests[i].lid);
    }
    // The pet's name is part of the path, so names have to differ for each pet to keep its own
    // entry.
    for (const PetArt& pet : Pets()) {
        File("Art/Pets/" + pet.name + "/Body", pet.body);
        File("Art/Pets/" + pet.name + "/Leg", pet.leg);
    }
    const NumberCharacterRig::Parts& figure = NumberCharacterRig::SharedParts();
    File("Art/Figure/Leg", figure.leg);
    File("Art/Figure/Shadow", figure.shadow);
    const std::pair<const char*, engine::MaterialPtr> materials[] = {
        {"GateFrame", track.gate.frameMaterial},
        {"RoadSurface", track.road.surfaceMaterial},
        {"RoadCurbs", track.road.curbMaterial},
        {"Sky", track.sky.material},
        {"Props", f.vertexColor},
        {"StagePaint", f.whitePaint},
        {"StagePane", f.pane},
        {"Pet", PetMaterial()},
        {"FigureLeg", figure.legMaterial},
        {"FigureShadow", figure.shadowMaterial}};
    // Materials go to Resources directly, without the const cast that File() applies to meshes and
    // textures.
    for (const auto& [name, m] : materials)
        engine::Resources::RegisterAsset<engine::Material>(std::string("Art/Materials/") + name, m);
}

}  // namespace dd::art
