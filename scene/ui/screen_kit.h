// screen_kit: the builders the meta screens (the chest room, the reward wheel) lay their elements
// out with, under the name they use: the screens' one kit (ui_kit.h).
#pragma once

#include "scene/ui/ui_kit.h"

namespace dd::kit {

using ui_kit::Btn;
using ui_kit::Container;
using ui_kit::Img;
using ui_kit::kClear;
using ui_kit::kGold;
using ui_kit::kGreen;
using ui_kit::kInk;
using ui_kit::kOrange;
using ui_kit::kPillDark;
using ui_kit::kWhite;
using ui_kit::Label;

}  // namespace dd::kit
