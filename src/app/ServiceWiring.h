#pragma once
// Fills the narrow hooks that lower layers declare (the clock, the image cache, the disk-full
// flag, the backend client's paths and texts, request-failure texts, remote URL loads, the
// level file's replay codec, the level's prop spawner). Start-up calls it once, before the first frame.

namespace glimra::app {

void WireServices();

}  // namespace glimra::app
