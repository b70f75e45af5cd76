// OfferNumberController: the number in an offer's 3D preview scene, beside the cards. It shows the
// boost as the game would play it, in a loop that runs until the scene is left:
//   StartCount   the number jumps from 0 to the card's amount, then back to the player's value;
//   BulletCount  it fires bullets of the player's value at an enemy number, then a stream of
//                bullets of the boosted value;
//   MultiShot    it sprays a fan of bullets left and right.
// The number is a digit row of 3D characters (the offer member of the digit-row family).
//
// The object's "animation" is a hop of digitsParent (PlayClip); `animationEnabled` switches it as
// an animation component would be switched on the scene object.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"
#include "engine/render/components.h"
#include "engine/render/particles.h"
#include "engine/routine/routine.h"
#include "game/meta/offer_types.h"

namespace Halvex::Scripts::Main {

class CharacterData;
class EnemyNumberController;

class OfferNumberController : public engine::Component {
public:
    ItemTypes itemType = ItemTypes::StartCount;
    engine::Ref<engine::Transform> digitsTransform;
    std::vector<engine::Ref<engine::Transform>> DigitTransforms;
    std::vector<engine::Ref<engine::MeshFilter>> Digits;
    std::vector<engine::Ref<engine::MeshRenderer>> DigitRenderers;
    engine::Ref<engine::ParticleSystem> changeParticle;
    engine::Ref<EnemyNumberController> enc;
    engine::Ref<engine::GameObject> digitsParent;
    int32_t myValue = 0;
    int32_t targetValue = 0;
    // The bullet template the preview fires.
    std::string projectile = "Bullet";
    bool animationEnabled = false;
    // The set the row is drawn with; empty: the player's worn skin (the shop offer's preview sets
    // the offered skin here).
    std::shared_ptr<const CharacterData> characterSet;

    // Starts the kind's loop (once per showing; a second call restarts it).
    void StartItemAnimation();
    // Draws `val` as the row of characters.
    void SetMeshNumber(int val);
    // The object's default clip: the number hops.
    void PlayClip();

private:
    engine::Routine StartValueLoop();
    engine::Routine BulletLoop();
    engine::Routine MultiShotLoop();
    void Draw(int v);
    void Fire(engine::Vec3 at, engine::Vec3 velocity, int value);
    void ResetEnemy(int value);

    engine::RoutineHandle loop_;
};

}  // namespace Halvex::Scripts::Main
