/*
 * Builds the sled model used for part icons, with all parts dark except a highlighted one.
 * ComposeBlackBike loads the equipped parts and applies them together; HighlightPart queues
 * requests and, for each, makes sure the right dark sled is present, loads the part, undoes the
 * previous highlight and applies the new one. Both work on the same mesh filters, which is why
 * highlights run one after another. IconRenderer draws a camera's view into a pooled target, and
 * TweenRotation turns an object along three curves.
 */
#include "race/presentation/compose/BikePartIconComposer.h"

#include <memory>
#include <string>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTargetPool.h"
#include "foundation/promise/GlobalSceneBehaviour.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/SledEquipment.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/SledGraphicsComposer.h"
#include "race/presentation/compose/SledPartAtlasBuilder.h"

using engine::Handle;
using engine::MeshRef;
using engine::TextureRef;
using namespace compose;

namespace {

// Build gives every filter a renderer, so callers here use the result unchecked once they know the
// filter exists.
engine::MeshRenderer* RendererOf(engine::MeshFilter* f) {
  return f ? f->gameObject().GetComponent<engine::MeshRenderer>() : nullptr;
}

// The loads of one highlight: per mesh index, the mesh, the decal texture and the roughness.
struct HighlightLoads {
  struct Group {
    MeshRef mesh;
    TextureRef decal, roughness;
  };
  // Sized once before the loads start. Their callbacks hold references to the elements, so the
  // vector must not be resized while loads are pending.
  std::vector<Group> groups;
  int pending = 0;
  // Set by the first failure or the last arrival; callbacks that come later do nothing.
  bool settled = false;
};

}  // namespace

BikePartIconComposer* BikePartIconComposer::Build(engine::Transform* parent) {
  RegisterComposeShaders();
  auto root = engine::GameObject::Create("BikePartIconComposer");
  if (parent) root->transform().SetParent(parent, false);
  auto* c = root->AddComponent<BikePartIconComposer>();
  c->bikeMaterial = std::make_shared<engine::Material>(kSledShader);
  c->darkBikeMaterial = std::make_shared<engine::Material>(kIconDarkShader);
  auto filter = [&](const char* name) {
    auto go = engine::GameObject::Create(name);
    go->transform().SetParent(&root->transform(), false);
    auto* f = go->AddComponent<engine::MeshFilter>();
    go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(c->darkBikeMaterial);
    return f;
  };
  c->hood = filter("hood");
  c->bar = filter("bar");
  c->seat = filter("seat");
  c->seatFlap = filter("seatFlap");
  c->track = filter("track");
  c->skiLeft = filter("skiLeft");
  c->skiRight = filter("skiRight");
  c->baseFrame = filter("baseFrame");
  c->frontplate = filter("frontplate");
  c->sideplate = filter("sideplate");
  return c;
}

// Null means the part has no visible mesh, and callers skip it. Skis map to the left ski alone;
// ComposeBlackBike copies its mesh and material to the right one.
engine::MeshFilter* BikePartIconComposer::GetMeshFilter(const BikePart& part, int meshIndex) const {
  const bool first = meshIndex == 0;
  switch (part.type) {
    case BikePartType::Bar:
      return first ? bar.Get() : frontplate.Get();
    case BikePartType::Seat:
      return first ? seat.Get() : seatFlap.Get();
    case BikePartType::Skis:
      return skiLeft.Get();
    case BikePartType::Track:
      return track.Get();
    case BikePartType::Hood:
      return first ? hood.Get() : sideplate.Get();
    case BikePartType::Ecu:
    case BikePartType::Engine:
      return nullptr;
  }
  return nullptr;
}

Tessolt::Promise<> BikePartIconComposer::ComposeBlackBike(const Listener& listener, const Equipment& given,
                                                          const CustomBikeMeshes* customBikeMeshes) {
  ++blackBikeCompositions;
  // Recorded before the loads finish. HighlightPart compares against it to decide whether the dark
  // sled must be composed again.
  equipment.emplace(given, Equipment::CopySetting::OnlyEquipped);
  auto eq = std::make_shared<Equipment>(*equipment);
  struct Black {
    std::vector<Handle<engine::MeshFilter>> filters;
    std::vector<MeshRef> meshes;
    int skisAt = -1;
    int pending = 0;
  };
  auto black = std::make_shared<Black>();
  std::vector<std::function<void()>> starts;
  Tessolt::Deferred<> done;
  Handle<BikePartIconComposer> self = this;
  auto arrived = [black, self, done]() {
    // Nothing is applied until the last load reports, so the sled changes in one go and never
    // shows a mix of old and new parts. Failed loads count too and leave a null mesh at their
    // index.
    if (--black->pending > 0 || !self) return;
    for (size_t i = 0; i < black->filters.size(); ++i) {
      auto* f = black->filters[i].Get();
      if (!f) continue;
      f->sharedMesh = black->meshes[i];
      // Each filter gets its own clone, so a change to one part's material does not reach the
      // others.
      auto m = self->darkBikeMaterial->Clone();
      m->SetTexture("_Diffuse", nullptr);
      m->SetTexture("_Normal", nullptr);
      RendererOf(f)->SetSharedMaterial(m);
      if (static_cast<int>(i) == black->skisAt && self->skiRight) {
        self->skiRight->sharedMesh = black->meshes[i];
        RendererOf(self->skiRight.Get())->SetSharedMaterial(m);
      }
    }
    done.Resolve();
  };
  const auto& bike = eq->currentBike();
  for (const auto& [type, id] : bike.bikePartsIds) {
    const BikePart* part = BikeTools::GetPart(bike, static_cast<BikePartType>(type));
    if (!part) continue;
    for (int i = 0; i < part->numMeshes(); ++i) {
      engine::MeshFilter* f = GetMeshFilter(*part, i);
      if (!f) continue;
      // The index ties the filter to its mesh; both lists grow together, because loads may finish
      // in a different order.
      const size_t at = black->filters.size();
      if (part->type == BikePartType::Skis) black->skisAt = static_cast<int>(at);
      black->filters.push_back(f);
      black->meshes.emplace_back();
      const BikePartLook look = LookOf(*eq, *part);
      starts.push_back([=] {
        part->LoadMesh(listener, i, 0, look, customBikeMeshes)
            .Then([=](const DownloadableAssetPtr& a) { black->meshes[at] = MeshOfAsset(a), arrived(); })
            .Fail([=](const Tessolt::Value&) { arrived(); });
      });
    }
  }
  // The base frame is loaded whatever parts are equipped, so there is at least one load to
  // complete the promise.
  const size_t baseAt = black->filters.size();
  black->filters.push_back(baseFrame.Get());
  black->meshes.emplace_back();
  starts.push_back([=] {
    BikePart::LoadSledPartAsset(listener, "baseframe_lod0", "", "", true)
        .Then([=](const DownloadableAssetPtr& a) { black->meshes[baseAt] = MeshOfAsset(a), arrived(); })
        .Fail([=](const Tessolt::Value&) { arrived(); });
  });
  // The full count must stand before any load starts. If pending were still 0, a load that
  // finished at once would bring it to -1 and complete the sled with the other meshes absent.
  black->pending = static_cast<int>(starts.size());
  for (auto& s : starts) s();
  return done.Promise();
}

// Requests form a chain in which each waits for the link of the one before. The part, the decal
// and the custom meshes are kept as pointers and read when the turn comes, so the caller must keep
// them alive until the request is over. The equipment is copied and may change meanwhile.
Tessolt::Promise<> BikePartIconComposer::HighlightPart(const Listener& listener, const Equipment& given,
                                                       const CustomBikeMeshes* customBikeMeshes, const BikePart& part,
                                                       const BikePartDecal* decal) {
  Tessolt::Deferred<> result;
  const Listener host = Tessolt::PromiseFactory::GlobalHost();
  Tessolt::Promise<> previous =
      lastPromise ? *lastPromise : Tessolt::PromiseFactory::StartNew(host, std::function<void()>([] {}));
  // This request's link in the queue: settles when the request is over, however it ended, so
  // the next one always starts.
  Tessolt::Deferred<> link;
  lastPromise = link.Promise();
  const uint64_t serial = ++lastSerial_;
  Handle<BikePartIconComposer> self = this;
  auto eq = std::make_shared<Equipment>(given);
  const BikePart* p = &part;
  auto finish = [self, link, serial]() {
    // Only the newest request clears the tail. If request 1 ends while 2 is waiting, the serial is
    // 2 and the tail stays, so a third request still queues behind 2.
    if (self && self->lastSerial_ == serial) self->lastPromise.reset();
    link.Resolve();
  };
  auto fail = [result, finish](const Tessolt::Value& reason) {
    // The queue is released before the caller hears of the failure.
    finish();
    result.Reject(reason);
  };

  auto step3 = [=](std::shared_ptr<HighlightLoads> loads) {
    // When the listener or the composer is gone, the request ends without settling its result, but
    // the next one in the queue still starts.
    if (HandleDestroyedListener(listener) || !self) return finish();
    BikePartIconComposer& c = *self;
    // Puts the dark look back on the previously highlighted filters. This must come before the
    // saving below; otherwise, highlighting the same part twice would store the highlighted
    // material as the original, and the part would never turn dark again.
    for (size_t i = 0; i < c.highlightedMeshFilters.size(); ++i)
      if (auto* f = c.highlightedMeshFilters[i].Get()) {
        f->sharedMesh = c.originalBlackMeshes[i];
        RendererOf(f)->SetSharedMaterial(c.originalBlackMaterials[i]);
      }
    c.highlightedMeshFilters.clear();
    c.originalBlackMeshes.clear();
    c.originalBlackMaterials.clear();
    Equipment copy = *eq;
    BikePartLook look = LookOf(copy, *p);
    // A given decal replaces the equipped look as a whole, including its colours.
    if (decal) look = BikePartLook{decal, std::nullopt, std::nullopt};
    // Lives outside the loop, so a mesh without a decal texture reuses the last one baked. A bar
    // with a texture only for mesh 0 shows it on the frontplate too.
    TextureRef baked;
    for (int i = 0; i < p->numMeshes(); ++i) {
      const auto& g = loads->groups[static_cast<size_t>(i)];
      if (g.decal) {
        baked = std::make_shared<engine::Texture2D>(g.decal->width(), g.decal->height());
        baked->name = "bikeIconTexture";
        baked->format = engine::TextureFormat::ARGB32;
        SledPartAtlasBuilder::instance()->BuildDiffuseAndRoughnessSingleTexture(
            g.decal, g.roughness, *baked, p->GetBaseDiffuseColor(0, look), p->decalDiffuseColor,
            SledGraphicsComposer::HardcodedMudColor, decal ? decal->dirtyness : p->dirtyness, p->roughnessFactor0);
      }
      engine::MeshFilter* f = c.GetMeshFilter(*p, i);
      if (!f) continue;
      c.highlightedMeshFilters.push_back(f);
      c.originalBlackMeshes.push_back(f->sharedMesh);
      c.originalBlackMaterials.push_back(RendererOf(f)->sharedMaterial());
      f->sharedMesh = g.mesh;
      auto m = (p->type == BikePartType::Bar && c.bikeMaterialBar ? c.bikeMaterialBar : c.bikeMaterial)->Clone();
      m->SetTexture("_Diffuse", baked);
      m->SetTexture("_Normal", nullptr);
      RendererOf(f)->SetSharedMaterial(m);
    }
    const bool trackOnly = p->type == BikePartType::Track;
    // The flags are set on each request, so highlighting a hood after a track brings these parts
    // back.
    for (engine::MeshFilter* f : {c.bar.Get(), c.baseFrame.Get(), c.seat.Get(), c.hood.Get(), c.skiLeft.Get(),
                                  c.skiRight.Get(), c.frontplate.Get(), c.sideplate.Get()})
      if (f) f->gameObject().SetActive(!trackOnly);
    if (c.track) c.track->gameObject().SetActive(true);
    finish();
    result.Resolve();
  };

  auto step2 = [=]() {
    if (HandleDestroyedListener(listener) || !self) return finish();
    auto loads = std::make_shared<HighlightLoads>();
    // The max stops a negative count from turning into a huge size.
    loads->groups.resize(static_cast<size_t>(std::max(p->numMeshes(), 0)));
    BikePartLook look;
    look.decal = decal;
    std::vector<int> indices;
    for (int i = 0; i < p->numMeshes(); ++i)
      if (self->GetMeshFilter(*p, i)) indices.push_back(i);
    // Three loads per mesh: geometry, decal and roughness. A bar with two meshes waits for 6.
    loads->pending = static_cast<int>(indices.size()) * 3;
    // An ECU or engine has no filter and so nothing to load. Going on at once still removes the
    // previous highlight and resolves the request.
    if (loads->pending == 0) return step3(loads);
    auto arrived = [=]() {
      if (loads->settled || --loads->pending > 0) return;
      loads->settled = true;
      step3(loads);
    };
    auto failed = [=](const Tessolt::Value& reason) {
      if (loads->settled) return;
      loads->settled = true;
      fail(reason);
    };
    for (int i : indices) {
      auto& g = loads->groups[static_cast<size_t>(i)];
      p->LoadMesh(host, i, 0, look, customBikeMeshes)
          .Then([=, &g](const DownloadableAssetPtr& a) {
            if (loads->settled) return;
            g.mesh = MeshOfAsset(a);
            // A mesh is required here, unlike in the dark sled, while an empty decal texture is
            // accepted and merely skips the bake.
            if (!g.mesh) return failed(std::string("The mesh of ") + p->id + " could not be loaded");
            arrived();
          })
          .Fail(failed);
      LoadPartTexture(host, *p, p->DecalDiffuseTexture(i, decal))
          .Then([=, &g](const TextureRef& t) {
            if (loads->settled) return;
            g.decal = t;
            arrived();
          })
          .Fail(failed);
      LoadPartTexture(host, *p, p->RoughnessTexture(i, decal))
          .Then([=, &g](const TextureRef& t) {
            if (loads->settled) return;
            g.roughness = t;
            arrived();
          })
          .Fail(failed);
    }
  };

  auto step1 = [=]() {
    if (HandleDestroyedListener(listener) || !self) return finish();
    if (self->equipment && EquipmentTools::SelectedBikeAndRiderEquals(&*self->equipment, eq.get())) return step2();
    // The saved meshes belong to the sled about to be replaced. Kept, they would be put back over
    // the new one when step3 undoes the last highlight.
    self->highlightedMeshFilters.clear();
    self->originalBlackMeshes.clear();
    self->originalBlackMaterials.clear();
    self->ComposeBlackBike(host, *eq, customBikeMeshes).Done(step2);
  };

  // Runs step1 whether the previous promise resolved or was rejected.
  previous.Finally(step1);
  return result.Promise();
}

// The camera is enabled only for this one render. Without a camera, the target is returned with
// nothing drawn into it.
engine::RenderTextureRef IconRenderer::RenderIcon(int width, int height) {
  auto target = engine::RenderTargetPool::GetTemporary(width, height, 32);
  if (!iconRenderCamera) return target;
  iconRenderCamera->SetEnabled(true);
  engine::OffscreenCamera::Render(*iconRenderCamera, *target);
  iconRenderCamera->SetEnabled(false);
  return target;
}

// The curves are added to this rotation rather than to the current one, so the motion does not
// drift.
void TweenRotation::Start() { startRotation = transform().localEulerAngles(); }

void TweenRotation::Update() { Step(engine::Time::deltaTime()); }

// Past an end, ping-pong reflects t: 0.9 plus 0.2 gives 1.1, which becomes 0.9 with the direction
// reversed. Without ping-pong, 1.1 wraps to 0.1. Each call corrects t once, which suits steps
// shorter than a full pass.
void TweenRotation::Step(float seconds) {
  t += seconds * speed * static_cast<float>(dir);
  if (pingPong) {
    if (t >= 1) {
      dir = -1;
      t = 2 - t;
    } else if (t <= 0) {
      dir = 1;
      t = -t;
    }
  } else if (t >= 1) {
    t -= 1;
  }
  transform().SetLocalEulerAngles({xAnimationCurve.Evaluate(t) * range + startRotation.x,
                                   yAnimationCurve.Evaluate(t) * range + startRotation.y,
                                   zAnimationCurve.Evaluate(t) * range + startRotation.z});
}
