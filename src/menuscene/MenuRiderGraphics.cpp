/*
 * Dresses the menu's rider: swaps the gear meshes, puts the rider's textures on one shared
 * material and makes it glow. Both dressing overloads of SetEquipment end in the Dress routine,
 * which waits for a static lock, runs the texture request, then clones the material, hands it to
 * the six gear renderers and starts the pulse. The request may swap meshes on the way through
 * UpdateMenuRiderMeshes. BuildMenuRider has to come first where no rider exists yet, since it
 * makes the skeleton, the renderers and the mesh changer the other functions work on.
 */
#include "menuscene/MenuRiderGraphics.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Log.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/MeshFile.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/promise/PromiseFactory.h"
#include "race/presentation/graphics/BoothRiderSkin.h"
#include "race/presentation/graphics/RiderEquipment.h"
#include "race/presentation/graphics/RiderMeta.h"

using engine::SkinnedMeshRenderer;

namespace {

// A copy of a gear mesh whose unit-square coordinates land in its regions of the rider texture:
// a vertex of the left limbs (its strongest bone named ".L", or without weights standing at -z)
// takes the left region.
engine::MeshRef MapIntoLayout(const engine::MeshRef& mesh, RiderGearType type,
                              const compose::RiderTextureLayout& layout, const std::vector<engine::Transform*>& bones) {
  if (!mesh) return mesh;
  // The coordinates go on a clone, so other users of the mesh keep the unit-square ones. Pass a
  // mesh that isn't mapped yet: a second pass would squeeze the coordinates into the region again.
  auto out = mesh->Clone();
  const compose::RigRect right = layout.Region(type, false), left = layout.Region(type, true);
  const std::vector<engine::Vector2>& own = mesh->uv(0);
  const std::vector<engine::Vector3>& at = mesh->vertices();
  const std::vector<engine::BoneWeight>& w = mesh->boneWeights();
  std::vector<engine::Vector2> uvs;
  uvs.reserve(at.size());
  for (size_t i = 0; i < at.size(); ++i) {
    // The side by position is the fallback; a usable bone below overrides it, even when the bone
    // has no ".L" (a vertex at z = -0.1 led by "Hips" goes right).
    bool isLeft = at[i].z < 0;
    if (i < w.size()) {
      int k = 0;
      // Finds the strongest of four weights, the earlier one on a tie: 0.2, 0.5, 0.3, 0 gives k =
      // 1.
      for (int j = 1; j < 4; ++j)
        if (w[i].weight[j] > w[i].weight[k]) k = j;
      const int b = w[i].boneIndex[k];
      // The list can hold null entries, and an index can lie outside it; the side by position then
      // stands.
      if (b >= 0 && b < static_cast<int>(bones.size()) && bones[static_cast<size_t>(b)])
        isLeft = bones[static_cast<size_t>(b)]->gameObject().name.ends_with(".L");
    }
    // A vertex without a coordinate takes (0, 0), so the new list stays as long as the vertex
    // list.
    const engine::Vector2 uv = i < own.size() ? own[i] : engine::Vector2{};
    uvs.push_back(compose::RiderTextureLayout::Map(isLeft ? left : right, uv));
  }
  out->SetUVs(0, std::move(uvs));
  return out;
}

}  // namespace

Tessolt::Promise<> UpdateMenuRiderMeshes(RiderMeshGenderChanger* changer, const RiderGearLook& equipment) {
  // Without a catalogue nothing is swapped (and the changer answers at once).
  if (!changer || !changer->riderMeta) return Tessolt::PromiseFactory::StartNew([] {});
  // The update may finish after the changer is gone, so the handler keeps a handle and looks it up
  // again instead of holding the raw pointer.
  engine::Handle<engine::Component> h(changer);
  return changer->UpdateMesh(equipment, 0)
      .Then([h](const RiderMeshes&) {
        auto* c = static_cast<RiderMeshGenderChanger*>(h.Get());
        // With no regions in the layout the meshes keep the coordinates they came with.
        if (!c || !c->riderMeta || c->riderMeta->textureLayout.regions.empty()) return;
        // The index doubles as the gear slot, so the changer's renderers must stand in
        // RiderGearSlot order, or a piece would be mapped into another piece's region.
        for (size_t i = 0; i < c->renderers.size(); ++i) {
          SkinnedMeshRenderer* r = c->renderers[i];
          if (r && r->sharedMesh)
            r->sharedMesh = MapIntoLayout(r->sharedMesh, GearTypeOfSlot(static_cast<RiderGearSlot>(i)),
                                          c->riderMeta->textureLayout, r->bones());
        }
      })
      .Untyped();
}

namespace {

// Frees the lock when the dressing that took it ends, however it ends (a stopped routine too).
struct LockGuard {
  // True just while this dressing owns the lock. A routine stopped while still waiting leaves the
  // other holder's lock alone.
  bool held = false;
  ~LockGuard() {
    if (held) MenuRiderGraphics::skinGeneratorLock() = nullptr;
  }
};

engine::Routine Dress(MenuRiderGraphics* self, engine::Handle<engine::Component> listener,
                      MenuRiderGraphics::TextureRequest request, engine::TextureRef environmentMap,
                      Tessolt::Deferred<> done) {
  // A routine stopped before it settles rejects, so nobody waits forever.
  struct Settle {
    Tessolt::Deferred<> d;
    // Set before the routine settles the promise itself, so the destructor doesn't reject it a
    // second time.
    bool settled = false;
    ~Settle() {
      if (!settled) d.Reject(std::string("The menu rider's dressing stopped"));
    }
  } settle{done};
  // Declared after settle and so destroyed before it: a stopped routine frees the lock first and
  // rejects afterwards.
  LockGuard guard;
  // Settles no earlier than the next frame, so the caller's handlers are attached by then.
  co_await engine::NextFrame{};
  // Any holder counts, the same listener too: a second dressing for one object waits for the
  // first.
  auto free = [] { return !MenuRiderGraphics::skinGeneratorLock(); };
  co_await engine::WaitUntil{free};
  // The listener may have gone during the wait. Leaving here takes no lock, and settle rejects the
  // promise.
  if (!listener) co_return;
  // Keep any co_await out of the stretch between the wait and this line, or two dressings could
  // both find the lock free and take it.
  MenuRiderGraphics::skinGeneratorLock() = engine::Handle<engine::GameObject>(&listener->gameObject());
  guard.held = true;

  enum class State { Waiting, Arrived, Failed } state = State::Waiting;
  RiderTextures textures;
  std::string reason;
  // The handlers write into this routine's own variables. The routine holds the one strong
  // reference, so once it is stopped the weak pointer expires and a late answer is dropped instead
  // of writing into a destroyed frame.
  auto shared = std::make_shared<std::tuple<State*, RiderTextures*, std::string*>>(&state, &textures, &reason);
  std::weak_ptr<std::tuple<State*, RiderTextures*, std::string*>> weak = shared;
  request()
      .Then([weak](const RiderTextures& t) {
        if (auto s = weak.lock()) {
          *std::get<1>(*s) = t;
          *std::get<0>(*s) = State::Arrived;
        }
      })
      .Fail([weak](const Tessolt::Value&) {
        // The cause handed to Fail isn't passed on; the caller gets this general text.
        if (auto s = weak.lock()) {
          *std::get<2>(*s) = "The rider's skin could not be made";
          *std::get<0>(*s) = State::Failed;
        }
      });
  auto answered = [&state] { return state != State::Waiting; };
  co_await engine::WaitUntil{answered};
  // Lowered together with the release, so the guard doesn't clear the lock at the routine's end,
  // when another dressing may hold it. The lock covers the texture request, not the material work
  // below.
  guard.held = false;
  MenuRiderGraphics::skinGeneratorLock() = nullptr;
  if (state == State::Failed) {
    settle.settled = true;
    done.Reject(reason);
    co_return;
  }

  // Remembered at the first dressing, before the helmet gets a dressed copy. Later dressings clone
  // this one, so they don't build on the previous rider's look.
  if (!self->origMaterial && self->helmet) self->origMaterial = self->helmet->sharedMaterial();
  self->material = self->origMaterial ? self->origMaterial->Clone() : std::make_shared<engine::Material>("Glimra/Lit");
  engine::Material& m = *self->material;
  m.SetTexture("_Normal", textures.normal);
  m.SetTexture("_Diffuse", textures.diffuse);
  m.SetColor("_GlowColor", engine::Color(1, 1, 1, 1));
  // The emission and environment textures are optional: a material without the property is left as
  // it is.
  if (m.HasProperty("_EmissionTexture")) m.SetTexture("_EmissionTexture", textures.glow);
  if (m.HasProperty("_Environment")) m.SetTexture("_Environment", environmentMap);
  // The pieces share one material, so a single colour change by the pulse reaches them all.
  for (SkinnedMeshRenderer* r : {self->helmet, self->goggles, self->torso, self->gloves, self->pants, self->boots})
    if (r) r->SetSharedMaterial(self->material);
  self->StartGlow(listener.Get(), self->material);
  self->material = nullptr;  // the next dressing makes its own copy
  settle.settled = true;
  done.Resolve();
}

}  // namespace

// One lock for all menu riders, made on the first call. It is returned by reference, so callers
// take and free it by assigning to it.
engine::Handle<engine::GameObject>& MenuRiderGraphics::skinGeneratorLock() {
  static engine::Handle<engine::GameObject> lock;
  return lock;
}

Tessolt::Promise<> MenuRiderGraphics::SetEquipment(engine::Component* listener, const Rider& rider,
                                                   SkinGenerator* skinGenerator, engine::TextureRef diffuse,
                                                   engine::TextureRef normalMap, engine::TextureRef glow,
                                                   engine::TextureRef environmentMap,
                                                   RiderMeshGenderChanger* genderChanger) {
  // The request runs at least a frame later, when these objects may be gone, hence handles; the
  // rider is captured as a copy for the same reason.
  engine::Handle<engine::Component> generator(skinGenerator);
  engine::Handle<engine::Component> changer(genderChanger);
  engine::Handle<engine::Component> owner(listener);
  TextureRequest request = [generator, changer, owner, rider, diffuse, normalMap, glow]() {
    auto* g = static_cast<SkinGenerator*>(generator.Get());
    // A generator that has gone gives a rejected promise, which Dress turns into a rejection of
    // its own.
    if (!g) return Tessolt::Promise<>::Reject<RiderTextures>(std::string("No skin generator"));
    // Stays empty without a changer, so the generator then gets no mesh swap to run.
    std::function<Tessolt::Promise<>()> swap;
    if (changer) {
      swap = [changer, rider] {
        return UpdateMenuRiderMeshes(static_cast<RiderMeshGenderChanger*>(changer.Get()), RiderGearLook::From(rider));
      };
    }
    return g->GetRiderTexture(owner, rider, 0, diffuse, normalMap, glow, true, swap);
  };
  return SetEquipment(listener, std::move(request), std::move(environmentMap));
}

Tessolt::Promise<> MenuRiderGraphics::SetEquipment(engine::Component* listener, TextureRequest request,
                                                   engine::TextureRef environmentMap) {
  // The listener runs the routine and names the lock's holder, so without one the call is rejected
  // at once.
  if (!listener || !request) return Tessolt::Promise<>::Reject(std::string("No one to dress the menu rider"));
  Tessolt::Deferred<> done;
  listener->StartRoutine(
      Dress(this, engine::Handle<engine::Component>(listener), std::move(request), std::move(environmentMap), done));
  return done.Promise();
}

// Takes over the other rider's look at once, without lock or texture request. Meshes and materials
// are shared, not cloned, so a pulse on the other's material shows here too. Pieces missing on
// either side are skipped and the result is still true; false means there was no other rider.
bool MenuRiderGraphics::SetEquipment(const MenuRiderGraphics* other) {
  if (!other) return false;
  auto copy = [](SkinnedMeshRenderer* to, const SkinnedMeshRenderer* from) {
    if (!to || !from) return;
    to->sharedMesh = from->sharedMesh;
    to->SetSharedMaterial(from->sharedMaterial());
  };
  copy(helmet, other->helmet);
  copy(goggles, other->goggles);
  copy(torso, other->torso);
  copy(gloves, other->gloves);
  copy(pants, other->pants);
  copy(boots, other->boots);
  return true;
}

SkinnedMeshRenderer* MenuRiderGraphics::GetMeshRenderer(RiderGearType type) const {
  switch (type) {
    case RiderGearType::Helmet:
      return helmet;
    case RiderGearType::Goggles:
      return goggles;
    case RiderGearType::Gloves:
      return gloves;
    case RiderGearType::Jersey:
      // The jersey is drawn by the torso renderer.
      return torso;
    case RiderGearType::Pants:
      return pants;
    case RiderGearType::Boots:
      return boots;
    default:
      return nullptr;
  }
}

void MenuRiderGraphics::StartGlow(engine::Component* listener, engine::MaterialRef material) {
  // Two pulses would both write the glow colour each frame, so the old one stops first. Without a
  // listener it stops and no new one starts.
  if (glowRoutine_.IsRunning()) glowRoutine_.Stop();
  if (listener) glowRoutine_ = listener->StartRoutine(PulsingGlow(engine::Color(1, 1, 1, 1), std::move(material)));
}

engine::Routine MenuRiderGraphics::PulsingGlow(engine::Color startColor, engine::MaterialRef material) {
  // This pulse owns the factor from now on.
  auto factor = std::make_shared<float>(0.0f);
  glowFactor_ = factor;
  float speed = 1;
  for (;;) {
    *factor += engine::Time::deltaTime() * speed;
    // The factor climbs from 0 to 2 in about two seconds, then swings between 2 and 0.85, about
    // 1.15 seconds each way. It can overshoot by a frame's step: 1.95 plus 0.1 gives 2.05, and the
    // next such frame brings it back to 1.95.
    if (*factor > 2) speed = -1;
    if (*factor < 0.85f) speed = 1;
    const engine::Color c(startColor.r * *factor, startColor.g * *factor, startColor.b * *factor,
                          startColor.a * *factor);
    if (material) material->SetColor("_GlowColor", c);
    // A mesh glowing through its own copy of the material pulses with the others.
    for (SkinnedMeshRenderer* r : {helmet, goggles, torso, gloves, pants, boots}) {
      if (!r) continue;
      const engine::MaterialRef& own = r->sharedMaterial();
      // The shared material was already set above; this reaches renderers that carry a different
      // one.
      if (own && own != material) own->SetColor("_GlowColor", c);
    }
    co_await engine::NextFrame{};
  }
}

MenuRiderModel BuildMenuRider(engine::Transform* parent, const RiderMeta* meta) {
  MenuRiderModel model;
  engine::GameObject* root = engine::GameObject::Create("MenuRider").Get();
  root->transform().SetParent(parent, false);
  model.root = root;

  // The skeleton as the gear meshes bind it (every piece carries the whole skeleton).
  std::vector<std::string> names;
  std::vector<int> parents;
  std::vector<engine::Matrix4x4> binds;
  if (const auto path = DownloadableAssetManager::Locate("RiderGear/default_male_torso_lod0")) {
    // Without a readable file the lists stay empty: the rider still gets its six renderers, but no
    // bones and no hips.
    if (auto data = engine::MeshFile::Load(*path)) {
      names = data->boneNames;
      parents = data->boneParents;
      binds = data->mesh->bindposes();
    } else {
      engine::Log::Warning("The menu rider has no skeleton: " + data.error());
    }
  }
  auto byName = std::make_shared<std::map<std::string, engine::Handle<engine::Transform>>>();
  std::vector<engine::Transform*> bones(names.size(), nullptr);
  engine::Transform* hips = nullptr;
  // Stops at the shortest of the three lists; bones past it stay null in the list, which
  // MapIntoLayout allows for.
  for (size_t i = 0; i < names.size() && i < binds.size() && i < parents.size(); ++i) {
    // A bind pose takes mesh space to bone space, so its inverse applied to the origin gives the
    // bone's place. A bind that moves by (0, -1, 0) puts the bone at (0, 1, 0). The rotation isn't
    // taken over.
    const engine::Vector3 at = binds[i].inverse().MultiplyPoint3x4(engine::Vector3());
    // A parent must come earlier in the list to exist by now; a bone whose parent doesn't, or that
    // has none, hangs on the root.
    engine::Transform* p = parents[i] >= 0 && parents[i] < static_cast<int>(i) ? bones[static_cast<size_t>(parents[i])]
                                                                               : &root->transform();
    engine::GameObject* b = engine::GameObject::Create(names[i]).Get();
    b->transform().SetParent(p, false);
    // From the root's space to the parent's: with an unturned, unscaled parent at (0, 1, 0), a
    // bone at (0, 1.5, 0) gets (0, 0.5, 0).
    b->transform().SetLocalPosition(p->InverseTransformPoint(root->transform().TransformPoint(at)));
    bones[i] = &b->transform();
    (*byName)[names[i]] = engine::Handle<engine::Transform>(bones[i]);
    if (names[i] == "Hips") hips = bones[i];
  }
  // The function shares ownership of the map, so it works after this builder returns. An unknown
  // name gives null; of bones with the same name the last one is found.
  model.bone = [byName](const std::string& name) -> engine::Transform* {
    auto it = byName->find(name);
    return it == byName->end() ? nullptr : it->second.Get();
  };

  engine::Material riderTemplate("Glimra/Lit");
  riderTemplate.name = "MenuRider";
  riderTemplate.SetFloat("_DiffuseIntensity", 1);
  const engine::MaterialRef material = BoothRiderSkin::RiderMaterial(riderTemplate);
  std::array<SkinnedMeshRenderer*, kRiderGearSlots> renderers{};
  const char* slotNames[kRiderGearSlots] = {"Helmet", "Goggles", "Gloves", "Torso", "Pants", "Boots"};
  for (size_t s = 0; s < kRiderGearSlots; ++s) {
    engine::GameObject* part = engine::GameObject::Create(slotNames[s]).Get();
    part->transform().SetParent(&root->transform(), false);
    auto* r = part->AddComponent<SkinnedMeshRenderer>();
    // Each renderer gets the same bone list, so a gear mesh's bone indices must follow this
    // skeleton's order. No mesh is set here; the changer brings them later.
    r->SetBones(bones);
    r->rootBone = hips;
    r->SetSharedMaterial(material);
    renderers[s] = r;
  }
  auto slot = [&](RiderGearSlot s) { return renderers[static_cast<size_t>(s)]; };
  model.graphics.helmet = slot(RiderGearSlot::Helmet);
  model.graphics.goggles = slot(RiderGearSlot::Goggles);
  model.graphics.gloves = slot(RiderGearSlot::Gloves);
  model.graphics.torso = slot(RiderGearSlot::Torso);
  model.graphics.pants = slot(RiderGearSlot::Pants);
  model.graphics.boots = slot(RiderGearSlot::Boots);

  // The posed-rider component the garage's animators and screens look for.
  auto* equipment = root->AddComponent<RiderEquipment>();
  equipment->helmet = engine::Handle<SkinnedMeshRenderer>(model.graphics.helmet);
  equipment->goggles = engine::Handle<SkinnedMeshRenderer>(model.graphics.goggles);
  equipment->torso = engine::Handle<SkinnedMeshRenderer>(model.graphics.torso);
  equipment->gloves = engine::Handle<SkinnedMeshRenderer>(model.graphics.gloves);
  equipment->pants = engine::Handle<SkinnedMeshRenderer>(model.graphics.pants);
  equipment->boots = engine::Handle<SkinnedMeshRenderer>(model.graphics.boots);

  auto* changer = root->AddComponent<RiderMeshGenderChanger>();
  // Kept as a plain pointer, so the catalogue must outlive the changer. With null the rider is
  // built all the same, but UpdateMenuRiderMeshes swaps nothing.
  changer->riderMeta = meta;
  changer->renderers = renderers;
  model.genderChanger = changer;
  return model;
}

MenuRiderGraphics::TextureRequest MeshesOnlyRequest(RiderMeshGenderChanger* changer,
                                                    const MenuRiderGraphics::Rider& rider) {
  engine::Handle<engine::Component> held(changer);
  return [held, rider] {
    Tessolt::Deferred<RiderTextures> none;
    // Finally answers whether the swap worked or failed, so a dressing with this request goes on
    // with empty textures instead of being rejected.
    UpdateMenuRiderMeshes(static_cast<RiderMeshGenderChanger*>(held.Get()), RiderGearLook::From(rider)).Finally([none] {
      none.Resolve(RiderTextures{});
    });
    return none.Promise();
  };
}
