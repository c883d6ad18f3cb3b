/*
 * Queue collects entries in a pending list, and Run, hooked to the draw by the first Queue call,
 * flushes them pass by pass.
 */
#include "race/presentation/graphics/DrawQueue.h"

#include <utility>
#include <vector>

#include "engine/render/RenderSystem.h"

namespace drawqueue {

namespace {
struct Entry {
  engine::Handle<engine::Component> component;
  Flush flush;
  Stage stage;
};

std::vector<Entry>& Pending() {
  static std::vector<Entry> pending;
  return pending;
}

std::vector<Entry>& Running() {
  static std::vector<Entry> running;
  return running;
}
}  // namespace

void Queue(engine::Component& component, Flush flush, Stage stage) {
  static const bool hooked = [] {
    engine::RenderSystem::AddBeforeDraw(&Run);
    return true;
  }();
  (void)hooked;
  Pending().push_back({engine::Handle<engine::Component>(&component), flush, stage});
}

void Run() {
  // A flush that queues again is run in the next pass; both lists keep their storage.
  for (int pass = 0; pass < 4 && !Pending().empty(); ++pass) {
    // The swap empties the pending list before any flush runs, so a flush that queues again
    // appends there and not to the list being walked. After four passes, whatever is still pending
    // waits for the next Run.
    std::vector<Entry>& running = Running();
    running.swap(Pending());
    for (Stage stage : {Stage::Pose, Stage::Rebuild})
      for (Entry& e : running)
        if (e.stage == stage)
          if (engine::Component* c = e.component.Get()) e.flush(*c);
    running.clear();
  }
}

}  // namespace drawqueue
