// finish_templates: the level-end part of a level, as templates a level file names.
//
//   "Finish"           the finish line with its "Finish" trigger, and the row behind it: a
//                      FinishSystemController that lays the stages out, the club display and the
//                      chest ending's finish line
//   "BlockComboStage"  a block-combo stage: three blocks (or a finish gate), edges, the stage strip
//   "GateStage"        a gate stage: a swinging door in a frame, with the value on both faces
//   "FinishMoney"      one money piece of the stacks (tag "Money")
//
// Geometry: the track runs along +z, the road is y = 0 and the player steers within x = ±3. A
// stage is one spacing ("LevelEndBlock_Rate", 5 units) long and centred on its origin; its strip
// lies at its start, its blocks or door 1 unit past the centre, so the player enters a stage
// before it meets what stands in it.
#pragma once

namespace dd {

void RegisterFinishTemplates();

}  // namespace dd
