// art/number_character_rig: the little body every number on the track stands on — two rounded
// legs with feet under each character and a soft blob shadow on the road — and the animation state
// machine that makes it run, dance and fall.
//
// A digit row's slot carries a figure object (the animated pivot) that carries the character mesh.
// NumberCharacterRig::Build adds, for one such figure:
//   figure            the Animator (bone 0: the whole figure bobs, leans, hops, sways, tips over)
//     Legs            hip group at the character's baseline   (bone 1)
//       LegL, LegR    each a leg with its foot, swinging at the hip  (bones 2, 3)
//   Shadow            beside the figure under the figure's parent, flat on the ground (bone 4)
// Legs and shadow show exactly while the character object is shown (the row hides unused slots).
//
// States (figure art, in the names the game uses):
//   "idle"          standing, breathing           "run", "run2", "sprint"  strides, faster in turn
//   "victory1"      hopping for joy               "idle3_dance1"           swaying side to side
//   "fall"          tips over onto its back and stays down; entered from any state when the int
//                   "randomN" is 2, left (to "idle") when it is 0 again
//   "die"           the same fall, on the trigger "Die"; the trigger "Recover" stands it up ("idle")
// Parameters: int "randomN" (2 = fall), float "Speed" (1; the joystick modes scale the strides
// with it, 0 stands still), triggers "Die" and "Recover".
//
// Everything is shared: one controller, one leg mesh, one shadow mesh and two materials for every
// figure, so hundreds of figures cost three instanced draws and no allocation per frame.
#pragma once

#include <array>

#include "engine/animation/animator.h"
#include "engine/object/game_object.h"
#include "engine/object/scene.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace dd::art {

// Geometry of a figure, in the figure object's own units (a digit is 0.8 tall, its baseline at
// `baseline`, which is where the digit row puts a digit's foot: kRowHeightDigit).
struct NumberFigureDef {
    float baseline = -0.5f;
    float hipSpread = 0.13f;   // each leg's distance from the middle
    float legLength = 0.22f;   // hip to ankle
    float footHeight = 0.09f;  // ankle to the ground
    glm::vec2 shadowSize{0.85f, 0.5f};
    // Fraction of a cycle this figure is ahead of others (neighbours out of step look alive).
    float cycleOffset = 0;
};

struct NumberFigure {
    engine::Animator* animator = nullptr;
    engine::GameObject* legs = nullptr;
    engine::GameObject* leftLeg = nullptr;
    engine::GameObject* rightLeg = nullptr;
    engine::GameObject* shadow = nullptr;
};

class NumberCharacterRig {
public:
    // Bones of the controller.
    enum Bone { kBody = 0, kLegs, kLeftLeg, kRightLeg, kShadow, kBoneCount };

    // The shared controller for figures of this geometry (one per distinct geometry, built once).
    static engine::AnimatorControllerPtr Controller(const NumberFigureDef& def = {});
    // Builds legs, feet and shadow for `figure` and gives it the animator (started in "idle").
    // `character` is the object whose shown state the legs and shadow follow (the row's mesh
    // holder); null: they always show.
    static NumberFigure Build(engine::Scene& scene, engine::Transform* figure, engine::GameObject* character,
                              const NumberFigureDef& def = {});

    // The shared look: one leg-with-foot mesh (hip at its origin, hanging down -y, foot towards
    // +z, the way the figure runs), the blob shadow quad (flat, facing up) and their materials.
    struct Parts {
        engine::MeshPtr leg, shadow;
        engine::MaterialPtr legMaterial, shadowMaterial;
    };
    static const Parts& SharedParts(const NumberFigureDef& def = {});
};

// Shows a set of objects exactly while its own object is active (and this component enabled):
// the figure's legs and shadow follow the character the row shows or hides.
class FollowActive : public engine::Component {
public:
    std::array<engine::Ref<engine::GameObject>, 4> followers;
    void OnEnable() override { Show(true); }
    void OnDisable() override { Show(false); }

private:
    void Show(bool on);
};

}  // namespace dd::art
