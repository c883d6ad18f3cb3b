/*
 * Composes a rider's gear into three textures, normal, glow and diffuse, by photographing a quad
 * divided into eight slots. GetRiderTexture loads the maps of every slot, then makes three passes
 * over the same slot materials, each ending in SnapPhoto. The order of kSlots ties everything
 * together: sub-mesh, material, layout rectangle and loaded data of a slot share one index. Create
 * builds or instantiates the booth and runs Init, which has to come before any slot is set because
 * it fills the material and shading tables. A second quad in the same booth serves bike textures
 * through SnapPhoto.
 */
#include "race/presentation/compose/SkinGenerator.h"

#include <fmt/format.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/ImageFile.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderLayers.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/json/ContentJson.h"
#include "foundation/promise/PromiseFactory.h"
#include "garage/ItemColorManager.h"
#include "garage/SledEquipment.h"
#include "race/presentation/compose/ComposeAssets.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/graphics/RiderMeta.h"

using engine::Color;
using engine::Handle;
using engine::TextureRef;
using namespace compose;

namespace {

// The null for other types travels on as an empty name, which LoadTexture takes as "no such
// texture".
const char* GearStem(RiderGearType type) {
  switch (type) {
    case RiderGearType::Helmet:
      return "helmet";
    case RiderGearType::Goggles:
      return "goggles";
    case RiderGearType::Gloves:
      return "gloves";
    case RiderGearType::Jersey:
      return "jersey";
    case RiderGearType::Pants:
      return "pants";
    case RiderGearType::Boots:
      return "boots";
    default:
      return nullptr;
  }
}

// For the helmet and "roughness" this gives "m1_helmet_roughness". The folder is not included;
// LoadRiderPartWithDecal puts it in front.
std::string DefaultName(RiderGearType type, const char* kind) {
  const char* stem = GearStem(type);
  return stem ? fmt::format("m1_{}_{}", stem, kind) : std::string();
}

int SlotIndex(RiderGearType type, bool isLeft) {
  for (size_t i = 0; i < SkinGenerator::kSlots.size(); ++i)
    if (SkinGenerator::kSlots[i].first == type && SkinGenerator::kSlots[i].second == isLeft) return static_cast<int>(i);
  return -1;
}

}  // namespace

// Only the shading keys come from the booth's text; the rectangles are taken from the rider
// layout, so the texture is composed with the same regions the rider's mesh is mapped by. The
// entries of "slots" must be in kSlots order, because they are matched by index and not by name. A
// slot without "shading" gets an empty key.
SkinBoothLayout SkinBoothLayout::FromJsonText(const compose::RiderTextureLayout& riderLayout, const std::string& file,
                                              const std::string& boothText) {
  const auto j = ZarnothUtils::ReadContentJson(file, boothText);
  SkinBoothLayout l;
  const auto& slots = j.at("slots");
  if (!slots.is_array() || slots.size() != 8) throw std::runtime_error("the booth has eight slots");
  for (size_t i = 0; i < 8; ++i) {
    l.slots[i] = riderLayout.Region(SkinGenerator::kSlots[i].first, SkinGenerator::kSlots[i].second);
    l.shading[i] = slots[i].value("shading", "");
  }
  return l;
}

std::string SkinGenerator::RoughnessFilename(RiderGearType type) { return DefaultName(type, "roughness"); }
std::string SkinGenerator::NormalmapFilename(RiderGearType type) { return DefaultName(type, "normal"); }
std::string SkinGenerator::AOFilename(RiderGearType type) { return DefaultName(type, "ao"); }

Handle<engine::GameObject> SkinGenerator::Build(const SkinBoothLayout& layout) {
  RegisterComposeShaders();
  auto root = engine::GameObject::Create("SkinGenerator");
  auto* g = root->AddComponent<SkinGenerator>();
  g->layout = layout;
  g->unlitPatternShader = kRiderPatternShader;
  g->unlitPatternGlowShader = kRiderPatternGlowShader;
  g->unlitNormalmapShader = kRiderNormalShader;
  auto booth = MakeRigRoot("PhotoBooth");
  // The booth already stands at the rig position, and passing true keeps it there while it becomes
  // a child of the generator.
  booth->transform().SetParent(&root->transform(), true);
  g->photoBooth = booth;
  g->renderCamera = MakeRigCamera(*booth);
  // The rider quad: one sub-mesh a slot, each covering the slot's rectangle.
  auto mesh = std::make_shared<engine::Mesh>("riderQuad");
  std::vector<engine::Vector3> v;
  std::vector<engine::Vector2> uv;
  mesh->SetSubMeshCount(8);
  std::vector<std::vector<int>> tris(8);
  for (int i = 0; i < 8; ++i) {
    const auto r = layout.slots[static_cast<size_t>(i)];
    // The slot's first vertex. Slot 1 starts at 4, so its triangles are {4, 5, 6, 6, 5, 7}. Slots
    // share no vertices, since each needs its own texture coordinates.
    const int base = static_cast<int>(v.size());
    v.insert(v.end(), {{r.x, r.y, 0}, {r.x, r.y + r.h, 0}, {r.x + r.w, r.y, 0}, {r.x + r.w, r.y + r.h, 0}});
    // Every slot runs over the full 0 to 1 range, so a gear texture fills its slot's rectangle
    // whatever the rectangle's size.
    uv.insert(uv.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    tris[static_cast<size_t>(i)] = {base, base + 1, base + 2, base + 2, base + 1, base + 3};
  }
  mesh->SetVertices(v);
  mesh->SetUVs(0, uv);
  for (int i = 0; i < 8; ++i) mesh->SetTriangles(tris[static_cast<size_t>(i)], i);
  mesh->RecalculateBounds();
  auto quad = engine::GameObject::Create("RiderQuad");
  quad->transform().SetParent(&booth->transform(), false);
  quad->AddComponent<engine::MeshFilter>()->sharedMesh = mesh;
  g->riderQuadMesh = quad->AddComponent<engine::MeshRenderer>();
  std::vector<engine::MaterialRef> materials;
  for (int i = 0; i < 8; ++i) {
    auto m = std::make_shared<engine::Material>(kRiderPatternShader);
    const std::string& shading = layout.shading[static_cast<size_t>(i)];
    // Shading is optional: with an empty key, or an asset that is not found, the material simply
    // has no _Shading. The file is read here and now, without a promise.
    if (!shading.empty()) {
      if (auto path = DownloadableAssetManager::Locate(shading)) {
        auto asset = std::make_shared<DownloadableAsset>();
        asset->key = shading;
        asset->path = *path;
        std::ifstream in(*path, std::ios::binary);
        asset->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        m->SetTexture("_Shading", TextureOfAsset(asset));
      }
    }
    materials.push_back(m);
  }
  g->riderQuadMesh->SetSharedMaterials(materials);
  // This quad covers the whole square and so overlaps the rider quad; SnapPhoto shows one of them
  // at a time.
  g->bikeQuadMesh = MakeRigQuad(booth->transform(), "BikeQuad", {0, 0, 1, 1},
                                std::make_shared<engine::Material>(kRiderPatternShader));
  // The rider quad was created without a layer of its own, and the booth's camera sees only the
  // rig layer, so this must come after all the quads are in place.
  SetLayerRecursively(*booth, engine::kOffscreenRigLayer);
  booth->SetActive(false);
  return root;
}

// Init runs after the parent is set and before the pointer is returned, so the caller gets a
// generator ready for use. Given a parent, the booth belongs to that object's hierarchy; without
// one, it is up to the caller to destroy it.
SkinGenerator* SkinGenerator::Create(engine::Transform* parent, int riderResolution, int bikeResolution) {
  auto go = engine::Resources::Instantiate("SkinGenerator");
  if (!go) {
    engine::Log::Error("The resource SkinGenerator is not registered: the booth has no layout");
    go = Build(SkinBoothLayout{});
  }
  if (parent)
    go->transform().SetParent(parent, false);
  else
    engine::Log::Warning("DON'T DO THIS! You will leak memory!");
  auto* g = go->GetComponent<SkinGenerator>();
  g->Init(riderResolution, bikeResolution);
  return g;
}

// Gives this generator its own slot materials and records them by gear type and side. They are
// clones because the passes overwrite them completely, which would otherwise show in everything
// that shares the originals. Calling it again starts the tables afresh.
void SkinGenerator::Init(int rider, int bike) {
  gameObject().name = fmt::format("SkinGenerator_{}_{}", rider, bike);
  riderResolution = rider;
  bikeResolution = bike;
  photoBooth->SetActive(false);
  riderPartMaterials.clear();
  shadingTextures.clear();
  std::vector<engine::MaterialRef> own;
  const auto& shared = riderQuadMesh->sharedMaterials();
  for (size_t i = 0; i < kSlots.size(); ++i) {
    // A renderer with fewer than eight materials, or with an empty entry, still ends up with one
    // for every slot.
    auto m =
        i < shared.size() && shared[i] ? shared[i]->Clone() : std::make_shared<engine::Material>(unlitPatternShader);
    riderPartMaterials[kSlots[i]] = m;
    // Remembered here because GetRiderTexture later replaces the contents of the materials,
    // _Shading included. SetRiderPart takes the slot's shading from this table.
    shadingTextures[kSlots[i]] = m->GetTexture("_Shading");
    own.push_back(m);
  }
  riderQuadMesh->SetSharedMaterials(own);
}

// Null for a combination that has no slot. The setters below rely on this and do nothing in that
// case.
engine::MaterialRef SkinGenerator::material(RiderGearType type, bool isLeft) const {
  auto it = riderPartMaterials.find({type, isLeft});
  return it == riderPartMaterials.end() ? nullptr : it->second;
}

// Gives an empty rectangle when the type and side have no slot.
compose::RigRect SkinGenerator::SlotRect(RiderGearType type, bool isLeft) const {
  const int i = SlotIndex(type, isLeft);
  return i < 0 ? compose::RigRect{} : layout.slots[static_cast<size_t>(i)];
}

TextureRef SkinGenerator::AllocateRiderTexture() const {
  auto t = std::make_shared<engine::Texture2D>(riderResolution, riderResolution, mipChain);
  t->name = "riderTexure_sg";
  t->format = engine::TextureFormat::RGBA32;
  return t;
}

// Used for the normal and glow pictures, which GetRiderTexture asks for at half size: a rider
// resolution of 1024 gives 512 x 512. There are no mip levels here, whatever mipChain says.
TextureRef SkinGenerator::AllocateRiderTextureNoAlpha(bool useHalfRes) const {
  const int side = useHalfRes ? riderResolution / 2 : riderResolution;
  auto t = std::make_shared<engine::Texture2D>(side, side, false);
  t->name = "riderTexure_noAlpha_sg";
  t->format = engine::TextureFormat::RGB24;
  return t;
}

TextureRef SkinGenerator::AllocateBikeTexture() const {
  auto t = std::make_shared<engine::Texture2D>(bikeResolution, bikeResolution, mipChain);
  t->name = "bikeTexture_sg";
  t->format = engine::TextureFormat::RGB565;
  return t;
}

// An empty key means the texture has no name, so the fallback moves up to take its place and is
// cleared, to avoid trying the same key twice. When both are empty the promise resolves with a
// null texture instead of failing, so an absent map does not make the whole part fail.
Tessolt::Promise<TextureRef> SkinGenerator::LoadTexture(const Listener& listener, std::string key,
                                                        std::string fallbackKey) {
  if (key.empty()) {
    key = std::move(fallbackKey);
    fallbackKey.clear();
  }
  if (key.empty())
    return Tessolt::PromiseFactory::StartNew<TextureRef>(listener,
                                                         std::function<TextureRef()>([] { return TextureRef(); }));
  return LoadGearTexture(listener, key, fallbackKey);
}

// Starts all the loads of one gear piece together and resolves once with the complete set. Without
// a decal the result has only the two colours, each replaced by riderGearDefaultColor when it is
// not given.
Tessolt::Promise<RiderTextureData> SkinGenerator::LoadRiderPartWithDecal(const Listener& listener, RiderGearType type,
                                                                         const RiderGearDecal* decal,
                                                                         const ItemColor* itemColor0,
                                                                         const ItemColor* itemColor1,
                                                                         bool checkForMirrorTextures) {
  RiderTextureData base;
  base.color0 = itemColor0 ? itemColor0->color : riderGearDefaultColor;
  base.color1 = itemColor1 ? itemColor1->color : riderGearDefaultColor;
  if (!decal)
    return Tessolt::PromiseFactory::StartNew<RiderTextureData>(
        listener, std::function<RiderTextureData()>([base] { return base; }));
  const std::string prefix = "RiderGear/";
  // An empty name has to stay empty. With the folder in front it would no longer count as missing
  // in LoadTexture.
  auto gear = [&](const std::string& name) { return name.empty() ? std::string() : prefix + name; };
  const std::string& T = decal->textureDiffuse;
  const std::string roughnessDefault = gear(RoughnessFilename(type));
  // A special mesh may bring its own maps (asset keys, used as they are).
  const CustomMeshInfo* info = nullptr;
  if (riderMeta && !decal->overrideMeshSet.empty())
    info = riderMeta->GetCustomMeshInfo(riderMeta->GetMeshAssetKey(decal->overrideMeshSet, type, 0, *decal, true));
  // Picks one map name of the special mesh by member pointer and gives an empty string when there
  // is no such mesh, so the choices below need no null checks.
  auto own = [info](std::string CustomMeshInfo::*map) { return info ? info->*map : std::string(); };
  std::vector<Tessolt::Promise<TextureRef>> loads;
  // Order: roughness, diffuse, mask, normal, then (with a diffuse name) ambient occlusion, glow.
  if (!own(&CustomMeshInfo::roughness).empty())
    loads.push_back(LoadTexture(listener, own(&CustomMeshInfo::roughness), roughnessDefault));
  else
    loads.push_back(LoadTexture(listener, T.empty() ? roughnessDefault : prefix + T + "_roughness",
                                T.empty() ? "" : roughnessDefault));
  // Left-hand slots may have a diffuse and a mask of their own, each chosen separately, so a decal
  // can bring just one of them. The names of the roughness, normal, occlusion and glow maps are
  // still formed from the ordinary diffuse name.
  const std::string diffuse =
      checkForMirrorTextures && !decal->leftTextureDiffuse.empty() ? decal->leftTextureDiffuse : T;
  loads.push_back(LoadTexture(listener, prefix + diffuse, ""));
  const std::string mask =
      checkForMirrorTextures && !decal->leftTextureMask.empty() ? decal->leftTextureMask : decal->textureMask;
  loads.push_back(LoadTexture(listener, gear(mask), ""));
  const std::string normal = own(&CustomMeshInfo::normal);
  // The special mesh's normal map comes first, then the one named after the diffuse texture; with
  // neither, the key is empty and the gear type's default is used.
  loads.push_back(LoadTexture(listener,
                              !normal.empty() ? normal
                              : T.empty()     ? std::string()
                                              : prefix + T + "_Normal",
                              gear(NormalmapFilename(type))));
  // Without a diffuse name there are four loads and not six. The result then has null occlusion
  // and glow textures, because `at` below gives null for an index past the end.
  if (!T.empty()) {
    const std::string ao = own(&CustomMeshInfo::AO);
    loads.push_back(LoadTexture(listener, !ao.empty() ? ao : prefix + T + "_AO", gear(AOFilename(type))));
    loads.push_back(LoadTexture(listener, prefix + T + "_Glow", "RiderGear/NoGlow"));
  }
  // All of them, or the first failure (later arrivals are dropped).
  struct Join {
    std::vector<TextureRef> results;
    size_t pending = 0;
    bool settled = false;
  };
  auto join = std::make_shared<Join>();
  // Results are stored by load index, so the order in which the loads finish does not matter. The
  // size and the count must be in place before the first callback is attached, in case a promise
  // has already settled.
  join->results.resize(loads.size());
  join->pending = loads.size();
  Tessolt::Deferred<RiderTextureData> d;
  for (size_t i = 0; i < loads.size(); ++i)
    loads[i]
        .Then([=](const TextureRef& t) {
          if (join->settled) return;
          join->results[i] = t;
          if (--join->pending > 0) return;
          join->settled = true;
          RiderTextureData data = base;
          auto at = [&](size_t k) { return k < join->results.size() ? join->results[k] : TextureRef(); };
          data.roughnessTexture = at(0);
          data.diffuseTexture = at(1);
          data.maskTexture = at(2);
          data.normalMap = at(3);
          data.aoTexture = at(4);
          data.glowTexture = at(5);
          for (const auto& r : join->results)
            if (r) data.assets.push_back(r);
          d.Resolve(data);
        })
        .Fail([=](const Tessolt::Value& r) {
          if (join->settled) return;
          join->settled = true;
          d.Reject(r);
        });
  return d.Promise();
}

// Tries the rider's own decal, then the default decal if that is allowed, and finally resolves
// with empty data. Failures are logged and not passed on, so one broken piece does not stop
// GetRiderTexture, which waits for all eight.
Tessolt::Promise<RiderTextureData> SkinGenerator::LoadRiderPart(const Listener& listener, RiderGearType type,
                                                                const Rider& rider, bool enableDefaultFallback,
                                                                bool checkForMirrorTextures) {
  // The rider is read only here. The callbacks hold pointers to its decal and colours, which must
  // stay valid until the loads are done.
  const RiderGearDecal* decal = RiderTools::GetRiderGearDecal(rider, type);
  const ItemColor* c0 = RiderTools::GetRiderGearColor0(rider, type);
  const ItemColor* c1 = RiderTools::GetRiderGearColor1(rider, type);
  Handle<SkinGenerator> self = this;
  return Tessolt::PromiseFactory::StartNewDeferred<RiderTextureData>(
      listener, [=](Tessolt::Deferred<RiderTextureData> d) {
        if (!self) return;
        auto empty = [d] { d.Resolve(RiderTextureData{}); };
        self->LoadRiderPartWithDecal(listener, type, decal, c0, c1, checkForMirrorTextures)
            .Then([d](const RiderTextureData& data) { d.Resolve(data); })
            .Fail([=](const Tessolt::Value&) {
              engine::Log::Warning(
                  fmt::format("Could not load RiderPart Decal with id \"{}\".", decal ? decal->id : ""));
              const RiderGearDecal* fallback = enableDefaultFallback ? RiderGears().GetDefaultDecal(type) : nullptr;
              if (!fallback || !self) {
                empty();
                return;
              }
              // The default decal is loaded with the rider's own colours, so the piece keeps its
              // chosen colouring.
              self->LoadRiderPartWithDecal(listener, type, fallback, c0, c1, checkForMirrorTextures)
                  .Then([d](const RiderTextureData& data) { d.Resolve(data); })
                  .Fail([=](const Tessolt::Value&) {
                    engine::Log::Warning(
                        fmt::format("Could not load RiderPart fallback Decal with id \"{}\".", fallback->id));
                    empty();
                  });
            });
      });
}

// Fills a slot for the diffuse picture. Shading follows the diffuse texture: with none it is
// cleared, otherwise the decal's own occlusion map wins over the shading that Init recorded for
// the slot.
void SkinGenerator::SetRiderPart(RiderGearType type, const RiderTextureData& data, bool isLeft) {
  auto m = material(type, isLeft);
  if (!m) return;
  m->SetTexture("_Base", data.diffuseTexture);
  m->SetTexture("_BaseMask", data.maskTexture);
  m->SetTexture("_Roughness", data.roughnessTexture);
  m->SetColor("_PrimaryColor", data.color0);
  m->SetColor("_SecondaryColor", data.color1);
  TextureRef shading;
  if (data.diffuseTexture) shading = data.aoTexture ? data.aoTexture : shadingTextures[{type, isLeft}];
  m->SetTexture("_Shading", shading);
}

void SkinGenerator::SetRiderPartGlow(RiderGearType type, const RiderTextureData& data, bool isLeft) {
  auto m = material(type, isLeft);
  if (!m) return;
  m->SetTexture("_Base", data.glowTexture);
  // A piece without a glow texture is given black, so that its colour does not show up as glow.
  m->SetColor("_PrimaryColor", data.glowTexture ? data.color0 : Color(0, 0, 0, 1));
}

void SkinGenerator::SetRiderPartNormalmap(RiderGearType type, const RiderTextureData& data, bool isLeft) {
  auto m = material(type, isLeft);
  if (!m) return;
  TextureRef n = data.normalMap;
  if (!n) {
    // The neutral map is loaded on first need and then shared by all generators. While it cannot
    // be found the variable stays null and the next call tries again.
    static TextureRef empty;
    if (!empty) {
      if (auto path = DownloadableAssetManager::Locate("Player/EmptyNormalMap"))
        empty = engine::LoadImageFile(*path).value_or(nullptr);
    }
    n = empty;
  }
  m->SetTexture("_Base", n);
}

// Releases the slot's textures. The materials live as long as the generator and would otherwise
// hold the last rider's textures until the next pass.
void SkinGenerator::UnSetRiderPart(RiderGearType type, bool isLeft) {
  auto m = material(type, isLeft);
  if (!m) return;
  for (const char* p : {"_Base", "_BaseMask", "_Roughness", "_Normal", "_Shading"}) m->SetTexture(p, nullptr);
}

// Any quad other than the rider quad is treated as the bike's, which decides both what is visible
// and the kind of texture made when none is passed in. The two quads fill the same square, so one
// must be hidden. Booth and camera are on only during the photograph.
TextureRef SkinGenerator::SnapPhoto(TextureRef texture, engine::MeshRenderer* quad) {
  const bool rider = quad == riderQuadMesh.Get();
  if (riderQuadMesh) riderQuadMesh->gameObject().SetActive(rider);
  if (bikeQuadMesh) bikeQuadMesh->gameObject().SetActive(!rider);
  if (!texture) texture = rider ? AllocateRiderTexture() : AllocateBikeTexture();
  photoBooth->SetActive(true);
  renderCamera->SetEnabled(true);
  engine::OffscreenCamera::Photograph(*renderCamera, *texture, 24);
  renderCamera->SetEnabled(false);
  photoBooth->SetActive(false);
  return texture;
}

// Textures passed in are drawn into and returned; for a null one a new texture is made. The steps
// run strictly in turn: all loads, then genderChanger if there is one, then the three photographs.
Tessolt::Promise<RiderTextures> SkinGenerator::GetRiderTexture(const Listener& listener, const Rider& rider, int,
                                                               TextureRef texture, TextureRef textureNormalmap,
                                                               TextureRef textureGlow, bool enableDefaultFallback,
                                                               std::function<Tessolt::Promise<>()> genderChanger) {
  std::vector<Tessolt::Promise<>> loads;
  for (const auto& [type, isLeft] : kSlots)
    loads.push_back(LoadRiderPart(listener, type, rider, enableDefaultFallback, isLeft).Untyped());
  Handle<SkinGenerator> self = this;
  Tessolt::Deferred<RiderTextures> d;
  Tessolt::Promise<>::All(listener, std::move(loads)).Done([=](const std::vector<Tessolt::Value>& v) {
    if (!self) return;
    // The values are read in the order the loads were added, which is kSlots order, so index i is
    // the same slot here and in the passes. They sit behind a shared pointer because the inner
    // callback outlives this one and still has to clear them.
    auto slots = std::make_shared<std::vector<RiderTextureData>>();
    for (const auto& x : v) slots->push_back(std::any_cast<RiderTextureData>(x));
    Tessolt::Promise<> mesh =
        genderChanger ? genderChanger() : Tessolt::PromiseFactory::StartNew(listener, std::function<void()>([] {}));
    mesh.Done([=]() {
      if (!self) return;
      SkinGenerator& g = *self;
      // Runs one setter over all slots with the given shader. The new material is assigned into
      // the existing object, because the quad and riderPartMaterials both point to it; swapping
      // the pointer in one place would leave the other behind. It also wipes what the previous
      // pass set, which matters since all three setters write _Base.
      auto pass = [&](const std::string& shader, auto set) {
        for (size_t i = 0; i < kSlots.size(); ++i) {
          auto m = g.material(kSlots[i].first, kSlots[i].second);
          *m = engine::Material(shader);
          set(kSlots[i].first, (*slots)[i], kSlots[i].second);
        }
      };
      RiderTextures out;
      pass(g.unlitNormalmapShader,
           [&](RiderGearType t, const RiderTextureData& s, bool l) { g.SetRiderPartNormalmap(t, s, l); });
      out.normal =
          g.SnapPhoto(textureNormalmap ? textureNormalmap : g.AllocateRiderTextureNoAlpha(true), g.riderQuadMesh.Get());
      out.normal->name = "riderNormals_skinGenerator";
      pass(g.unlitPatternGlowShader,
           [&](RiderGearType t, const RiderTextureData& s, bool l) { g.SetRiderPartGlow(t, s, l); });
      out.glow = g.SnapPhoto(textureGlow ? textureGlow : g.AllocateRiderTextureNoAlpha(true), g.riderQuadMesh.Get());
      out.glow->name = "riderGlow_skinGenerator";
      // The diffuse pass comes last, which leaves the materials on the pattern shader.
      pass(g.unlitPatternShader, [&](RiderGearType t, const RiderTextureData& s, bool l) { g.SetRiderPart(t, s, l); });
      out.diffuse = g.SnapPhoto(texture ? texture : g.AllocateRiderTexture(), g.riderQuadMesh.Get());
      // The pictures are finished, so the loaded source textures are let go here: first the lists
      // in the slot data, then the references in the materials.
      for (auto& s : *slots) s.assets.clear();
      for (const auto& [t, l] : kSlots) g.UnSetRiderPart(t, l);
      d.Resolve(out);
    });
  });
  return d.Promise();
}
