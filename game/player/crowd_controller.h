// CrowdController: a crowd of runners that follow one steered centre — the finger moves the
// centre sideways within a limit, and every frame each runner's body is pulled toward the centre
// (velocity = solidity x the way to it) and faces the crowd's forward. Runners are spawned round
// the middle of the crowd and removed last first. The limit is either set (`clamp`) or, with
// autoClampWithCrowd, what is left of the platform's half width after half the crowd's width;
// setting it moves the side walls to the limit.
//
// No level of this game places a crowd; the component works wherever a scene object carries it,
// with the finger events of TouchInput calling HandleCrowd.
#pragma once

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/object/component.h"
#include "engine/object/game_object.h"
#include "engine/ref/ref.h"

namespace Halvex::Tools::Player {

class CrowdController : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> playerList;
    std::string crowdPlayer;  // the runner's template, by name (templates are built by name)
    float clamp = 0;
    float sensitivity = 1;
    float solidity = 0;
    bool autoClampWithCrowd = false;
    float platformWidth = 0;
    engine::Ref<engine::Transform> center;
    engine::Ref<engine::Transform> leftWall, rightWall;
    engine::Ref<engine::Transform> players;

    // The sideways limit of the centre.
    float Clamp() const;
    // Stores the limit and moves the walls to it.
    void SetClamp(float value);

    // A touch callback: the finger's scaled sideways movement steers the centre.
    void HandleCrowd(const engine::Finger& finger);
    // A copy of the runner template joins the crowd near its middle.
    void Spawn();
    // The last runner leaves (with none left, "GameOver" goes to the debug log).
    void DeSpawn();

    void Update() override;
};

}  // namespace Halvex::Tools::Player
