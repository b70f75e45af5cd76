// Death: the state a player figure's movement machine enters when the figure dies. Either the
// figure plays its "Die" animation (and "Recover" when the state stops), or it turns into a ragdoll:
// a physics copy of the figure, inactive in play, that takes the figure's pose and falls.
//
// Written over the movement component's type, so the toolkit needs no game class. The type must
// have the fields the state uses:
//   bool dieWithRagdoll, moveWithPhsyics;
//   animator        -> the animated figure, a component with SetTrigger(std::string_view)
//   ragdoll         -> the ragdoll's root scene object; its hierarchy mirrors the figure's, with at
//                      least as many transforms, in the same depth-first order
//   playerCollider  -> a component (disabled while dead)
//   rb              -> the figure's physics body, a component with SetIsKinematic(bool); the
//                      ragdoll's bodies are components of the same type
// Each reference may be a raw pointer or an engine::Ref; an empty one is skipped.
#pragma once

#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/object/game_object.h"
#include "engine/object/transform.h"
#include "engine/ref/ref.h"
#include "game/tools/states/state.h"

namespace Halvex::Tools::States {

namespace death_detail {

// This transform and all its descendants, depth first in child order.
inline void Flatten(engine::Transform* t, std::vector<engine::Transform*>& out) {
    out.push_back(t);
    for (engine::Transform* c : t->children()) Flatten(c, out);
}

template <class P>
auto* Raw(const P& p) {
    if constexpr (std::is_pointer_v<P>)
        return p;
    else
        return p.Get();
}

}  // namespace death_detail

template <class Player>
class Death : public State {
public:
    using Body = std::remove_pointer_t<decltype(death_detail::Raw(std::declval<Player&>().rb))>;

    engine::Ref<Player> player;

    // Stores the player and makes every body of the ragdoll kinematic (held, not simulated).
    explicit Death(Player* player) : player(player) { SetRagdollKinematic(true); }

    void OnStart() override {
        Player* p = player.Get();
        if (!p) return;
        if (!p->dieWithRagdoll) {
            if (auto* a = death_detail::Raw(p->animator)) a->SetTrigger("Die");
            return;
        }
        if (auto* c = death_detail::Raw(p->playerCollider)) c->SetEnabled(false);
        if (p->moveWithPhsyics) {
            if (auto* rb = death_detail::Raw(p->rb)) rb->SetIsKinematic(true);
        }
        engine::GameObject* figure = Figure(p);
        engine::GameObject* ragdoll = death_detail::Raw(p->ragdoll);
        if (figure && ragdoll) {
            std::vector<engine::Transform*> from, to;
            death_detail::Flatten(figure->transform(), from);
            death_detail::Flatten(ragdoll->transform(), to);
            for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
                to[i]->SetPositionAndRotation(from[i]->position(), from[i]->rotation());
            }
        }
        if (ragdoll) ragdoll->SetActive(true);
        if (figure) figure->SetActive(false);
        SetRagdollKinematic(false);
    }

    void OnUpdate() override {}

    void OnStop() override {
        Player* p = player.Get();
        if (!p) return;
        if (!p->dieWithRagdoll) {
            if (auto* a = death_detail::Raw(p->animator)) a->SetTrigger("Recover");
            return;
        }
        if (auto* c = death_detail::Raw(p->playerCollider)) c->SetEnabled(true);
        if (p->moveWithPhsyics) {
            if (auto* rb = death_detail::Raw(p->rb)) rb->SetIsKinematic(false);
        }
        SetRagdollKinematic(true);
        if (engine::GameObject* ragdoll = death_detail::Raw(p->ragdoll)) ragdoll->SetActive(false);
        if (engine::GameObject* figure = Figure(p)) figure->SetActive(true);
    }

private:
    static engine::GameObject* Figure(Player* p) {
        auto* a = death_detail::Raw(p->animator);
        return a ? a->gameObject() : nullptr;
    }

    void SetRagdollKinematic(bool kinematic) {
        Player* p = player.Get();
        if (!p) return;
        engine::GameObject* ragdoll = death_detail::Raw(p->ragdoll);
        if (!ragdoll) return;
        std::vector<Body*> bodies;
        ragdoll->GetComponentsInChildren<Body>(bodies, true);
        for (Body* b : bodies) b->SetIsKinematic(kinematic);
    }
};

}  // namespace Halvex::Tools::States
