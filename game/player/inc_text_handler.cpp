/*
 * Runs a pooled label through tweens: OnSpawned starts a rise and a fade, and the end of the rise
 * hands the object back to the pool. OnDespawned kills those tweens and starts the fade back.
 * FindText is called from several entry points and searches only while `text` is unset.
 */
#include "game/player/inc_text_handler.h"

#include <array>

#include <fmt/format.h>

#include "engine/debug/check.h"
#include "engine/object/game_object.h"
#include "engine/render/text.h"
#include "engine/tween/transform_tweens.h"

namespace Halvex::Scripts::Main {

void IncTextHandler::FindText() {
    if (!text) text = gameObject()->GetComponentInChildren<engine::TextMesh>(true);
}

void IncTextHandler::Awake() {
    FindText();
}
void IncTextHandler::Start() {
    FindText();
}

void IncTextHandler::OnSpawned() {
    FindText();
    engine::Transform* t = transform();
    engine::GameObject* self = gameObject();
    engine::Ref<engine::GameObject> ref(self);
    // The move is relative: a label at y 2.0 rises to 2.5 in 0.3 seconds. The fade takes 0.2, so
    // the label is clear before it is returned.
    engine::Tweens::To([t] { return t->localPosition().y; },
                       [t](float y) {
                           engine::Vec3 p = t->localPosition();
                           p.y = y;
                           t->SetLocalPosition(p);
                       },
                       0.5f, 0.3f)
        .SetRelative()
        .SetTarget(t->Id(), self->Id())
        .OnComplete([ref] {
            if (engine::GameObject* o = ref.Get()) engine::Pool::Despawn(o);
        });
    engine::TextMesh* tm = text.Get();
    DD_ASSERT(tm, "a value label is built with its text");
    engine::DoFade([tm] { return tm->color(); }, [tm](glm::vec4 c) { tm->SetColor(c); },
                   glm::vec4(1, 1, 1, 0), 0.2f)
        .SetTarget(tm);
}

void IncTextHandler::OnDespawned() {
    engine::Tweens::Kill(transform());
    engine::Tweens::Kill(gameObject());
    engine::TextMesh* tm = text.Get();
    DD_ASSERT(tm, "a value label is built with its text");
    // The old fade has to go before the new one starts, since both are registered on the same
    // target.
    engine::Tweens::Kill(tm);
    engine::DoFade([tm] { return tm->color(); }, [tm](glm::vec4 c) { tm->SetColor(c); },
                   glm::vec4(1, 1, 1, 1), 0.1f)
        .SetTarget(tm);
}

void IncTextHandler::Show(int32_t amount) {
    FindText();
    engine::TextMesh* tm = text.Get();
    // hasShown_ is needed because shown_ starts at 0, which would make a first Show(0) look
    // already done.
    if (!tm || (hasShown_ && shown_ == amount)) return;
    std::array<char, 16> buffer;
    auto end = fmt::format_to_n(buffer.data(), buffer.size(), "+{}", amount).out;
    tm->SetText(std::string_view(buffer.data(), static_cast<size_t>(end - buffer.data())));
    shown_ = amount;
    hasShown_ = true;
}

}  // namespace Halvex::Scripts::Main
