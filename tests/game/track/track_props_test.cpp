// The track props the player runs into: the two trampolines' throw animation, the dead zone
// failing the level once, the chest key gathered once per level, the collectable shop item showing
// and trying on its skin or trail, and the road pieces switching after the finish line.
#include "engine/render/trail.h"
#include "engine/store/store.h"
#include "game/core/keys.h"
#include "game/track/chest_key.h"
#include "game/track/collectable_shop_item.h"
#include "game/track/finish_system_controller.h"
#include "game/track/ground_control.h"
#include "game/track/in_game_jumper.h"
#include "game/track/jumper_platform.h"
#include "scene/art/skins.h"
#include "scene/art/art.h"
#include "scene/art/track_art.h"
#include "scene/templates/prop_templates.h"
#include "tests/game/run_fixture.h"

namespace dd_test {
namespace {

// Brings the player into contact with props through Touch and reads what they leave behind: the
// player's state, the store, the event logs or a material. Contacts are often repeated before a
// step, since an object marked for destruction can still be touched in that frame. The trampoline
// animation and the road pieces are checked without a player, the road pieces through the static
// finish-line event.
class TrackPropsTest : public RunFixture {
protected:
    void SetUp() override {
        RunFixture::SetUp();
        dd::RegisterPropTemplates();
        for (const auto& t : dd::art::Art().textures.trails) data->trailTextures.push_back(t);
        const auto& skins = dd::art::PlayerSkins();
        // Index 0 is skipped, so the material of skin k lands at k - 1: skin 3 is at index 2. The
        // skin test depends on this shift.
        for (size_t k = 1; k < skins.size(); ++k)
            data->spraySkinMaterials.push_back(skins[k].materials.digitMaterial[7]);
    }
    // Counts over the whole log, so a test that wants only its own events takes the count
    // beforehand and subtracts it.
    static int CountService(std::string_view service, std::string_view name) {
        int n = 0;
        for (const engine::ServiceEvent& e : engine::ServiceLog::Events())
            n += e.service == service && e.name == name;
        return n;
    }
};

TEST_F(TrackPropsTest, BothTrampolinesSpeedTheirThrowUpOnEveryCallAndSetIsJump) {
    for (const char* name : {"JumperPlatform", "InGameJumper"}) {
        SCOPED_TRACE(name);
        engine::GameObject* o = Place(name, engine::Vec3(0, 0, 40));
        auto* anim = o->GetComponentInChildren<engine::Animator>();
        ASSERT_NE(anim, nullptr);
        // One call serves both props: the lookup for a component the prop lacks gives null and is
        // skipped.
        const auto throwIt = [&] {
            if (auto* pad = o->GetComponent<M::JumperPlatform>()) pad->SetAnimation();
            if (auto* jumper = o->GetComponent<M::InGameJumper>()) jumper->SetAnimation();
        };
        throwIt();
        EXPECT_FLOAT_EQ(anim->speed, 1.75f);
        // The speed is multiplied and not set, so it builds up from call to call: 1.75, then 1.75
        // * 1.75 = 3.0625.
        throwIt();
        EXPECT_FLOAT_EQ(anim->speed, 1.75f * 1.75f);
    }
}

TEST_F(TrackPropsTest, AJumpPadThrowsTheNumberOntoItsTargetAndItLandsSteerable) {
    MakePlayer(5);
    StartLevel();
    engine::GameObject* o = Place("JumperPlatform", engine::Vec3(0, 0, 1));
    auto* pad = o->GetComponent<M::JumperPlatform>();
    // The target is given relative to the pad: with the pad at z = 1, a target z of 10 means 11 in
    // the world, and saving writes the relative 10 back.
    ASSERT_TRUE(pad->LoadParameters(R"({"jumpPower": 4, "targetPlatform": {"x": 1.5, "y": 0, "z": 10}})"));
    EXPECT_EQ(pad->targetPlatform->position(), engine::Vec3(1.5f, 0, 11));
    EXPECT_EQ(pad->SaveParameters(), R"({"jumpPower":4.0,"targetPlatform":{"x":1.5,"y":0.0,"z":10.0}})");
    Touch(player, o);
    EXPECT_TRUE(player->isJumpState);
    Touch(player, o);  // a second contact mid-air starts no second flight
    StepSeconds(0.6f);
    EXPECT_GT(player->transform()->position().y, 2.0f) << "high in the arc";
    // 1.3 s after the contact the flight is over. The z has only a lower bound, just short of the
    // target's 11, because the number may run on once it has landed.
    StepSeconds(0.7f);
    EXPECT_FALSE(player->isJumpState);
    EXPECT_NEAR(player->transform()->position().x, 1.5f, 1e-3f);
    EXPECT_GT(player->transform()->position().z, 10.9f);
    EXPECT_TRUE(player->gameObject()->GetComponent<Halvex::Tools::Player::TouchInput>()->enabled()) << "steerable again";
    EXPECT_EQ(player->digitsTransform->localRotation(), engine::Quat(1, 0, 0, 0));
}

TEST_F(TrackPropsTest, TheDeadZoneFailsTheLevelOnceHoweverOftenItIsMet) {
    MakePlayer(5);
    StartLevel();
    engine::GameObject* pit = Place("Deadzone", engine::Vec3(0, 0, 3));
    engine::GameObject* second = Place("Deadzone", engine::Vec3(0, 0, 6));
    Touch(player, pit);
    Touch(player, pit);
    // Three contacts arrive before a step, two with one pit and one with another, so a guard kept
    // in each pit alone would not hold level_failed to one.
    Touch(player, second);
    Step(3);
    EXPECT_EQ(data->gameState, C::GameStates::Fail);
    EXPECT_EQ(CountEvents("level_failed"), 1);
}

TEST_F(TrackPropsTest, AKeyIsGatheredOnceForTheLevelBeingPlayed) {
    // With 7 as the last level, the one being played is 8, so the key must be stored under 8 and
    // nothing under 7.
    C::GameData::SetLastLevel(7);
    MakePlayer(5);
    StartLevel();
    engine::GameObject* key = Place("ChestKey", engine::Vec3(0, 0, 3));
    const int rigidBefore = CountService("haptics", "rigid");
    Touch(player, key);
    Touch(player, key);  // the same frame: the key is only marked for destruction
    EXPECT_EQ(engine::Store::Current().GetInt(C::Keys::KeyStatus(8), 0), 1);
    EXPECT_FALSE(engine::Store::Current().HasKey(C::Keys::KeyStatus(7)));
    EXPECT_EQ(CountService("haptics", "rigid") - rigidBefore, 1);
    engine::Ref<engine::GameObject> keyRef(key);
    Step();
    EXPECT_FALSE(keyRef) << "the key goes";
    EXPECT_NE(scene().Find("KeyCollectEffect"), nullptr) << "the collect effect plays where it was";
    StepSeconds(2.1f);
    EXPECT_EQ(scene().Find("KeyCollectEffect"), nullptr) << "for 2 seconds";
}

TEST_F(TrackPropsTest, ASkinCollectableShowsItsSkinAndSwitchesTheDigitsToItsCharacterSet) {
    MakePlayer(5);
    StartLevel();
    engine::GameObject* o = Place("CollectableShopItem", engine::Vec3(0, 0, 3));
    auto* item = o->GetComponent<M::CollectableShopItem>();
    // The second argument picks the kind: 0 for a skin here, 1 for a trail in the next test. Item
    // 3 means material index 2 but character set index 3, since the material list leaves out the
    // first skin.
    item->SetCollectableItemData(3, 0);
    EXPECT_TRUE(item->skinObject->activeSelf());
    EXPECT_FALSE(item->trailObject->activeSelf());
    EXPECT_FALSE(item->petObject->activeSelf());
    auto* digit = item->skinObject->GetComponentInChildren<engine::MeshRenderer>();
    EXPECT_EQ(digit->sharedMaterial(), data->spraySkinMaterials[2]) << "skin material itemID - 1";
    Step();
    Touch(player, o);
    EXPECT_EQ(data->CharacterData, data->allCharacterSets[3]) << "character set itemID";
    bool drawnInIt = false;
    // The player's value is 5, so at least one digit renderer must now hold the new set's material
    // at index 5.
    for (const auto& r : player->DigitRenderers)
        drawnInIt = drawnInIt || r->sharedMaterial() == data->allCharacterSets[3]->digitMaterial[5];
    EXPECT_TRUE(drawnInIt) << "the 5 is drawn in it at once";
}

TEST_F(TrackPropsTest, ATrailCollectableShowsItsTrailAndPutsItOnThePlayer) {
    MakePlayer(5);
    StartLevel();
    engine::GameObject* o = Place("CollectableShopItem", engine::Vec3(0, 0, 3));
    auto* item = o->GetComponent<M::CollectableShopItem>();
    item->SetCollectableItemData(2, 1);
    EXPECT_TRUE(item->trailObject->activeSelf());
    EXPECT_FALSE(item->skinObject->activeSelf());
    EXPECT_EQ(item->trailTR->material->mainTexture, data->trailTextures[1]) << "trail texture itemID - 1";
    engine::Ref<engine::GameObject> ref(o);
    Touch(player, o);
    // The second contact comes before the step that removes the item, and the trail already put on
    // must survive it.
    Touch(player, o);
    Step();
    EXPECT_FALSE(ref);
    engine::GameObject* worn = player->trailParents[0]->GetChild(0)->gameObject();
    EXPECT_TRUE(worn->activeSelf());
    EXPECT_EQ(worn->GetComponent<engine::TrailRenderer>()->material->mainTexture, data->trailTextures[1]);
}

TEST_F(TrackPropsTest, RoadPiecesGoAndTheFinishGroundShowsOneAndAHalfSecondsAfterTheFinishLine) {
    engine::GameObject* road = Place("Road", engine::Vec3(0, 0, 5));
    engine::GameObject* stretched = Place("Road", engine::Vec3(0, 0, 15));
    stretched->transform()->SetLocalScale({1, 1, 2.7f});
    engine::GameObject* ground = Place("Road", engine::Vec3(0, 0, 60));
    ASSERT_TRUE(ground->GetComponent<M::GroundControl>()->LoadParameters(R"({"isInFinishLineGround": true})"));
    Step();
    auto* surface = road->GetComponent<M::GroundControl>()->mr.Get();
    auto* groundSurface = ground->GetComponent<M::GroundControl>()->mr.Get();
    // A 10-long piece: 10 / 9 repeats; stretched to 27, 3.
    const auto repeats = [](engine::MeshRenderer* r) {
        const auto& v = r->mesh()->vertices();
        float lo = v[0].uv.y, hi = lo;
        for (const auto& p : v) lo = std::min(lo, p.uv.y), hi = std::max(hi, p.uv.y);
        return (hi - lo) * r->sharedMaterial()->mainTextureScale.y;
    };
    auto* stretchedSurface = stretched->GetComponent<M::GroundControl>()->mr.Get();
    EXPECT_NEAR(repeats(surface), 10.0f / 9, 1e-4f);
    EXPECT_NEAR(repeats(stretchedSurface), 3.0f, 1e-4f);
    EXPECT_NEAR(repeats(groundSurface), 10.0f / 9, 1e-4f);
    EXPECT_NE(surface->sharedMaterial(), dd::art::Track().road.surfaceMaterial) << "the art keeps its tiling";
    EXPECT_EQ(surface->sharedMaterial(), groundSurface->sharedMaterial()) << "pieces of one length share a draw";
    EXPECT_NE(surface->sharedMaterial(), stretchedSurface->sharedMaterial());
    EXPECT_FALSE(groundSurface->enabled()) << "the finish ground waits hidden";

    M::FinishSystemController::OnFinishLinePassed.Invoke();
    // The checks sit on both sides of the 1.5 s delay: still on at 1.4 s, switched by 1.6 s.
    StepSeconds(1.4f);
    EXPECT_TRUE(surface->enabled());
    StepSeconds(0.2f);
    std::vector<engine::MeshRenderer*> all;
    road->GetComponentsInChildren(all, true);
    for (engine::MeshRenderer* r : all) EXPECT_FALSE(r->enabled()) << r->name();
    EXPECT_TRUE(groundSurface->enabled());
    // A road piece that is gone no longer listens.
    engine::DestroyImmediate(stretched);
    M::FinishSystemController::OnFinishLinePassed.Invoke();
    StepSeconds(2);
}

}  // namespace
}  // namespace dd_test
