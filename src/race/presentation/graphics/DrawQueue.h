#pragma once
// Work that only feeds drawing, left until a frame is drawn: a component queues itself once a
// step or frame has changed what it shows, and the queue runs before each draw (the engine's
// before-draw hook). A run that draws nothing never does that work; a drawn frame shows exactly
// what doing it every time would have shown, so what is queued must read only state that stays
// as it was until the draw (or keep its own copy of it).
#include "core/Component.h"

namespace drawqueue {

using Flush = void (*)(engine::Component& component);

// Poses run before the rest of a pass, since what is rebuilt from joints reads them.
enum class Stage { Pose, Rebuild };

// Until the next Run; the caller queues a component at most once (a flag of its own, cleared
// by `flush`). A component destroyed meanwhile is passed over.
void Queue(engine::Component& component, Flush flush, Stage stage = Stage::Rebuild);
// Everything queued: the poses, then the rest, each in queue order. Drawing calls it; a bench
// or a test that wants the drawn state without drawing may too.
void Run();

}  // namespace drawqueue
