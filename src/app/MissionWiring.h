#pragma once
// The mission system's entries in the lower layers' records: the career track challenges' ids,
// saved completions and the placement that counts (the player data's track completion, the
// race's challenge toasts and pause rows), the skill school's completed track and the team
// goals' toast. Part of WireServices().

namespace glimra::app {

void WireMissionServices();

}  // namespace glimra::app
