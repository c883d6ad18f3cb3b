// The frame loop: starts, fixed steps, updates, tweens, routines, end of frame; pause,
// shutdown and reset.
#include "core/Engine.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <utility>

#include <fmt/format.h>

#include "core/Application.h"
#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Scene.h"
#include "core/FrameStages.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "core/detail/World.h"
#include "core/tween/Tween.h"

namespace engine {

using detail::World;
using detail::WorldAccess;

// ---------------------------------------------------------------------------------------------
// Engine

namespace {
// Set anew by each StepFrameTicks, so it holds the last frame's time and not a running sum.
double gLastFixedStepsSeconds = 0;

struct WalkCount {
  // Reading of the ever-growing walk counter when the current frame began; the next frame's
  // reading minus this gives the count.
  uint64_t atFrameStart = 0;
  int lastFrame = 0;
  int mostThisSecond = 0;
  int64_t second = 0;  // of the unscaled clock, the one being counted
} gWalks;

// Called at a frame's start, once the clock moved: closes the previous frame's count.
void CountSceneWalks() {
  const uint64_t now = Scene::walkCount();
  // With 120 walks at the previous frame's start and 127 now, the previous frame made 7.
  gWalks.lastFrame = static_cast<int>(now - gWalks.atFrameStart);
  gWalks.atFrameStart = now;
  gWalks.mostThisSecond = std::max(gWalks.mostThisSecond, gWalks.lastFrame);
  const int64_t second = Time::unscaledTimeTicks() / Time::kTicksPerSecond;
  // The frame just closed is already in the maximum here, so it counts towards the second that is
  // ending, not the new one.
  if (second == gWalks.second) return;
  gWalks.second = second;
  if (Log::debugEnabled()) Log::Debug(fmt::format("scene walks per frame {}", gWalks.mostThisSecond));
  gWalks.mostThisSecond = 0;
}

// Ordered by id, so Reset runs listeners in ascending id order.
std::map<int, std::function<void()>>& ResetListeners() {
  static std::map<int, std::function<void()>> l;
  return l;
}
}  // namespace

void Engine::StepFrame(double seconds) {
  if (!(seconds > 0)) seconds = 0;  // also not-a-number
  StepFrameTicks(Time::ToTicks(seconds));
}

void Engine::StepFrameTicks(int64_t ticks) {
  const FrameStages& stages = FrameStages::Get();
  if (stages.frameBegin) stages.frameBegin();
  // How many fixed steps fall due in this frame: none, one or several.
  int steps = detail::TimeAdvance(ticks < 0 ? 0 : ticks);
  CountSceneWalks();
  if (stages.inputBeginFrame) stages.inputBeginFrame();
  WorldAccess::RunStarts();
  // A steady clock, so a change of the system time can't distort the measurement.
  const auto fixedFrom = std::chrono::steady_clock::now();
  for (int i = 0; i < steps; ++i) {
    detail::TimeBeginFixedStep();
    WorldAccess::RunPhase(WorldAccess::Phase::FixedUpdate);
    if (stages.fixedStep) stages.fixedStep();
    detail::TimeEndFixedStep();
  }
  gLastFixedStepsSeconds =
      steps > 0 ? std::chrono::duration<double>(std::chrono::steady_clock::now() - fixedFrom).count() : 0;
  // A second pass for components that became due during the fixed steps, so that their Start comes
  // before this frame's Update.
  WorldAccess::RunStarts();
  WorldAccess::RunPhase(WorldAccess::Phase::Update);
  detail::AdvanceTweens();
  // Sounds and sources on the game clock, music on the unscaled one.
  if (stages.audioStep) stages.audioStep(Time::deltaTime(), Time::unscaledDeltaTime());
  detail::RunRoutines();
  WorldAccess::RunPhase(WorldAccess::Phase::LateUpdate);
  WorldAccess::EndOfFrame();
  // After the destroyed objects are freed, so what they held counts as unused.
  Assets::RunPendingUnload();
}

double Engine::lastFixedStepsSeconds() { return gLastFixedStepsSeconds; }

int Engine::sceneWalksLastFrame() { return gWalks.lastFrame; }

void Engine::StepFrames(int count) {
  for (int i = 0; i < count; ++i) StepFrame();
}

// The condition is tested before each frame and once more after the last: maxFrames 3 gives at
// most three frames and four tests, and 0 gives a single test with no frame.
bool Engine::StepUntil(const std::function<bool()>& condition, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    if (condition()) return true;
    StepFrame();
  }
  return condition();
}

void Engine::SetApplicationPaused(bool paused) {
  auto& w = World();
  if (w.paused == paused) return;
  // Set before the message goes out, so a callback that asks isApplicationPaused() gets the new
  // state.
  w.paused = paused;
  WorldAccess::SendApplicationPause(paused);
}

bool Engine::isApplicationPaused() { return World().paused; }

void Engine::ReportLowMemory() { WorldAccess::SendLowMemory(); }

void Engine::Shutdown() {
  // A repeated call, or one made while already quitting, does not send OnApplicationQuit again.
  if (!Application::isQuitting()) {
    Application::SetQuitting(true);
    WorldAccess::SendApplicationQuit();
  }
  // A copy with its own references, so the loop does not depend on the live list while objects are
  // being destroyed. Only roots are passed to Destroy; children go with their parents.
  auto objs = World().objects;
  for (auto& g : objs)
    if (!g->transform().parent()) Destroy(g.get());
  // No further frame will process the destroy queue, so it is done here, before the preferences
  // are saved, and values written by OnDestroy callbacks are still kept.
  WorldAccess::EndOfFrame();
  detail::SavePreferencesIfChanged();
}

void Engine::Reset() {
  auto& w = World();
  detail::DropAllRoutines();
  for (auto& g : w.objects) {
    // Everything is flagged before anything is freed, so whatever looks at an object during the
    // teardown finds it destroyed.
    WorldAccess::Destroyed(*g) = true;
    for (auto& c : WorldAccess::ComponentsOf(*g)) WorldAccess::Destroyed(*c) = true;
  }
  for (auto& o : w.destroyQueue) WorldAccess::Destroyed(*o) = true;
  // Free children before parents do not matter: no callbacks run, the hierarchy goes as a whole.
  auto objects = std::move(w.objects);
  // Objects and queue move into locals, so destructors run at the two clears further down, when
  // the world's own lists are already empty.
  auto queue = std::move(w.destroyQueue);
  w.objects.clear();
  w.destroyQueue.clear();
  w.behaviours.clear();
  w.behaviourBasePhases.clear();
  w.behaviourPointers.clear();
  w.behavioursOff.clear();
  // Moves on instead of returning to zero, so a generation noted before the reset no longer
  // matches.
  ++w.behavioursGeneration;
  w.pendingStarts.clear();
  w.heldBack.clear();
  // A depth left above zero would make GameObject::Attach hold back Awake for new components.
  w.constructionDepth = 0;
  w.paused = false;
  objects.clear();
  queue.clear();
  w.ResetScenes();
  detail::TimeReset();
  gLastFixedStepsSeconds = 0;
  // Counting resumes from the counter's present value, so the first frame after a reset is not
  // charged with earlier walks.
  gWalks = WalkCount{Scene::walkCount()};
  if (const auto& inputReset = FrameStages::Get().inputReset) inputReset();
  Assets::Clear();
  Application::SetQuitting(false);
  Application::ClearQuitRequest();
  // Runs over a copy, so listeners may add or remove listeners meanwhile: one added now first runs
  // at the next reset, one removed now may still run this time.
  auto listeners = ResetListeners();
  for (auto& [id, fn] : listeners) fn();
}

int Engine::AddResetListener(std::function<void()> listener) {
  int id = World().nextListenerId++;
  ResetListeners()[id] = std::move(listener);
  return id;
}

void Engine::RemoveResetListener(int id) { ResetListeners().erase(id); }

}  // namespace engine
