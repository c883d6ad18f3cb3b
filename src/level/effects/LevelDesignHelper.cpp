/*
 * Finds objects by a part of their name, casts a ray along each one's own down axis and moves it
 * to the hit, tilted to the surface. It runs on demand through SnapToGround, and the component
 * does not outlive Start.
 */
#include "level/effects/LevelDesignHelper.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Transform.h"
#include "engine/physics2d/Physics.h"

void LevelDesignHelper::Start() { engine::Destroy(this); }

int LevelDesignHelper::SnapToGround() {
  // Every name contains the empty string, so without this check the whole scene would be moved.
  if (snapToGroundObjectName.empty()) return 0;
  std::vector<engine::GameObject*> targets;
  for (engine::Transform* t : engine::FindObjectsOfType<engine::Transform>()) {
    engine::GameObject& go = t->gameObject();
    if (go.name.find(snapToGroundObjectName) != std::string::npos) targets.push_back(&go);
  }
  std::mt19937 random(std::random_device{}());
  int moved = 0;
  for (engine::GameObject* go : targets) {
    engine::Transform& t = go->transform();
    const engine::Vector3 up = t.up();
    engine::RaycastHit hit;
    // The start is one unit up, so an object resting on the surface still hits it. A miss leaves
    // the object alone and uncounted.
    if (!engine::Physics::Raycast(t.position() + up, -up, hit)) continue;
    t.SetPosition(hit.point);
    // Turn the up axis onto the normal by the shortest rotation.
    const engine::Vector3 axis = engine::Vector3::Cross(up, hit.normal);
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float dot = std::clamp(engine::Vector3::Dot(up, hit.normal), -1.0f, 1.0f);
    const float angle = std::acos(dot) * 180.0f / 3.14159265f;
    // Parallel vectors have a zero cross product and so no axis to normalise.
    if (axis.sqrMagnitude() > 1e-12f)
      t.SetRotation(engine::Quaternion::AngleAxis(angle, axis.normalized()) * t.rotation());
    if (randomizeRotationY) {
      const float deg = std::uniform_real_distribution<float>(0.0f, 360.0f)(random);
      // Spinning about the normal keeps the tilt just set.
      t.SetRotation(engine::Quaternion::AngleAxis(deg, hit.normal) * t.rotation());
    }
    ++moved;
  }
  return moved;
}
