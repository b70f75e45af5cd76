// The rest of the generated art: gate materials by path, skins whose signs read apart, the
// level-end pieces hinged where the game turns them, pets with legs of their own, and the props'
// state machines doing what the game's parameters ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "engine/resources/resources.h"
#include "scene/art/art.h"
#include "scene/art/finish_art.h"
#include "scene/art/pets.h"
#include "scene/art/skins.h"
#include "scene/art/track_art.h"

namespace dd::art {
namespace {

using engine::Material;
using engine::Mesh;

// Fixed channel limits, alpha ignored: red must pass 0.6 while green and blue both stay under
// 0.35, so an orange such as (1, 0.5, 0) does not count as red.
bool Reddish(glm::vec4 c) {
    return c.r > 0.6f && c.g < 0.35f && c.b < 0.35f;
}

TEST(GateMaterials, FiledByPathSharedAndInTheirColours) {
    // Runs before the loads below, which look the materials up by path.
    RegisterGateMaterials();
    const GateMaterialSet& s = GateMaterials();
    auto green = engine::Resources::Load<Material>("GateMaterials/Green");
    auto red = engine::Resources::Load<Material>("GateMaterials/Red");
    auto orange = engine::Resources::Load<Material>("GateMaterials/Orange");
    ASSERT_TRUE(green && red && orange);
    // These compare pointers, not colours: a second material with the same look filed under the
    // path would fail.
    EXPECT_EQ(green, s.green);
    EXPECT_EQ(red, s.red);
    EXPECT_EQ(orange, s.orange);
    for (const auto& m : {green, red, orange}) {
        EXPECT_TRUE(m->transparent()) << m->name;
        EXPECT_TRUE(m->doubleSided) << m->name;
        EXPECT_TRUE(m->mainTexture) << m->name;
    }
    EXPECT_GT(green->color.g, green->color.r + 0.3f);
    EXPECT_TRUE(Reddish(red->color));
    EXPECT_GT(orange->color.r, orange->color.g);
    EXPECT_GT(orange->color.g, orange->color.b + 0.2f);
}

TEST(Skins, EverySkinHasItsOwnSetsAndSignsReadApart) {
    const auto& skins = PlayerSkins();
    ASSERT_GE(skins.size(), 8u);
    // Holds addresses, so a material used twice is counted once and shows up as a shortfall in the
    // total at the end.
    std::set<const Material*> all;
    // A look is 30 floats, the red, green and blue of the ten positive digits; two skins clash
    // only when all 30 agree. Negative digits stay out of it.
    std::set<std::vector<float>> looks;
    auto check = [&](const SkinArt& skin, bool coolPositives) {
        SCOPED_TRACE(skin.name);
        std::vector<float> look;
        for (int d = 0; d < 10; ++d) {
            const auto& pos = skin.materials.digitMaterial[d];
            const auto& neg = skin.materials.negativeDigitMaterial[d];
            // A failure here leaves only the lambda, and the other skins are still checked; the
            // look is then never stored, so the count of looks fails too.
            ASSERT_TRUE(pos && neg);
            EXPECT_FALSE(Reddish(pos->color)) << "digit " << d;
            EXPECT_TRUE(Reddish(neg->color)) << "negative digit " << d;
            if (coolPositives) {
                EXPECT_GT(pos->color.b, pos->color.r) << "digit " << d;
            }
            all.insert(pos.get());
            all.insert(neg.get());
            look.insert(look.end(), {pos->color.r, pos->color.g, pos->color.b});
        }
        EXPECT_TRUE(Reddish(skin.materials.negativeMaterial->color));
        EXPECT_FALSE(Reddish(skin.materials.positiveMaterial->color));
        all.insert(skin.materials.positiveMaterial.get());
        all.insert(skin.materials.negativeMaterial.get());
        looks.insert(look);
    };
    for (const SkinArt& skin : skins) check(skin, false);
    // The enemy's set goes through the same checks and into the same two sets, with the added
    // demand that blue exceeds red on its positive digits.
    check(EnemySkin(), true);
    // 22 is ten positive digits, ten negative digits and the two sign materials. Eight skins plus
    // the enemy would need 9 * 22 = 198 distinct addresses.
    EXPECT_EQ(all.size(), (skins.size() + 1) * 22) << "no material is shared between sets";
    EXPECT_EQ(looks.size(), skins.size() + 1) << "every skin looks different";
}

TEST(FinishArt, PiecesStandOnTheRoadAndHingeWhereTheyTurn) {
    const FinishArt& f = Finish();
    for (const auto& m : {f.block, f.blockFace, f.edge, f.doorLeft, f.doorRight, f.doorPane, f.gatePost,
                          f.gateBeam, f.floorArea, f.coin, f.cashBundle, f.cashStack, f.chestKey}) {
        ASSERT_TRUE(m);
        // More than one triangle still lets a flat two-triangle quad through, but not an empty
        // mesh.
        EXPECT_GT(m->triangleCount(), 1u) << m->name;
    }
    EXPECT_NEAR(f.block->bounds().min.y, 0, 1e-3f);
    EXPECT_NEAR(f.edge->bounds().size().z, 1, 1e-3f);  // scaled along z to the stage spacing
    // Doors hang from x = 0 and reach out to either side.
    EXPECT_NEAR(f.doorLeft->bounds().min.x, 0, 1e-3f);
    // The two doors mirror each other: the left covers 0 to doorWidth, the right -doorWidth to 0,
    // so turning either about its own origin swings it on its edge.
    EXPECT_NEAR(f.doorLeft->bounds().max.x, f.doorWidth, 1e-3f);
    EXPECT_NEAR(f.doorRight->bounds().max.x, 0, 1e-3f);
    EXPECT_NEAR(f.doorRight->bounds().min.x, -f.doorWidth, 1e-3f);
    EXPECT_GT(f.cashStack->bounds().size().y, 2.5f * f.cashBundle->bounds().size().y);
    std::set<const Mesh*> chestMeshes;
    for (const ChestArt& c : f.chests) {
        // The lid's origin is its hinge at the back of the base's top: it lies over the base.
        EXPECT_NEAR(c.base->bounds().max.y, c.hinge.y, 0.05f);
        // The back is the +z side. With the 0.05 tolerance the hinge may lie from 0.07 inside the
        // base's back face to 0.03 behind it.
        EXPECT_NEAR(c.hinge.z, c.base->bounds().max.z - 0.02f, 0.05f);
        EXPECT_LT(c.lid->bounds().max.z, 0.05f);
        EXPECT_GT(c.lid->bounds().min.y, -0.1f);  // only the clasp hangs over the front
        chestMeshes.insert(c.base.get());
        chestMeshes.insert(c.lid.get());
    }
    // A chest adds at most two addresses, so two tiers sharing a base or a lid would lower this
    // count.
    EXPECT_EQ(chestMeshes.size(), 6u);
}

TEST(FinishArt, ChestLidFliesOpenAndStaysWhileDamageShudders) {
    engine::Scene scene;
    ChestModel chest = BuildChest(scene, nullptr, ChestTier::Gold);
    ASSERT_TRUE(chest.animator && chest.lid);
    // The angle of a quaternion has no direction: a lid turned 110 degrees down into the base
    // would read the same as one turned up. The height check near the end tells them apart.
    auto lidAngle = [&] { return glm::degrees(glm::angle(chest.lid->transform()->localRotation())); };
    chest.animator->SetBool("isTakingDamage", true);
    float moved = 0;
    // A third of a second in frame-sized steps. The largest tilt is kept because a shudder swings
    // back through rest, where a single sample could read zero.
    for (int i = 0; i < 20; ++i) {
        chest.animator->Advance(1.0f / 60);
        moved = std::max(moved, glm::degrees(glm::angle(chest.root->transform()->localRotation())));
    }
    EXPECT_EQ(chest.animator->currentStateName(), "damage");
    EXPECT_GT(moved, 1);
    // The shudder belongs to the root; the lid has to stay nearly shut while it runs.
    EXPECT_LT(lidAngle(), 10);
    // Both flags change before the next Advance, so the state machine sees damage end and opening
    // begin in the same step.
    chest.animator->SetBool("isTakingDamage", false);
    chest.animator->SetBool("isOpening", true);
    for (int i = 0; i < 90; ++i) chest.animator->Advance(1.0f / 60);
    EXPECT_EQ(chest.animator->currentStateName(), "open");
    EXPECT_NEAR(lidAngle(), 110, 2);
    // A point one unit towards the front in the lid's own space. At unit scale, 110 degrees
    // upwards lifts it by sin(110), about 0.94, above the hinge; the opposite turn would sink it
    // as far.
    EXPECT_GT(chest.lid->transform()->TransformPoint({0, 0, -1}).y,
              chest.lid->transform()->position().y + 0.5f)
        << "the lid's front edge is up";
    EXPECT_NEAR(chest.root->transform()->localPosition().y, 0, 1e-4f) << "the hop is over";
}

TEST(Pets, EachHasItsOwnBodyAndLegsTrotsAndLiesDownWhenThePlayerFalls) {
    ASSERT_GE(kPetCount, 5);
    std::set<const Mesh*> bodies;
    engine::Scene scene;
    for (int i = 0; i < kPetCount; ++i) {
        const PetArt& art = Pets()[i];
        SCOPED_TRACE(art.name);
        bodies.insert(art.body.get());
        PetModel pet = BuildPet(scene, nullptr, i);
        ASSERT_TRUE(pet.legs && pet.body && pet.animator);
        EXPECT_NE(pet.legs->transform(), pet.body->transform());
        EXPECT_EQ(pet.legs->transform()->childCount(), static_cast<size_t>(art.legCount));
        // Standing on the road: the paws' bottoms near y = 0.
        float low = 1e9f;
        // A leg's offset plus the lowest point of its mesh gives the paw's height: placed at 0.3
        // with a mesh reaching down to -0.3, it touches 0.
        for (engine::Transform* leg : pet.legs->transform()->children())
            low = std::min(low, leg->localPosition().y + art.leg->bounds().min.y);
        EXPECT_NEAR(low, 0, 0.04f);
        // Taken before any animation runs, as the standing height that both lying down and getting
        // up are measured against.
        const float bodyUp = pet.body->transform()->position().y;
        pet.animator->Play("sprint");
        float swing = 0;
        for (int f = 0; f < 20; ++f) {
            pet.animator->Advance(1.0f / 60);
            // The peak over the frames is what counts, since a trotting leg passes through upright
            // on each stride.
            swing = std::max(swing,
                             glm::degrees(glm::angle(pet.legs->transform()->GetChild(0)->localRotation())));
        }
        EXPECT_GT(swing, 20);
        // The player's fall ("randomN" 2 on every state machine it carries) lays the pet down;
        // 0 stands it up again.
        pet.animator->SetInteger("randomN", 2);
        // Two thirds of a second, time for the pose to settle as well as for the state to change.
        for (int f = 0; f < 40; ++f) pet.animator->Advance(1.0f / 60);
        EXPECT_EQ(pet.animator->currentStateName(), "lie");
        EXPECT_LT(pet.body->transform()->position().y, bodyUp - 0.05f);
        for (engine::Transform* leg : pet.legs->transform()->children())
            EXPECT_GT(glm::degrees(glm::angle(leg->localRotation())), 60);
        pet.animator->SetInteger("randomN", 0);
        for (int f = 0; f < 40; ++f) pet.animator->Advance(1.0f / 60);
        EXPECT_EQ(pet.animator->currentStateName(), "idle");
        EXPECT_NEAR(pet.body->transform()->position().y, bodyUp, 0.01f);
        // Without legs (the tuning can hide them) the body is still there.
        pet.legs->SetActive(false);
        // This would fail if the body hung below the legs in the hierarchy, as switching off a
        // parent switches off its children.
        EXPECT_TRUE(pet.body->activeInHierarchy());
    }
    EXPECT_EQ(bodies.size(), static_cast<size_t>(kPetCount));
}

TEST(TrackArt, PanelFrameRoadAndSky) {
    const TrackArt& t = Track();
    const engine::Bounds pane = t.gate.panel->bounds();
    EXPECT_NEAR(pane.size().x, 1.5f, 1e-3f);
    EXPECT_NEAR(pane.size().y, 2.2f, 1e-3f);
    EXPECT_NEAR(pane.center().y, 0, 1e-3f);
    // The frame surrounds the pane.
    EXPECT_LT(t.gate.frame->bounds().min.x, pane.min.x);
    EXPECT_GT(t.gate.frame->bounds().max.x, pane.max.x);
    EXPECT_GT(t.gate.frame->bounds().max.y, pane.max.y);
    // The road surface repeats its texture once per width along its length.
    float vmax = 0;
    for (const auto& v : t.road.surface->vertices()) vmax = std::max(vmax, v.uv.y);
    // 10 / 7 is about 1.43 repeats. Coordinates past 1 are why the texture has to wrap: clamped,
    // its last row would smear over the rest of the road.
    EXPECT_NEAR(vmax, 10.0f / 7.0f, 1e-3f);
    EXPECT_EQ(t.road.surfaceMaterial->mainTexture->wrap, engine::WrapMode::Repeat);
    EXPECT_GT(t.road.curbs->bounds().size().x, 7.0f);
    // The sky: blue overhead, warmer below.
    const engine::Vertex* top = &t.sky.dome->vertices()[0];
    // Both searches start from the first vertex, so the dome must have at least one.
    const engine::Vertex* low = top;
    for (const auto& v : t.sky.dome->vertices()) {
        if (v.position.y > top->position.y) top = &v;
        if (v.position.y < low->position.y) low = &v;
    }
    // Vertex colours are bytes, so the margin is 80 out of 255; the sum is done in int and cannot
    // wrap round.
    EXPECT_GT(top->color.b, top->color.r + 80);
    EXPECT_GT(low->color.r, top->color.r);
}

TEST(TrackArt, ProjectileMultiplierSpinsWhileShotAndShrinksWhenDone) {
    engine::Scene scene;
    engine::GameObject* ring = scene.CreateGameObject("Ring");
    auto* anim = ring->AddComponent<engine::Animator>(ProjectileMultiplierController());
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentStateName(), "idle");
    anim->SetBool("isShooting", true);
    anim->Advance(0.1f);
    EXPECT_EQ(anim->currentStateName(), "shooting");
    anim->SetBool("isShooting", false);
    // Only a hundredth of a second passes, so the return to idle must happen on the very next
    // step, not after the spin has played out.
    anim->Advance(0.01f);
    EXPECT_EQ(anim->currentStateName(), "idle");
    // Fired from idle, after shooting has ended; the 30 frames that follow give the ring half a
    // second to shrink to under a hundredth of its size.
    anim->SetTrigger("isDone");
    for (int i = 0; i < 30; ++i) anim->Advance(1.0f / 60);
    EXPECT_EQ(anim->currentStateName(), "done");
    EXPECT_LT(ring->transform()->localScale().x, 0.01f);
}

TEST(ArtLibrary, EveryNewPieceIsFiledByPath) {
    RegisterArtAssets();
    // Pointer equality again: the path must give the very mesh the accessor hands out, not a
    // rebuilt copy.
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Gate/Panel"), Track().gate.panel);
    // Ties the name in the path to a position in the array, Silver to 1 here and Panda to 6 below,
    // so reordering either array breaks the match.
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Chests/Silver/Lid"), Finish().chests[1].lid);
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Pets/Panda/Body"), Pets()[6].body);
    EXPECT_EQ(engine::Resources::Load<Mesh>("Art/Finish/ChestKey"), Finish().chestKey);
    EXPECT_TRUE(engine::Resources::Load<Material>("Art/Materials/FigureShadow"));
}

}  // namespace
}  // namespace dd::art
