#pragma once
// Passes in an order the core can overlap, compiled into runs of one kind. The common
// constraint classes, the ground collisions and the plain body integration (exact classes only)
// name every particle they touch and touch nothing else but their own fields, their ground and
// their body's damping; anything else (a barrier) keeps its place. Between two barriers, across
// the passes, the named operations run grouped by depth (each after every earlier one sharing a
// particle with it) and within a depth by kind, each group one straight run of one kind. So
// every particle sees the same operations in the same order as the listed order, and the
// results are the same bits, while independent corrections stand next to each other, the core
// works on several of them at once, and no operation is dispatched on its own.
#include <atomic>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "physics/Interfaces.h"

namespace VerletPhysics {

class PhysicsObject;
class ConstraintCollisionEndgate;

namespace detail {
inline std::atomic<std::uint64_t> structureVersion{0};
}

// Every edit of what a schedule is built from bumps this version: a world's bodies, a body's
// particle and constraint lists, a collision's particle list or points, a plain body class
// registered (the operations that make those edits call it). A direct write to a field a
// schedule reads its structure from (a constraint's particles, a collision's particle array,
// ground or contact callback, a ski's nodes, a band's wheels) must be followed by a call.
inline void StructureChanged() { detail::structureVersion.fetch_add(1, std::memory_order_relaxed); }
inline std::uint64_t StructureVersion() { return detail::structureVersion.load(std::memory_order_relaxed); }

class PassSchedule {
 public:
  // One pass over a body's constraints (satisfied from the last index down). After a structural
  // edit, checks the list against what the order was built from and rebuilds it on any change.
  void Satisfy(const std::vector<ConstraintPtr>& constraints, double tpf);

  // A world's update, PhysicsSystem::kPassesPerUpdate passes: in each, every body in turn
  // integrates by dt, then satisfies its constraints. Call Prepare first (once per update):
  // after a structural edit it rebuilds the order when a body, its particle list, a constraint
  // list or a scheduled constraint's particles changed; nothing may change that structure
  // before Step returns. Step runs the passes with the accelerations as they are then.
  void Prepare(const std::vector<std::shared_ptr<PhysicsObject>>& bodies);
  void Step(double dt);

  // How the operations are grouped, for tests: the number of runs and of operations.
  size_t runCount() const { return runs_.size(); }
  size_t operationCount() const { return ops_.size(); }

 private:
  struct Op {
    void* target;
    // The body of an integrated particle, or an end gate's slot.
    void* second;
  };
  struct RunSpan {
    unsigned char kind;
    std::uint32_t begin;
    std::uint32_t end;
  };
  // An end gate scheduled in the passes, and whether this update's bound keeps every one of
  // its points away from the box.
  struct Gate {
    ConstraintCollisionEndgate* gate;
    bool outOfReach;
  };
  // Appends the key entries of a body's constraint list and schedules it.
  void AddConstraints(const std::vector<ConstraintPtr>& constraints);
  bool MatchesConstraints(const std::vector<ConstraintPtr>& constraints, size_t& k) const;
  bool MatchesBodies(const std::vector<std::shared_ptr<PhysicsObject>>& bodies) const;
  void Begin();
  void Flush();
  void Emit(unsigned char kind, const Op& op);
  void Barrier(unsigned char kind, const Op& op);
  void SchedulePass(const std::vector<std::shared_ptr<PhysicsObject>>& bodies);
  void Schedule(unsigned char kind, const Op& op, Particle* const* touched, int count);
  void Run(double tpf);

  // Run order: operations, and the runs of one kind over them.
  std::vector<Op> ops_;
  std::vector<RunSpan> runs_;
  std::vector<Gate> gates_;
  // What the order was built from: bodies with their class and particles, constraints with
  // the particles they touch (none for a barrier).
  std::vector<const void*> key_;
  bool built_ = false;
  // The structure version the key was last found current at.
  std::uint64_t version_ = 0;

  // Build scratch: the operations since the last barrier in listed order.
  struct Pending {
    Op op;
    unsigned char kind;
    // The longest chain of earlier operations sharing a particle it follows.
    std::uint32_t depth;
  };
  std::vector<Pending> segment_;
  // The depth of the last pending operation that touched a particle.
  std::vector<std::pair<const Particle*, std::uint32_t>> lastOf_;
};

}  // namespace VerletPhysics
