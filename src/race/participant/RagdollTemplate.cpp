/*
 * Reads ragdoll descriptions from JSON and builds them into trees of game objects. Load checks the
 * data so strictly that BuildRagdoll can run without checks of its own: there is one root, it
 * comes first, and parents precede their children. BuildRagdoll makes one joint per body in that
 * order, with colliders and hinges only when physics is asked for. RegisterRagdollTemplates ties
 * both to resource names, so a file is read when its resource is first created and kept for later
 * instances.
 */
#include "race/participant/RagdollTemplate.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/physics2d/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "race/participant/RagdollRider.h"
#include "race/participant/RagdollRollCage.h"
#include "race/participant/RagdollSled.h"
#include "race/presentation/graphics/PlayerGraphics.h"

using engine::Vector2;
using engine::Vector3;

namespace {

constexpr float kRadToDeg = 57.29577951308232f;

// Throws a plain argument error without a file name; the catch block in Load adds it.
Vector2 ReadPoint(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
    throw std::invalid_argument("a point is [x, y]");
  return {j[0].get<float>(), j[1].get<float>()};
}

// A limb seen from its joint: a flat rectangle along local x, drawn by the engine renderer.
engine::MeshRef LimbMesh(float length, float radius, bool round) {
  auto mesh = std::make_shared<engine::Mesh>("Limb");
  std::vector<Vector3> v;
  std::vector<int> tris;
  if (round) {
    constexpr int n = 12;
    const Vector3 c(length * 0.5f, 0, 0);
    v.push_back(c);
    for (int i = 0; i < n; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / n;
      v.push_back(c + Vector3(std::cos(a) * radius, std::sin(a) * radius, 0));
      // The modulo closes the fan: for i = 11 the triangle is centre, vertex 1, vertex 12. The
      // order runs clockwise seen with x right and y up, as in the rectangle below, so both shapes
      // face the same side.
      tris.insert(tris.end(), {0, 1 + (i + 1) % n, 1 + i});
    }
  } else {
    // The rectangle reaches half a radius past both ends of the limb: length 1 and radius 0.2 give
    // x from -0.1 to 1.1 and y from -0.2 to 0.2.
    v = {Vector3(-radius * 0.5f, -radius, 0), Vector3(length + radius * 0.5f, -radius, 0),
         Vector3(length + radius * 0.5f, radius, 0), Vector3(-radius * 0.5f, radius, 0)};
    tris = {0, 2, 1, 0, 3, 2};
  }
  mesh->SetVertices(std::move(v));
  mesh->SetTriangles(std::move(tris));
  mesh->RecalculateBounds();
  return mesh;
}

}  // namespace

// The file is read outside the try block, so the reader's own errors pass unchanged, while a
// standard exception during parsing becomes a FormatError. Optional members that are absent keep
// the defaults of the template structs, and an absent name becomes the file's stem.
RagdollTemplate RagdollTemplate::Load(const std::filesystem::path& file) {
  const nlohmann::json j = ZarnothUtils::ReadContentJson(file);
  RagdollTemplate t;
  try {
    t.name = j.value("name", file.stem().string());
    t.minSpeedForParticles = j.value("minSpeedForParticles", 0.0f);
    t.layer = j.value("layer", std::string("Player"));
    if (j.contains("vehiclePlacement")) t.vehiclePlacement = ReadPoint(j.at("vehiclePlacement"));
    for (const auto& b : j.at("bodies")) {
      RagdollBodyTemplate body;
      body.name = b.at("name").get<std::string>();
      body.parent = b.value("parent", std::string());
      body.from = ReadPoint(b.at("from"));
      body.to = ReadPoint(b.at("to"));
      body.radius = b.value("radius", body.radius);
      body.mass = b.value("mass", body.mass);
      body.shape = b.value("shape", body.shape);
      if (b.contains("limits")) {
        body.lowerAngle = b.at("limits").at(0).get<float>();
        body.upperAngle = b.at("limits").at(1).get<float>();
      }
      if (b.contains("color")) {
        const auto& c = b.at("color");
        body.color = engine::Color(c.at(0).get<float>(), c.at(1).get<float>(), c.at(2).get<float>(),
                                   c.size() > 3 ? c.at(3).get<float>() : 1.0f);
      }
      for (const auto& bone : b.value("riderBones", nlohmann::json::array()))
        body.riderBones.push_back(bone.get<std::string>());
      if (body.riderBones.size() > 2) throw std::invalid_argument("body " + body.name + ": at most two rider bones");
      if (body.name.empty()) throw std::invalid_argument("a body without a name");
      // Find sees only the bodies pushed so far, so a parent listed later, or the body itself, is
      // refused. BuildRagdoll relies on this, since it looks for a parent among the joints already
      // made.
      if (!body.parent.empty() && !t.Find(body.parent))
        throw std::invalid_argument("body " + body.name + ": parent " + body.parent + " is not an earlier body");
      // Together with the parent check this makes the first body the one root: it has no earlier
      // body to name, and the later ones must name one.
      if (body.parent.empty() && !t.bodies.empty())
        throw std::invalid_argument("body " + body.name + " is a second root");
      if (t.Find(body.name)) throw std::invalid_argument("body " + body.name + " twice");
      // The negated comparison refuses a NaN distance too. A limb needs two distinct points
      // because BuildRagdoll takes its angle and length from them.
      if (!(Vector2::Distance(body.from, body.to) > 1e-3f))
        throw std::invalid_argument("body " + body.name + " has no length");
      if (!(body.mass > 0) || !(body.radius > 0))
        throw std::invalid_argument("body " + body.name + ": mass and radius above 0");
      if (body.shape != "capsule" && body.shape != "box" && body.shape != "circle")
        throw std::invalid_argument("body " + body.name + ": unknown shape " + body.shape);
      t.bodies.push_back(std::move(body));
    }
    if (t.bodies.empty()) throw std::invalid_argument("no bodies");
    for (const auto& c : j.value("colliders", nlohmann::json::array())) {
      RiderColliderTemplate rc;
      rc.name = c.at("name").get<std::string>();
      rc.joint = c.at("joint").get<std::string>();
      rc.jointTwo = c.value("jointTwo", std::string());
      rc.lerp = c.value("lerp", 0.0f);
      rc.radius = c.value("radius", rc.radius);
      rc.collisionCanExit = c.value("collisionCanExit", false);
      rc.riderJoint = c.value("riderJoint", std::string());
      rc.riderRadius = c.value("riderRadius", 0.0f);
      if (rc.riderRadius < 0) throw std::invalid_argument("collider " + rc.name + ": riderRadius not below 0");
      if (c.contains("riderPoint")) {
        const Vector2 at = ReadPoint(c.at("riderPoint"));
        rc.riderPoint = Vector3(at.x, at.y, 0);
      }
      if (!(rc.radius > 0)) throw std::invalid_argument("collider " + rc.name + ": radius above 0");
      t.colliders.push_back(std::move(rc));
    }
  } catch (const std::exception& e) {
    throw ZarnothUtils::FormatError(file.string() + ": " + e.what());
  }
  return t;
}

const RagdollBodyTemplate* RagdollTemplate::Find(const std::string& n) const {
  for (const auto& b : bodies)
    if (b.name == n) return &b;
  return nullptr;
}

// Needs at least one body, which Load guarantees; a template filled in by hand must keep that and
// the parents-first order, as rootJoint is taken from the first joint.
BuiltRagdoll BuildRagdoll(const RagdollTemplate& t, bool physics) {
  BuiltRagdoll out;
  out.root = engine::GameObject::Create(t.name).Get();
  const int layer = physics ? RagdollLayer(t.layer) : 0;
  auto material = std::make_shared<engine::Material>("Glimra/Unlit");
  for (const auto& b : t.bodies) {
    engine::GameObject* go = engine::GameObject::Create(b.name).Get();
    go->layer = layer;
    const Vector2 d = b.to - b.from;
    const float length = d.magnitude();
    // The joint sits at `from` with its local x axis along the limb. From (1, 1) to (1, 2) gives
    // length 1 and 90 degrees, so local (1, 0, 0), where the end marker goes, is (1, 2) in the
    // world.
    go->transform().SetPositionAndRotation(Vector3(b.from.x, b.from.y, 0),
                                           engine::Quaternion::Euler(0, 0, std::atan2(d.y, d.x) * kRadToDeg));
    engine::GameObject* parent = out.root;
    // joints[i] was made from bodies[i], so one index serves both lists. The root's empty parent
    // name matches no body, as Load refuses empty names, and the root joint goes under out.root.
    for (size_t i = 0; i < out.joints.size(); ++i)
      if (t.bodies[i].name == b.parent) parent = out.joints[i];
    // The template gives all points in one shared space, so the world pose is set first and kept
    // while parenting; taken as local values, the offsets of the parents would add up.
    go->transform().SetParent(&parent->transform(), true);

    auto* filter = go->AddComponent<engine::MeshFilter>();
    filter->sharedMesh = LimbMesh(length, b.radius, b.shape == "circle");
    auto* renderer = go->AddComponent<engine::MeshRenderer>();
    // Each limb colours its own clone; colouring the common material would leave all limbs with
    // the last colour.
    auto own = material->Clone();
    own->SetColor(b.color);
    renderer->SetSharedMaterial(own);

    if (physics) {
      if (b.shape == "capsule") {
        go->AddComponent<engine::CapsuleCollider>()->Set(Vector3(length * 0.5f, 0, 0), b.radius, length, 0);
      } else if (b.shape == "box") {
        go->AddComponent<engine::BoxCollider>()->Set(Vector3(length * 0.5f, 0, 0),
                                                     Vector3(length, 2 * b.radius, 2 * b.radius));
      } else {
        // The collision circle has the limb as its diameter: a length of 0.8 gives a radius of 0.4
        // around the limb's middle.
        go->AddComponent<engine::CircleCollider>()->Set(Vector3(length * 0.5f, 0, 0), length * 0.5f);
      }
      auto* rb = go->AddComponent<engine::Rigidbody>();
      rb->SetMass(b.mass);
      // out.root has no rigid body, so the root joint gets no hinge and moves freely. For the
      // other joints the parent's body already exists, because parents are built first.
      if (parent != out.root) {
        auto* hinge = go->AddComponent<engine::HingeJoint>();
        hinge->connectedBody = parent->GetComponent<engine::Rigidbody>();
        hinge->useLimits = true;
        hinge->lowerAngle = b.lowerAngle;
        hinge->upperAngle = b.upperAngle;
      }
    }
    engine::GameObject* end = engine::GameObject::Create(b.name + "End").Get();
    end->transform().SetParent(&go->transform(), false);
    end->transform().SetLocalPosition(Vector3(length, 0, 0));
    out.joints.push_back(go);
  }
  out.rootJoint = &out.joints.front()->transform();
  if (t.vehiclePlacement) {
    engine::GameObject* p = engine::GameObject::Create("VehiclePlacement").Get();
    // Placed in world coordinates before parenting, which keeps the pose, so the point starts at
    // its template position and then follows the root joint.
    p->transform().SetPosition(Vector3(t.vehiclePlacement->x, t.vehiclePlacement->y, 0));
    p->transform().SetParent(out.rootJoint, true);
  }
  return out;
}

// The node itself is compared before its children, so among repeated names the first one met wins.
// An empty name finds nothing, even if some object has no name.
engine::Transform* FindJoint(engine::Transform* root, const std::string& name) {
  if (!root || name.empty()) return nullptr;
  if (root->gameObject().name == name) return root;
  for (engine::Transform* c : root->children())
    if (engine::Transform* t = FindJoint(c, name)) return t;
  return nullptr;
}

// Naming a free layer changes the engine's layer table, so the next call with the same name finds
// it in the lookup. When the 24 layers from 8 to 31 are all taken the result is 0.
int RagdollLayer(const std::string& name) {
  int l = engine::LayerMask::NameToLayer(name);
  if (l >= 0) return l;
  for (int i = 8; i < 32; ++i)
    if (engine::LayerMask::LayerToName(i).empty()) {
      engine::LayerMask::SetLayerName(i, name);
      return i;
    }
  return 0;
}

void RegisterRagdollTemplates(const std::filesystem::path& playerDir) {
  // Makes a loader that owns its path and its parsed template, since it outlives this call. The
  // template is stored only after Load succeeds, so a failed read throws and is tried again on the
  // next use. Separate calls share nothing: the graphics below parse their own copies of the rider
  // and sled files.
  auto cached = [playerDir](const char* file) {
    return [path = playerDir / file, t = std::shared_ptr<RagdollTemplate>()]() mutable -> const RagdollTemplate& {
      if (!t) t = std::make_shared<RagdollTemplate>(RagdollTemplate::Load(path));
      return *t;
    };
  };
  engine::Resources::Register("Player/RagdollRider", [load = cached("RagdollRider.json")]() mutable {
    return engine::Handle<engine::GameObject>(RagdollRider::Create(load())->gameObject());
  });
  engine::Resources::Register("Player/RagdollSled", [load = cached("RagdollSled.json")]() mutable {
    return engine::Handle<engine::GameObject>(RagdollSled::Create(load())->gameObject());
  });
  engine::Resources::Register("Player/RagdollRollCage", [load = cached("RagdollRollCage.json")]() mutable {
    return engine::Handle<engine::GameObject>(RagdollRollCage::Create(load())->gameObject());
  });
  // The graphics carry the rider's and sled's skeletons of the same templates; the looks are
  // drawn over them (plain shapes when the looks cannot be read, with the reason logged).
  // Read once, shared by the race's graphics and the menus' sleds ("Player/PlayerLooks").
  struct LooksState {
    bool loaded = false;
    std::shared_ptr<PlayerLooks> looks;
  };
  // The closure is copied into two registrations, and the shared state is what makes them read the
  // looks once between them.
  auto looks = [playerDir, state = std::make_shared<LooksState>()]() {
    if (!state->loaded) {
      // Set before the attempt, so a failed load is logged once and not repeated; callers then get
      // a null pointer.
      state->loaded = true;
      try {
        state->looks = PlayerLooks::Load(playerDir);
      } catch (const std::exception& e) {
        engine::Log::Error(std::string("Player graphics drawn as plain shapes: ") + e.what());
      }
    }
    return state->looks;
  };
  engine::Resources::RegisterData<PlayerLooks>("Player/PlayerLooks", looks);
  engine::Resources::Register("Player/PlayerGraphics", [rider = cached("RagdollRider.json"),
                                                        sled = cached("RagdollSled.json"), looks]() mutable {
    return engine::Handle<engine::GameObject>(PlayerGraphics::Create(rider(), sled(), {}, looks())->gameObject());
  });
}
