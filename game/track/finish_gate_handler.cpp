/*
 * Dresses a finish gate with three equal money stacks at start and fires its two confetti bursts
 * when PlayParticle is called.
 */
#include "game/track/finish_gate_handler.h"

#include "engine/debug/check.h"
#include "engine/render/particles.h"
#include "game/track/finish_detail.h"

namespace Halvex::Scripts::Main {

namespace {
// The height between pieces: piece 3 sits at 0.36.
constexpr float kMoneyPieceStep = 0.12f;

void ShowConfetti(engine::GameObject* confetti) {
    DD_ASSERT(confetti, "a finish gate has both of its confetti bursts");
    // Switched on before its particle systems are gathered and played, so the burst can wait
    // inactive until then.
    confetti->SetActive(true);
    std::vector<engine::ParticleSystem*> systems;
    confetti->GetComponentsInChildren(systems);
    for (engine::ParticleSystem* p : systems) p->Play();
}
}  // namespace

void FinishGateHandler::Start() {
    for (auto* container : {myMoneyContainer1.Get(), myMoneyContainer2.Get(), myMoneyContainer3.Get()}) {
        finish_detail::BuildMoneyStack(moneyPrefab, container, kPiecesPerStack, kMoneyPieceStep);
    }
}

void FinishGateHandler::PlayParticle() {
    ShowConfetti(confetti1.Get());
    ShowConfetti(confetti2.Get());
}

}  // namespace Halvex::Scripts::Main
