#pragma once
// Passes in an order the core can overlap. The common constraint classes, the ground collisions
// and the plain body integration (exact classes only) name every particle they touch and touch
// nothing else but their own fields, their ground and their body's damping; anything else (a
// barrier) keeps its place. Between two barriers, across the passes, the named operations run
// grouped by depth: each after every earlier one sharing a particle with it. So every particle
// sees the same operations in the same order as the listed order, and the results are the same
// bits, while independent corrections stand next to each other and the core works on several
// of them at once instead of one long dependent chain.
#include <memory>
#include <vector>

#include "physics/Interfaces.h"

namespace VerletPhysics {

class PhysicsObject;

class PassSchedule {
 public:
  // One pass over a body's constraints (satisfied from the last index down). Checks the list
  // against what the order was built from and rebuilds it on any difference.
  void Satisfy(const std::vector<ConstraintPtr>& constraints, double tpf);

  // A world's update, PhysicsSystem::kPassesPerUpdate passes: in each, every body in turn
  // integrates by dt, then satisfies its constraints. Call Prepare first (once per update): it
  // rebuilds the order when a body, its particle list, a constraint list or a scheduled
  // constraint's particles changed; nothing may change that structure before Step returns.
  void Prepare(const std::vector<std::shared_ptr<PhysicsObject>>& bodies);
  void Step(double dt) const;

 private:
  struct Op {
    void* target;
    unsigned char kind;
    // The partner of a pair, or the body of an integrated particle.
    void* second;
  };
  // Appends the key entries of a body's constraint list and schedules it.
  void AddConstraints(const std::vector<ConstraintPtr>& constraints);
  bool MatchesConstraints(const std::vector<ConstraintPtr>& constraints, size_t& k) const;
  void Begin();
  void Flush();
  void Barrier(const Op& op);
  void SchedulePass(const std::vector<std::shared_ptr<PhysicsObject>>& bodies);
  void Schedule(const Op& op, Particle* const* touched, int count);
  void Run(double tpf) const;

  // Run order.
  std::vector<Op> ops_;
  // What the order was built from: bodies with their class and particles, constraints with
  // the particles they touch (none for a barrier).
  std::vector<const void*> key_;
  bool built_ = false;

  // Build scratch.
  struct Pending {
    int depth;
    Op op;
  };
  std::vector<Pending> segment_;
  std::vector<std::pair<const Particle*, int>> depthOf_;
};

}  // namespace VerletPhysics
