// The world's state and the life cycle of objects and components: awakening, enabling,
// starts, the update phases, destruction at the end of the frame.
#include "core/detail/World.h"

#include <algorithm>
#include <exception>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "core/Log.h"
#include "core/Transform.h"

namespace engine {

namespace detail {

WorldState::WorldState() { ResetScenes(); }

void WorldState::ResetScenes() {
  scenes.clear();
  nextSceneHandle = 1;
  dontDestroyScene = nextSceneHandle++;
  scenes.push_back({dontDestroyScene, "DontDestroyOnLoad", true});
  activeScene = nextSceneHandle++;
  scenes.push_back({activeScene, "Main", true});
  loadingScene = 0;
}

WorldState& World() {
  static WorldState w;
  return w;
}

void BehaviourMayRun(const Component& c) {
  auto& w = World();
  if (w.behavioursOff.empty()) return;
  const auto it = w.behavioursOff.find(&c);
  if (it == w.behavioursOff.end()) return;
  // The entry stays, so marking it again allocates nothing.
  if (it->second < w.behaviourBasePhases.size())
    w.behaviourBasePhases[it->second] &= static_cast<unsigned char>(~kBehaviourOff);
}

int SceneHandleOf(const GameObject& go) {
  const Transform* t = &go.transform();
  while (t->parent()) t = t->parent();
  return WorldAccess::SceneOf(const_cast<GameObject&>(t->gameObject()));
}

// ---------------------------------------------------------------------------------------------
// Life cycle

void WorldAccess::Call(Component& c, const char* what, void (Component::*fn)()) {
  try {
    (c.*fn)();
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in {}.{}: {}", TypeName(typeid(e)), c.GetName(), what, e.what()));
  } catch (...) {
    Log::Error(fmt::format("Unknown exception in {}.{}", c.GetName(), what));
  }
}

void WorldAccess::CallPause(Component& c, bool paused) {
  try {
    c.OnApplicationPause(paused);
  } catch (const std::exception& e) {
    Log::Error(fmt::format("{} in {}.OnApplicationPause: {}", TypeName(typeid(e)), c.GetName(), e.what()));
  } catch (...) {
    Log::Error(fmt::format("Unknown exception in {}.OnApplicationPause", c.GetName()));
  }
}

void WorldAccess::Awaken(Component& c) {
  if (c.awake_ || c.destroyed_ || !c.receivesCallbacks_) return;
  c.awake_ = true;
  Call(c, "Awake", &Component::Awake);
  EnableCallbacks(c);
}

void WorldAccess::EnableCallbacks(Component& c) {
  if (!c.awake_ || c.destroyed_ || c.onEnabled_ || !c.enabled_) return;
  if (!c.gameObject_ || !c.gameObject_->activeInHierarchy()) return;
  c.onEnabled_ = true;
  BehaviourMayRun(c);
  if (!c.started_) World().pendingStarts.push_back(std::static_pointer_cast<Component>(c.shared_from_this()));
  Call(c, "OnEnable", &Component::OnEnable);
}

void WorldAccess::DisableCallbacks(Component& c) {
  StopRoutinesOf(c);
  if (!c.onEnabled_) return;
  c.onEnabled_ = false;
  Call(c, "OnDisable", &Component::OnDisable);
}

void WorldAccess::StopRoutinesOf(Component& c) {
  auto list = std::move(c.routines_);
  c.routines_.clear();
  for (auto& w : list)
    if (auto s = w.lock()) StopRoutine(*s);
}

namespace {
// The object and its descendants, pre-order; with onlyActiveSelf, descendants switched off
// themselves are left out with their subtrees.
void CollectSubtree(GameObject& go, std::vector<GameObject*>& out, bool onlyActiveSelf) {
  out.push_back(&go);
  for (Transform* child : go.transform().children())
    if (!onlyActiveSelf || child->gameObject().activeSelf()) CollectSubtree(child->gameObject(), out, onlyActiveSelf);
}

std::vector<std::shared_ptr<Component>> ComponentsOfAll(const std::vector<GameObject*>& objs) {
  std::vector<std::shared_ptr<Component>> out;
  for (GameObject* g : objs)
    for (auto& c : WorldAccess::ComponentsOf(*g)) out.push_back(c);
  return out;
}
}  // namespace

void WorldAccess::ActiveInHierarchyChanged(GameObject& go, bool nowActive) {
  // Objects under go whose own flags are on change with it; those switched off stay as they are.
  std::vector<GameObject*> objs;
  CollectSubtree(go, objs, true);
  auto comps = ComponentsOfAll(objs);
  auto& w = World();
  for (auto& c : comps) {
    if (c->destroyed_ || !c->receivesCallbacks_) continue;
    if (nowActive) {
      if (!c->gameObject_->activeInHierarchy()) continue;
      if (!c->awake_) {
        if (w.constructionDepth > 0)
          w.heldBack.push_back(c);
        else
          Awaken(*c);
      } else {
        EnableCallbacks(*c);
      }
    } else {
      DisableCallbacks(*c);
    }
  }
}

void WorldAccess::RunStarts() {
  auto& w = World();
  // Start may enable further components; those start in this pass too.
  for (int pass = 0; pass < 16 && !w.pendingStarts.empty(); ++pass) {
    auto list = std::move(w.pendingStarts);
    w.pendingStarts.clear();
    for (auto& wc : list) {
      auto c = wc.lock();
      if (!c || c->destroyed_ || c->started_ || !c->onEnabled_) continue;
      c->started_ = true;
      BehaviourMayRun(*c);
      Call(*c, "Start", &Component::Start);
    }
  }
}

bool WorldAccess::LeavesPhaseAlone(Component& c, void (Component::*fn)()) {
  // The base's phases do nothing, and Transform keeps them.
  static_assert(std::is_same_v<decltype(&Transform::FixedUpdate), void (Component::*)()> &&
                std::is_same_v<decltype(&Transform::Update), void (Component::*)()> &&
                std::is_same_v<decltype(&Transform::LateUpdate), void (Component::*)()>);
#if defined(__GNUC__) && !defined(__clang__)
  // GCC names the function a virtual call would reach without making the call; a class that
  // reaches the same one as a Transform has no phase of its own. Elsewhere each is called.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
  using Reached = void (*)(Component*);
  if (!c.gameObject_) return false;
  Component& plain = c.gameObject_->transform();
  // A subclass of Transform may have phases of its own.
  if (typeid(plain) != typeid(Transform)) return false;
  return (Reached)(c.*fn) == (Reached)(plain.*fn);
#pragma GCC diagnostic pop
#else
  (void)c;
  (void)fn;
  return false;
#endif
}

namespace {
void MarkOff(WorldState& w, uint32_t i, const Component* c) {
  w.behaviourBasePhases[i] |= kBehaviourOff;
  w.behavioursOff[c] = i;
}
}  // namespace

void WorldAccess::RunPhase(Phase phase) {
  auto& w = World();
  void (Component::*fn)() = nullptr;
  const char* what = "";
  unsigned char bit = 0;
  size_t slot = 0;
  switch (phase) {
    case Phase::FixedUpdate:
      fn = &Component::FixedUpdate;
      what = "FixedUpdate";
      bit = 1;
      slot = 0;
      break;
    case Phase::Update:
      fn = &Component::Update;
      what = "Update";
      bit = 2;
      slot = 1;
      break;
    case Phase::LateUpdate:
      fn = &Component::LateUpdate;
      what = "LateUpdate";
      bit = 4;
      slot = 2;
      break;
  }
  // Most components leave every phase alone: once found so, one leaves this phase's list of
  // runners, so the loop below meets only those that may have the phase. The list keeps the
  // creation order; behaviours added since the last run join at its end.
  std::vector<uint32_t>& runners = w.phaseRunners[slot];
  if (w.phaseGeneration[slot] != w.behavioursGeneration) {
    runners.clear();
    w.phaseCovered[slot] = 0;
    w.phaseGeneration[slot] = w.behavioursGeneration;
  }
  const size_t n = w.behaviours.size();
  for (size_t i = w.phaseCovered[slot]; i < n; ++i)
    if (!(w.behaviourBasePhases[i] & bit)) runners.push_back(static_cast<uint32_t>(i));
  w.phaseCovered[slot] = n;
  const uint64_t generation = w.behavioursGeneration;
  // Bit 8 marks a once-a-step FixedUpdate; after the first such call the others are passed over.
  constexpr unsigned char kOncePerStep = 8;
  bool onceDone = false;
  const size_t count = runners.size();
  size_t kept = 0;
  for (size_t k = 0; k < count; ++k) {
    // A callback that renumbered the behaviours ends the pass; the lists are made anew.
    if (w.behavioursGeneration != generation) return;
    const uint32_t i = runners[k];
    const unsigned char flags = w.behaviourBasePhases[i];
    if (flags & bit) continue;
    runners[kept++] = i;
    const bool once = phase == Phase::FixedUpdate && (flags & kOncePerStep);
    if (once && onceDone) continue;
    // Many runners are switched off (inactive objects): one found so is passed over by its mark
    // until it is enabled or started, the others without taking a reference; one that is
    // called is held through its call, which may destroy it at once.
    if (flags & kBehaviourOff) continue;
    Component* c = w.behaviourPointers[i];
    if (w.behaviours[i].expired()) {
      MarkOff(w, i, c);
      continue;
    }
    // The high bits remember a phase of its own.
    if (!(flags & (bit << 4))) {
      if (LeavesPhaseAlone(*c, fn)) {
        w.behaviourBasePhases[i] |= bit;
        --kept;
        continue;
      }
      w.behaviourBasePhases[i] |= static_cast<unsigned char>(bit << 4);
      if (phase == Phase::FixedUpdate && c->fixedUpdateOncePerStep_) w.behaviourBasePhases[i] |= kOncePerStep;
    }
    if (c->destroyed_ || !c->started_ || !c->onEnabled_) {
      MarkOff(w, i, c);
      continue;
    }
    if (phase == Phase::FixedUpdate && c->fixedUpdateOncePerStep_) {
      if (onceDone) continue;
      onceDone = true;
    }
    const std::shared_ptr<Component> keep = w.behaviours[i].lock();
    Call(*c, what, fn);
  }
  if (w.behavioursGeneration != generation) return;
  // Whatever a nested pass appended stays after the kept ones.
  runners.erase(runners.begin() + static_cast<std::ptrdiff_t>(kept),
                runners.begin() + static_cast<std::ptrdiff_t>(count));
}

void WorldAccess::Finalize(Object& o) {
  if (o.finalized_) return;
  auto keep = o.shared_from_this();
  o.destroyed_ = true;
  auto& w = World();
  // Components are freed only after a finalization, so only then can `behaviours` shrink.
  w.behavioursToCompact = true;
  if (auto* go = dynamic_cast<GameObject*>(&o)) {
    std::vector<GameObject*> objs;
    CollectSubtree(*go, objs, false);
    for (GameObject* g : objs) {
      Destroyed(*g) = true;
      for (auto& c : g->components_) {
        c->destroyed_ = true;
        StopRoutinesOf(*c);
      }
    }
    // Callbacks first, for the whole tree, then detach.
    auto comps = ComponentsOfAll(objs);
    for (auto& c : comps) {
      if (c->finalized_) continue;
      c->finalized_ = true;
      if (c->onEnabled_) {
        c->onEnabled_ = false;
        Call(*c, "OnDisable", &Component::OnDisable);
      }
      if (c->awake_) Call(*c, "OnDestroy", &Component::OnDestroy);
    }
    for (GameObject* g : objs) g->finalized_ = true;
    Transform& t = go->transform();
    if (Transform* p = t.parent_) {
      auto& sib = p->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
      t.parent_ = nullptr;
      t.DropKept();
    }
    w.objectsToCompact = true;  // dropped from the world list by CompactObjects
    return;
  }
  if (auto* c = dynamic_cast<Component*>(&o)) {
    c->finalized_ = true;
    StopRoutinesOf(*c);
    if (c->onEnabled_) {
      c->onEnabled_ = false;
      Call(*c, "OnDisable", &Component::OnDisable);
    }
    if (c->awake_) Call(*c, "OnDestroy", &Component::OnDestroy);
    if (GameObject* g = c->gameObject_) {
      auto& comps = g->components_;
      comps.erase(
          std::remove_if(comps.begin(), comps.end(), [&](const std::shared_ptr<Component>& x) { return x.get() == c; }),
          comps.end());
    }
    return;
  }
  o.finalized_ = true;
}

void WorldAccess::CompactObjects() {
  auto& w = World();
  if (!w.objectsToCompact) return;
  w.objectsToCompact = false;
  auto& list = w.objects;
  list.erase(
      std::remove_if(list.begin(), list.end(), [](const std::shared_ptr<GameObject>& g) { return g->finalized_; }),
      list.end());
}

void WorldAccess::EndOfFrame() {
  auto& w = World();
  // OnDestroy may destroy more; keep going until nothing is left.
  while (!w.destroyQueue.empty()) {
    auto queue = std::move(w.destroyQueue);
    w.destroyQueue.clear();
    for (auto& o : queue) Finalize(*o);
  }
  CompactObjects();
  if (!w.behavioursToCompact) return;
  w.behavioursToCompact = false;
  auto& b = w.behaviours;
  auto& phases = w.behaviourBasePhases;
  auto& pointers = w.behaviourPointers;
  size_t kept = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    auto c = b[i].lock();
    if (!c || c->finalized_) continue;
    if (kept != i) {
      b[kept] = std::move(b[i]);
      phases[kept] = phases[i];
      pointers[kept] = pointers[i];
    }
    ++kept;
  }
  b.resize(kept);
  phases.resize(kept);
  pointers.resize(kept);
  w.behavioursOff.clear();
  for (size_t i = 0; i < kept; ++i)
    if (phases[i] & kBehaviourOff) w.behavioursOff[pointers[i]] = static_cast<uint32_t>(i);
  ++w.behavioursGeneration;
}

void WorldAccess::SendApplicationPause(bool paused) {
  auto& w = World();
  auto list = w.behaviours;
  for (auto& wc : list) {
    auto c = wc.lock();
    if (c && !c->destroyed_ && c->awake_ && c->onEnabled_) CallPause(*c, paused);
  }
}

void WorldAccess::SendApplicationQuit() {
  auto& w = World();
  auto list = w.behaviours;
  for (auto& wc : list) {
    auto c = wc.lock();
    if (c && !c->destroyed_ && c->awake_ && c->onEnabled_) Call(*c, "OnApplicationQuit", &Component::OnApplicationQuit);
  }
}

void WorldAccess::SendLowMemory() {
  auto& w = World();
  auto list = w.behaviours;
  for (auto& wc : list) {
    auto c = wc.lock();
    if (c && !c->destroyed_ && c->awake_ && c->onEnabled_) Call(*c, "OnLowMemory", &Component::OnLowMemory);
  }
}

void WorldAccess::InitObject(GameObject& go, std::string name, std::shared_ptr<Transform> transform) {
  auto& w = World();
  go.name = std::move(name);
  go.sceneHandle_ = w.loadingScene ? w.loadingScene : w.activeScene;
  transform->receivesCallbacks_ = false;
  go.transform_ = transform.get();
  transform->gameObject_ = &go;
  go.components_.push_back(std::move(transform));
}

}  // namespace detail

}  // namespace engine
