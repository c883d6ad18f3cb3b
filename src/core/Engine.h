#pragma once
// The main loop. One frame (StepFrame):
//   1. the clocks advance (Time), then the input since the last frame makes this frame's
//      touches and key and button edges (input/Input.h);
//   2. Start for every component that is due;
//   3. the fixed steps: FixedUpdate on every component, once per step;
//   4. Update, then tweens advance;
//   5. waiting routines resume;
//   6. LateUpdate;
//   7. end of frame: destroyed objects get OnDisable/OnDestroy and are freed.
// Drawing happens after StepFrame returns, on the same clock.
//
// Headless runs and tests drive it with the fake clock: StepFrame() is exactly 1/60 s.
#include <cstdint>
#include <functional>

namespace engine {

class Engine {
 public:
  static constexpr double kDefaultFrameSeconds = 1.0 / 60.0;

  static void StepFrame() { StepFrame(kDefaultFrameSeconds); }
  // A frame of this many unscaled seconds (negative or not-a-number: 0).
  static void StepFrame(double seconds);
  static void StepFrames(int count);
  // The same, with the length given in clock ticks (Time::kTicksPerSecond per second).
  static void StepFrameTicks(int64_t ticks);
  // Steps frames until the condition holds or maxFrames have run; true when it held.
  static bool StepUntil(const std::function<bool()>& condition, int maxFrames);
  // Wall seconds the last frame spent in its fixed steps (FixedUpdate and the rigid-body step;
  // 0 for a frame without one), for benchmarks.
  static double lastFixedStepsSeconds();
  // Walks of the whole scene (Scene::walkCount) from the start of the previous frame to the
  // start of this one, its drawing included. Once a second of the unscaled clock the most any
  // of that second's frames made goes to the debug log as "scene walks per frame N".
  static int sceneWalksLastFrame();

  // Tells every component the application was paused or resumed (OnApplicationPause).
  static void SetApplicationPaused(bool paused);
  static bool isApplicationPaused();
  // Tells every component the system runs low on memory (OnLowMemory).
  static void ReportLowMemory();

  // Orderly end: OnApplicationQuit on every component (Application::isQuitting() turns true),
  // then every object is destroyed with its callbacks and the preferences are saved.
  static void Shutdown();

  // Tests: drops every object and routine without callbacks, and restores a clean clock, one
  // empty main scene, timeScale 1 and the not-quitting state. Registered resources, scene
  // builders and the preferences are kept. Reset listeners run afterwards.
  static void Reset();
  // Called after each Reset (static state of other modules that must start clean). Returns an
  // id for RemoveResetListener.
  static int AddResetListener(std::function<void()> listener);
  static void RemoveResetListener(int id);
};

}  // namespace engine
