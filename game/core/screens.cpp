/*
 * Stores a label's string and passes it on to the bound text, even when unchanged.
 */
#include "game/core/screens.h"

#include "engine/ui/ui.h"

namespace Halvex::Scripts::Main {

void UIText::SetText(std::string_view value) {
    if (text != value) text = value;
    if (auto* t = target.Get()) t->SetText(value);
}

}  // namespace Halvex::Scripts::Main
