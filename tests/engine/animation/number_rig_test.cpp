// The number figure: legs and shadow follow the character the row shows, strides swing the legs
// in opposition with the feet kept on the road, the fall tips the figure about its feet from any
// state and the game's calls bring it back, the victory hop leaves the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/object/scene.h"
#include "engine/render/components.h"
#include "scene/art/number_character_rig.h"

namespace dd::art {
namespace {

using engine::GameObject;
using engine::Transform;

class NumberRigTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObject* slot = scene.CreateGameObject("Slot0");
        slot->transform()->SetLocalPosition({0, 0.5f, 0});
        GameObject* fig = scene.CreateGameObject("Figure", slot->transform());
        fig->transform()->SetLocalScale(glm::vec3(0.6f));
        glyph = scene.CreateGameObject("Glyph", fig->transform());
        glyph->transform()->SetLocalPosition({0, -0.5f, 0});
        figure = fig->transform();
        rig = NumberCharacterRig::Build(scene, figure, glyph);
        ASSERT_TRUE(rig.animator);
    }
    // World height of the lowest point of either shoe (the leg mesh's bottom).
    float FeetY() const {
        float low = 1e9f;
        const engine::Mesh& leg = *NumberCharacterRig::SharedParts().leg;
        for (GameObject* l : {rig.leftLeg, rig.rightLeg})
            for (const auto& v : leg.vertices())
                low = std::min(low, l->transform()->TransformPoint(v.position).y);
        return low;
    }
    // How far the figure's up axis leans from the vertical, degrees.
    float Tilt() const {
        return glm::degrees(std::acos(std::clamp(glm::dot(figure->up(), glm::vec3(0, 1, 0)), -1.0f, 1.0f)));
    }
    void Run(float seconds, float dt = 1.0f / 60) {
        for (float t = 0; t < seconds; t += dt) rig.animator->Advance(dt);
    }

    engine::Scene scene;
    Transform* figure = nullptr;
    GameObject* glyph = nullptr;
    NumberFigure rig;
};

TEST_F(NumberRigTest, LegsAndShadowShowExactlyWhileTheCharacterDoes) {
    EXPECT_EQ(rig.animator->currentStateName(), "idle");
    EXPECT_TRUE(rig.legs->activeInHierarchy());
    EXPECT_TRUE(rig.shadow->activeInHierarchy());
    glyph->SetActive(false);  // the row hides an unused slot
    EXPECT_FALSE(rig.legs->activeInHierarchy());
    EXPECT_FALSE(rig.shadow->activeInHierarchy());
    glyph->SetActive(true);
    EXPECT_TRUE(rig.legs->activeInHierarchy());
    EXPECT_TRUE(rig.shadow->activeInHierarchy());
    // A figure built for a hidden character starts hidden.
    GameObject* hidden = scene.CreateGameObject("Hidden", figure->parent());
    hidden->SetActive(false);
    GameObject* fig2 = scene.CreateGameObject("Figure2", figure->parent());
    NumberFigure other = NumberCharacterRig::Build(scene, fig2->transform(), hidden);
    EXPECT_FALSE(other.legs->activeSelf());
    EXPECT_FALSE(other.shadow->activeSelf());
    // Every figure shares the controller, the leg mesh and its material.
    EXPECT_EQ(other.animator->controller(), rig.animator->controller());
    EXPECT_EQ(other.leftLeg->GetComponent<engine::MeshFilter>()->mesh,
              rig.rightLeg->GetComponent<engine::MeshFilter>()->mesh);
}

TEST_F(NumberRigTest, StridesSwingTheLegsInOppositionWithTheFeetOnTheRoad) {
    Run(0.2f);
    const float ground = FeetY();  // standing: the shoes' soles
    for (const char* state : {"run", "run2", "sprint"}) {
        SCOPED_TRACE(state);
        rig.animator->Play(state);
        float lowest = 1e9f, highest = -1e9f, maxSwing = 0, body = -1e9f, bodyLow = 1e9f;
        for (int i = 0; i < 60; ++i) {
            rig.animator->Advance(1.0f / 60);
            const glm::vec3 l = rig.leftLeg->transform()->localEulerAngles();
            const glm::vec3 r = rig.rightLeg->transform()->localEulerAngles();
            auto signedDeg = [](float d) { return d > 180 ? d - 360 : d; };
            EXPECT_NEAR(signedDeg(l.x), -signedDeg(r.x), 0.01f);
            maxSwing = std::max(maxSwing, std::abs(signedDeg(l.x)));
            const float feet = FeetY();
            lowest = std::min(lowest, feet);
            highest = std::max(highest, feet);
            body = std::max(body, figure->position().y);
            bodyLow = std::min(bodyLow, figure->position().y);
        }
        EXPECT_GT(maxSwing, 25);
        EXPECT_GT(lowest, ground - 0.03f) << "a shoe sinks into the road";
        EXPECT_LT(highest, ground + 0.1f);
        EXPECT_GT(body - bodyLow, 0.01f) << "the body bobs";
        EXPECT_GT(Tilt(), 3) << "leans into the run";
    }
    // "Speed" 0 (the joystick at rest) stands the stride still.
    rig.animator->SetFloat("Speed", 0);
    Run(0.3f);
    EXPECT_LT(Tilt(), 0.5f);
}

TEST_F(NumberRigTest, FallTipsOverAboutTheFeetFromAnyStateAndTheGameStandsItUp) {
    for (const char* state : {"idle", "sprint", "victory1", "idle3_dance1", "run2"}) {
        SCOPED_TRACE(state);
        rig.animator->SetInteger("randomN", 0);
        rig.animator->Play(state);
        Run(0.3f);
        rig.animator->SetInteger("randomN", 2);
        Run(0.8f);
        EXPECT_EQ(rig.animator->currentStateName(), "fall");
        EXPECT_GT(Tilt(), 75);
        EXPECT_LT(Tilt(), 95);
        // Lying on its back: the digit's face (-z) looks up at the camera above.
        EXPECT_GT(figure->TransformDirection({0, 0, -1}).y, 0.9f);
        // The shadow stays flat on the road and stretches under the body.
        EXPECT_NEAR(rig.shadow->transform()->up().y, 1, 1e-4f);
        EXPECT_GT(rig.shadow->transform()->localScale().z, rig.shadow->transform()->localScale().x * 1.5f);
        // The revive: randomN 0 and straight to "sprint".
        rig.animator->SetInteger("randomN", 0);
        rig.animator->Play("sprint");
        Run(0.1f);
        EXPECT_LT(Tilt(), 20);
    }
    // The death state's triggers.
    rig.animator->SetTrigger("Die");
    Run(0.8f);
    EXPECT_EQ(rig.animator->currentStateName(), "fall");
    EXPECT_GT(Tilt(), 75);
    rig.animator->SetTrigger("Recover");
    Run(0.6f);
    EXPECT_EQ(rig.animator->currentStateName(), "idle");
    EXPECT_LT(Tilt(), 3);
}

TEST_F(NumberRigTest, VictoryHopsOffTheGroundAndTheShadowShrinks) {
    const float restY = figure->position().y;
    const float shadowScale = rig.shadow->transform()->localScale().x;
    rig.animator->Play("victory1");
    float top = restY, smallest = shadowScale;
    for (int i = 0; i < 60; ++i) {
        rig.animator->Advance(1.0f / 60);
        top = std::max(top, figure->position().y);
        smallest = std::min(smallest, rig.shadow->transform()->localScale().x);
    }
    EXPECT_GT(top - restY, 0.15f);
    EXPECT_LT(smallest, shadowScale * 0.9f);
}

}  // namespace
}  // namespace dd::art
