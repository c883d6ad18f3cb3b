#pragma once
// The ragdoll assets ("Player/RagdollRider", "Player/RagdollSled", "Player/RagdollRollCage"):
// a tree of named joints, each a limb from its joint point to its end point in the template pose
// (scene units, sled level, x forward, y up), with a mass and a shape. The same tree, without
// bodies, is the rider's and sled's graphics skeleton, so every ragdoll joint has a namesake to
// copy its pose from.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/GameObject.h"
#include "core/Math.h"

struct RagdollBodyTemplate {
  std::string name;
  std::string parent;  // empty for the root, else an earlier body
  engine::Vector2 from, to;
  float radius = 0.1f;
  float mass = 1;
  std::string shape = "capsule";  // "capsule", "box" (from-to long, 2 x radius thick), "circle"
  // Hinge to the parent, degrees from the template pose.
  float lowerAngle = -45, upperAngle = 45;
  engine::Color color = engine::Color::white();
  // The drawn rider's bones the limb follows: from the first towards the second, or along the
  // first one's own up axis when only one is named. Empty: the limb keeps the physics pose.
  std::vector<std::string> riderBones;
};

// A rider collider of the graphics: at `joint`, or at `lerp` of the way to `jointTwo`.
struct RiderColliderTemplate {
  std::string name, joint, jointTwo;
  float lerp = 0;
  float radius = 0.2f;
  bool collisionCanExit = false;
  // On the drawn rider: the bone the collider rides on and its place in that bone's space.
  std::string riderJoint;
  engine::Vector3 riderPoint;
  float riderRadius = 0;  // its radius there (0: `radius`)
};

struct RagdollTemplate {
  std::string name;
  float minSpeedForParticles = 0;
  std::string layer = "Player";
  std::vector<RagdollBodyTemplate> bodies;  // parents before their children
  // The sled's placement point in the template pose.
  std::optional<engine::Vector2> vehiclePlacement;
  std::vector<RiderColliderTemplate> colliders;

  // A missing file throws ZarnothUtils::IOError, a malformed one (bad member, unknown parent,
  // a limb without length, a mass not above 0) ZarnothUtils::FormatError naming the file.
  static RagdollTemplate Load(const std::filesystem::path& file);
  const RagdollBodyTemplate* Find(const std::string& name) const;
};

// The joint tree of a template under a new object named after it. With physics every joint gets
// a Rigidbody of the body's mass, its collider on the template's layer and a hinge to its
// parent's body; plain shapes draw every limb either way. The bodies come back in template
// order. Every joint has a child "<name>End" at its limb's end.
struct BuiltRagdoll {
  engine::GameObject* root = nullptr;  // holds the joint tree
  engine::Transform* rootJoint = nullptr;
  std::vector<engine::GameObject*> joints;
};
BuiltRagdoll BuildRagdoll(const RagdollTemplate& t, bool physics);

// The first joint of that name in the tree (the root included), depth first; null when none.
engine::Transform* FindJoint(engine::Transform* root, const std::string& name);

// The layer of that name, named on the first free game layer (from 8) when no layer has it.
int RagdollLayer(const std::string& name);

// Registers the three ragdoll templates and "Player/PlayerGraphics" (the rider and sled
// skeletons as plain shapes) as resources, read from playerDir on first use.
void RegisterRagdollTemplates(const std::filesystem::path& playerDir);
