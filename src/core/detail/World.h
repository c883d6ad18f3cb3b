#pragma once
// Engine internals shared by the engine's own .cpp files. Not for game code.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/GameObject.h"
#include "core/Routine.h"

namespace engine::detail {

struct SceneRecord {
  int handle = 0;
  std::string name;
  bool loaded = false;
};

struct WorldState {
  WorldState();
  std::vector<std::shared_ptr<GameObject>> objects;  // every live object, creation order
  std::vector<std::weak_ptr<Component>> behaviours;  // callback receivers, creation order
  std::vector<unsigned char> behaviourBasePhases;    // per behaviour: phases it leaves alone, has, off
  // Where the behaviours a pass found switched off (bit kBehaviourOff) are, by component:
  // enabling or starting one clears its mark. Entries stay until the next compaction rebuilds
  // the map; one left by a freed component can only clear a mark, which costs one more look.
  std::unordered_map<const Component*, uint32_t> behavioursOff;
  // Per behaviour, the component itself: read only while its `behaviours` entry has not expired,
  // so a pass looks at a switched-off component without taking a reference.
  std::vector<Component*> behaviourPointers;
  std::vector<std::weak_ptr<Component>> pendingStarts;  // enabled, not yet started
  std::vector<std::shared_ptr<Object>> destroyQueue;    // destroyed, freed at end of frame
  std::vector<std::weak_ptr<Component>> heldBack;       // Awake waiting for a ConstructionScope
  int constructionDepth = 0;
  bool objectsToCompact = false;     // finalized objects are still in `objects`
  bool behavioursToCompact = false;  // `behaviours` may hold finalized or freed components
  // Per phase (FixedUpdate, Update, LateUpdate): the indices into `behaviours`, in order, not yet
  // found to leave that phase alone, covering the first `phaseCovered` behaviours. A compaction
  // or a reset renumbers `behaviours` and bumps `behavioursGeneration`, which drops the lists.
  std::vector<uint32_t> phaseRunners[3];
  size_t phaseCovered[3] = {0, 0, 0};
  uint64_t phaseGeneration[3] = {0, 0, 0};
  uint64_t behavioursGeneration = 1;

  std::vector<SceneRecord> scenes;
  int nextSceneHandle = 1;
  int activeScene = 0;
  int dontDestroyScene = 0;
  int loadingScene = 0;

  std::vector<std::shared_ptr<RoutineState>> routines;
  int64_t routineOrder = 0;
  bool paused = false;
  int nextListenerId = 1;
  // Walks of every object (component searches, name and tag finds, root lists) so far.
  uint64_t sceneWalks = 0;

  void ResetScenes();
};

WorldState& World();

// In behaviourBasePhases: found switched off (destroyed, not started or not enabled) by a pass,
// which then passes over it without looking at it until it is enabled or started.
constexpr unsigned char kBehaviourOff = 128;
// Clears the mark of c, which may now have become one to call.
void BehaviourMayRun(const Component& c);

struct WorldAccess {
  static bool& Destroyed(Object& o) { return o.destroyed_; }
  static bool& Finalized(Object& o) { return o.finalized_; }
  static GameObject*& OwnerOf(Component& c) { return c.gameObject_; }
  static int& SceneOf(GameObject& go) { return go.sceneHandle_; }
  static std::vector<std::shared_ptr<Component>>& ComponentsOf(GameObject& go) { return go.components_; }
  static std::vector<std::weak_ptr<RoutineState>>& RoutinesOf(Component& c) { return c.routines_; }
  static std::vector<Transform*>& ChildrenOf(Transform& t) { return t.children_; }
  static Transform*& ParentOf(Transform& t) { return t.parent_; }
  static void SetNoCallbacks(Component& c) { c.receivesCallbacks_ = false; }
  static bool ReceivesCallbacks(const Component& c) { return c.receivesCallbacks_; }
  static bool Awake(const Component& c) { return c.awake_; }
  static bool Started(const Component& c) { return c.started_; }
  static bool OnEnabled(const Component& c) { return c.onEnabled_; }

  // Lifecycle.
  static void Awaken(Component& c);
  static void EnableCallbacks(Component& c);   // OnEnable when due
  static void DisableCallbacks(Component& c);  // stops routines, OnDisable when due
  static void ActiveInHierarchyChanged(GameObject& go, bool nowActive);
  static void RunStarts();
  // Whether the class of c leaves the phase fn to the base, which does nothing.
  static bool LeavesPhaseAlone(Component& c, void (Component::*fn)());
  enum class Phase { FixedUpdate, Update, LateUpdate };
  static void RunPhase(Phase phase);
  static void Finalize(Object& o);
  static void EndOfFrame();
  static void CompactObjects();
  static void SendApplicationPause(bool paused);
  static void SendApplicationQuit();
  static void SendLowMemory();
  static std::shared_ptr<GameObject> NewGameObject() { return std::shared_ptr<GameObject>(new GameObject()); }
  static void InitObject(GameObject& go, std::string name, std::shared_ptr<Transform> transform);
  static void StopRoutinesOf(Component& c);

  // Calls a callback, logging an exception that escapes it.
  static void Call(Component& c, const char* what, void (Component::*fn)());
  static void CallPause(Component& c, bool paused);
};

// Scene root of an object (the scene handle of its root object).
int SceneHandleOf(const GameObject& go);

// Routines.
void RunRoutines();
void Step(RoutineState& s);
void StopRoutine(RoutineState& s);
void DropAllRoutines();

// Clock.
int TimeAdvance(int64_t unscaledTicks);  // returns the fixed steps due this frame
void TimeBeginFixedStep();
void TimeEndFixedStep();
void TimeReset();

// Preferences: save at shutdown when changed.
void SavePreferencesIfChanged();

}  // namespace engine::detail
