/*
 * Builds the ski from particles and sticks, judges its shape, and answers its contacts with ground
 * and water. Each check takes a node's movement since oldCollisionPosition, lets the hard or fluid
 * response rewrite the position, and stores the result for the next check. A node that is moved by
 * hand needs ResetOldSkiPositions afterwards, or the jump counts as movement into the ground.
 */
#include "physics/ParticleSki.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "physics/Constraints.h"

namespace VerletPhysics {

void ParticleSki::SkiParticle::CopyBodyState(const Particle& other) {
  // A plain particle has no collision memory to give, so this node then keeps its own.
  if (const auto* ski = dynamic_cast<const SkiParticle*>(&other)) {
    Copy(*ski);
  } else {
    Particle::Copy(other);
  }
}

ParticleSki::SkiParticlePtr ParticleSki::AddSkiParticle(const Vector2d& position, double weight) {
  auto node = std::make_shared<SkiParticle>(position, weight);
  AddParticle(node);
  return node;
}

void ParticleSki::Build(const Vector2d& position, const std::array<Vector2d, 5>& points, double weight, double xScale,
                        double yScale) {
  auto place = [&](const Vector2d& p) { return Vector2d(position.x + p.x * xScale, position.y + p.y * yScale); };
  // The floor of 0.1 keeps each node at 0.025 or more, so the inverse weight stays finite and
  // positive.
  const double nodeWeight = std::max(0.1, weight - supportWeight) * 0.25;
  for (size_t i = 0; i < skiNodes.size(); ++i) skiNodes[i] = AddSkiParticle(place(points[i]), nodeWeight);
  center = skiNodes[1];
  support_ = AddParticle(place(points[4]), nodeWeight);
  AddConstraint(std::make_shared<ConstraintStick>(skiNodes[0], skiNodes[1]));
  AddConstraint(std::make_shared<ConstraintStick>(skiNodes[1], skiNodes[2]));
  AddConstraint(std::make_shared<ConstraintStick>(skiNodes[2], skiNodes[3]));
  // The support braces the chain: nodes joined only end to end could fold at the joints.
  for (const SkiParticlePtr& node : skiNodes) AddConstraint(std::make_shared<ConstraintStick>(support_, node));
  SetCoordinateFrameDefines(center, skiNodes[2]);
}

Bounds ParticleSki::bounds() const {
  float minX = std::numeric_limits<float>::max(), minY = minX;
  // lowest() is needed here, as min() is the smallest positive float and would be wrong for a ski
  // at negative coordinates.
  float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
  for (const SkiParticlePtr& node : skiNodes) {
    const float x = static_cast<float>(node->position.x);
    const float y = static_cast<float>(node->position.y);
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x);
    maxY = std::max(maxY, y);
  }
  return Bounds::FromMinMax(minX, minY, maxX, maxY);
}

void ParticleSki::Reset() {
  throttleAmount = 0.0;
  brakeAmount = 0.0;
  velocity = Vector2d::zero;
  angularVelocity = 0.0;
}

// The cross product is negative when the support lies right of the line from node 0 to node 1: dir
// (1, 0) and s (0.5, -1) give -1. The first segment is the reference for the loop, so that starts
// at the second one and reports a turn of more than 90 degrees.
bool ParticleSki::isBroken() const {
  const Vector2d a = skiNodes[0]->position;
  const Vector2d dir = skiNodes[1]->position - a;
  const Vector2d s = support_->position - a;
  if (dir.x * s.y - dir.y * s.x < 0.0) return true;
  for (size_t i = 2; i < skiNodes.size(); ++i) {
    if (dir.Dot(skiNodes[i]->position - skiNodes[i - 1]->position) < 0.0) return true;
  }
  return false;
}

ConstraintCollisionParticleSki::ConstraintCollisionParticleSki(ParticleSki* body, CollisionStructurePtr structure,
                                                               double bounce, double grip)
    : ConstraintCollisionObject(body, std::move(structure), bounce, grip), ski(body) {
  waterContact_.normal = Vector2d(0, 1);
  waterContact_.t = 1.0;
  ResetOldSkiPositions();
}

void ConstraintCollisionParticleSki::ResetOldSkiPositions() {
  if (!ski) return;
  for (const auto& node : ski->skiNodes) {
    if (!node) continue;
    node->oldCollisionPosition = node->position;
    node->previousSinkDepth = 0.0;
  }
}

const IntersectionResult* ConstraintCollisionParticleSki::CheckCollisionsAndRespond(double tpf) {
  collided = false;
  if (!physicsObject || !ski) return nullptr;
  const CollisionHeightMap* map = heightMap();
  for (const auto& nodePtr : ski->skiNodes) {
    ParticleSki::SkiParticle& node = *nodePtr;
    // A node that has not moved since its last check gets no response and does not set collided.
    if (nodePtr == ski->support() || node.position == node.oldCollisionPosition) continue;
    if (map ? map->IntersectPoint(node.position, 0.0, node.position.x, result)
            : collisionStructure && collisionStructure->IntersectPoint(node.position, 0.0, node.position.x, result)) {
      collided = true;
      lastCollision.Set(result);
      RespondHard(node, result, tpf);
    }
    // This reads the position RespondHard may just have changed. A node can get both responses in
    // one check, and lastCollision then holds the water contact.
    if (node.position.y < waterSurfaceLevel) {
      collided = true;
      waterContact_.intersectionPoint = node.position;
      lastCollision.Set(waterContact_);
      RespondFluid(node, tpf, waterSurfaceLevel - node.position.y);
    }
    // Stored after the responses, so that the next movement is measured from the corrected
    // position.
    node.oldCollisionPosition = node.position;
  }
  return collided ? &lastCollision : nullptr;
}

void ConstraintCollisionParticleSki::RespondHard(ParticleSki::SkiParticle& particle, const IntersectionResult& hit,
                                                 double) {
  const Vector2d n = hit.normal;
  const Vector2d g = n.perpendicular();
  const Vector2d v = particle.position - particle.oldCollisionPosition;
  const double vn = v.Dot(n);
  const double vt = v.Dot(g);
  const double depth = -hit.t;
  // Only the depth gained since the last response counts, so a node resting in its own rut is not
  // lifted again for the old depth.
  const double newSink = std::max(0.0, depth - particle.previousSinkDepth);
  const double fill = materialMaxSinkDepth <= 0.0 ? 1.0 : std::clamp(depth / materialMaxSinkDepth, 0.0, 1.0);
  const double excess = depth - materialMaxSinkDepth > 0.0 ? depth - materialMaxSinkDepth : 0.0;
  double c;
  if (vn > 0.0) {
    c = excess - vn * materialDensity * area;
  } else {
    // Soft ground stops part of the sinking. With vn -0.1, depth and newSink 0.1, a maximum depth
    // of 0.4 and a density term of 0.02, fill is 0.25 and c is 0.02 + 0.025 = 0.045, so the node
    // still sinks by 0.055.
    c = excess + std::min(-vn, std::min(newSink, std::max(0.0, materialDensity * (buoyancy + v.length())) - vn * fill));
  }
  const double f = c * friction * materialFrictionFactor;
  // The limits at zero let friction stop the slide but not reverse it: vt 0.03 with f 0.05 ends at
  // 0.
  const double newVt = vt > 0.0 ? std::max(0.0, vt - f) : std::min(0.0, vt + f);
  particle.position = particle.oldCollisionPosition + (vn + c) * n + newVt * g;
  particle.previousSinkDepth = std::max(0.0, depth - c);
}

void ConstraintCollisionParticleSki::RespondFluid(ParticleSki::SkiParticle& particle, double, double sinkDepth) {
  const Vector2d v = particle.position - particle.oldCollisionPosition;
  const double vy = v.y;
  const double vx = v.x;
  // Drag comes from the vertical movement alone but slows both axes, by a fifth at most per check.
  const double drag = std::clamp(vy * vy * materialFluidDrag * fluidDragFactor * sinkDepth, 0.0, 0.2);
  // Only a sinking node is lifted, more so the faster it glides, and by no more than its downward
  // movement.
  const double lift = vy < 0.0 ? std::min((vx * vx - vy) * materialSurfaceTension * surfaceTensionFactor, -vy) : 0.0;
  const double f = lift * friction * materialFrictionFactor;
  const double u = vx * (1.0 - drag);
  const double newVx = u > 0.0 ? std::max(0.0, u - f) : std::min(0.0, u + f);
  particle.position = particle.oldCollisionPosition + Vector2d(0.0, vy * (1.0 - drag) + lift) + Vector2d(newVx, 0.0);
  particle.previousSinkDepth = std::max(0.0, sinkDepth - lift);
}

}  // namespace VerletPhysics
