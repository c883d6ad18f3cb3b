/*
 * Turns one bike part, or any material, into a texture by photographing a unit quad with an
 * off-screen camera. For a part, BuildTexture and BuildGlowTexture work out the look at once,
 * start the loads, and only when these have settled fill a material and call Bake, which poses the
 * rig, takes the picture and puts the rig back to sleep. TextureToTextureRenderer does the same in
 * one synchronous call with the caller's material. Each rig comes from a registered resource or,
 * without one, from its own Build. The one plane and camera are shared by every request, so
 * materials are set immediately before each photograph.
 */
#include "race/presentation/compose/PartTextureBuilders.h"

#include <memory>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/OffscreenCamera.h"
#include "foundation/promise/PromiseFactory.h"
#include "engine/render/RenderLayers.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/RigParts.h"

using engine::Handle;
using engine::TextureRef;
using namespace compose;

namespace {

// T::Build is the fallback when the resource gives no object, so T needs a static Build that
// returns a complete rig. The name is set on either result, so both look the same in the scene.
template <class T>
Handle<engine::GameObject> RigObject(const char* resource, const char* objectName) {
  auto go = engine::Resources::Instantiate(resource);
  if (!go) go = T::Build();
  go->name = objectName;
  return go;
}

// A null equipment gives the default look. Both builders call this before their promise starts, so
// the equipment pointer is not used after they return.
BikePartLook LookFor(const BikePart& part, const compose::Equipment* equipment) {
  if (!equipment) return {};
  auto copy = *equipment;
  return LookOf(copy, part);
}

}  // namespace

// The shaders are registered first because the material is then created by shader name. The quad's
// rectangle {0, 0, 1, 1} is the whole picture the rig camera frames.
Handle<engine::GameObject> BikePartTextureBuilder::Build() {
  RegisterComposeShaders();
  auto root = MakeRigRoot("BikePartTextureBuilder");
  auto* b = root->AddComponent<BikePartTextureBuilder>();
  b->camera = MakeRigCamera(*root);
  b->material = std::make_shared<engine::Material>(kAtlasDiffuseShader);
  b->plane = MakeRigQuad(root->transform(), "Plane", {0, 0, 1, 1}, b->material);
  SetLayerRecursively(*root, engine::kOffscreenRigLayer);
  root->SetActive(false);
  return root;
}

Handle<engine::GameObject> BikePartTextureBuilder::CreateInstanceObject() {
  auto go = RigObject<BikePartTextureBuilder>("Renderer/BikePartTextureBuilder", "BikePartTextureBuilder");
  if (auto* b = go->GetComponent<BikePartTextureBuilder>()) {
    // The instance gets a clone because BuildTexture writes colours and textures into this
    // material for each part; without it those writes would land in the material the resource's
    // rig came with. The plane has to be pointed at the clone, or it would go on showing the old
    // one.
    b->material = b->material ? b->material->Clone() : std::make_shared<engine::Material>(kAtlasDiffuseShader);
    if (b->plane) b->plane->SetSharedMaterial(b->material);
    b->gameObject().SetActive(false);
  }
  return go;
}

// Photographs whatever material the plane has at this moment, so callers set it up first. The rig
// is active and its camera enabled only inside this call. Every bake makes a new texture, so an
// earlier result is not overwritten by a later one.
TextureRef BikePartTextureBuilder::Bake() {
  PoseRig(gameObject());
  auto t = std::make_shared<engine::Texture2D>(kSize, kSize);
  t->name = "bikePartTexture";
  t->format = engine::TextureFormat::ARGB32;
  camera->SetEnabled(true);
  engine::OffscreenCamera::Photograph(*camera, *t, 24);
  camera->SetEnabled(false);
  gameObject().SetActive(false);
  return t;
}

// The callbacks keep the address of the part, not a copy, and read its colours and dirtiness when
// the bake happens, so the part must outlive the promise.
Tessolt::Promise<TextureRef> BikePartTextureBuilder::BuildTexture(const BikePart::Listener& listener,
                                                                  const BikePart& part, int textureIndex,
                                                                  engine::Color mudColor,
                                                                  const compose::Equipment* equipment) {
  const BikePartLook look = LookFor(part, equipment);
  Handle<BikePartTextureBuilder> self = this;
  const BikePart* p = &part;
  return Tessolt::PromiseFactory::StartNewDeferred<TextureRef>(listener, [=](Tessolt::Deferred<TextureRef> d) {
    struct Join {
      TextureRef decal, roughness;
      int pending = 2;
    };
    auto join = std::make_shared<Join>();
    // Runs once for each of the two loads, whether it succeeded or failed, and bakes on the
    // second. If the decal fails and the roughness arrives, pending goes 2, 1, 0 and the bake has
    // _DecalOpaqueness 0 and _UseRoughnessTexture 1. All properties are written here in one go
    // with the bake, so two overlapping builds do not mix their values in the shared material.
    auto done = [=]() {
      if (--join->pending > 0 || !self) return;
      auto& m = *self->material;
      m.SetColor("_BaseColor", p->GetBaseDiffuseColor(textureIndex, look));
      m.SetTexture("_DecalDiffuse", join->decal);
      m.SetFloat("_DecalOpaqueness", join->decal ? 1.0f : 0.0f);
      m.SetColor("_DecalColor", p->decalDiffuseColor);
      m.SetColor("_MudColor", engine::Color(mudColor.r, mudColor.g, mudColor.b, p->dirtyness));
      m.SetTexture("_Roughness", join->roughness);
      m.SetFloat("_UseRoughnessTexture", join->roughness ? 1.0f : 0.0f);
      m.SetFloat("_RoughnessFactor", p->GetRoughnessFallbackValue(0));
      d.Resolve(self->Bake());
    };
    // A failed load bakes with its slot empty, as the atlas bakes do.
    LoadPartTexture(listener, *p, p->DecalDiffuseTexture(textureIndex, look.decal))
        .Then([=](const TextureRef& t) {
          join->decal = t;
          done();
        })
        .Fail([=](const Tessolt::Value&) { done(); });
    LoadPartTexture(listener, *p, p->RoughnessTexture(textureIndex, look.decal))
        .Then([=](const TextureRef& t) {
          join->roughness = t;
          done();
        })
        .Fail([=](const Tessolt::Value&) { done(); });
  });
}

Tessolt::Promise<TextureRef> BikePartTextureBuilder::BuildGlowTexture(const BikePart::Listener& listener,
                                                                      const BikePart& part, int textureIndex,
                                                                      const compose::Equipment* equipment) {
  const BikePartLook look = LookFor(part, equipment);
  Handle<BikePartTextureBuilder> self = this;
  const BikePart* p = &part;
  return Tessolt::PromiseFactory::StartNewDeferred<TextureRef>(listener, [=](Tessolt::Deferred<TextureRef> d) {
    // The glow is drawn with a temporary material on the same plane. The rig's own material must
    // be put back after the bake, because BuildTexture changes that material without assigning it
    // to the plane again.
    auto bake = [=](const TextureRef& glow) {
      if (!self) return;
      auto m = std::make_shared<engine::Material>(kPartGlowShader);
      m->SetTexture("_EmissionTexture", glow);
      m->SetColor("_GlowColor", p->GetBaseDiffuseColor(textureIndex, look));
      self->plane->SetSharedMaterial(m);
      TextureRef t = self->Bake();
      self->plane->SetSharedMaterial(self->material);
      d.Resolve(t);
    };
    LoadPartTexture(listener, *p, p->GlowTexture(textureIndex, look.decal))
        .Then([=](const TextureRef& t) { bake(t); })
        .Fail([=](const Tessolt::Value&) { bake(nullptr); });
  });
}

Handle<engine::GameObject> TextureToTextureRenderer::Build() {
  RegisterComposeShaders();
  auto root = MakeRigRoot("TextureToTextureRenderer");
  auto* r = root->AddComponent<TextureToTextureRenderer>();
  r->camera = MakeRigCamera(*root);
  // The plane starts without a material, since Render assigns one for each picture and removes it
  // afterwards.
  r->plane = MakeRigQuad(root->transform(), "Plane", {0, 0, 1, 1}, nullptr);
  SetLayerRecursively(*root, engine::kOffscreenRigLayer);
  root->SetActive(false);
  return root;
}

Handle<engine::GameObject> TextureToTextureRenderer::CreateInstanceObject() {
  return RigObject<TextureToTextureRenderer>("Renderer/TextureToTextureRenderer", "TextureToTextureRenderer");
}

TextureRef TextureToTextureRenderer::Render(const engine::MaterialRef& material, int width, int height,
                                            TextureRef outTexture) {
  // The given texture is reused only if both sides match: with a 256 x 256 texture and a request
  // for 512 x 256, a new one is made and the old one stays as it was. Callers must therefore use
  // the returned texture.
  if (!outTexture || outTexture->width() != width || outTexture->height() != height)
    outTexture = std::make_shared<engine::Texture2D>(width, height);
  PoseRig(gameObject());
  plane->SetSharedMaterial(material);
  camera->SetEnabled(true);
  engine::OffscreenCamera::Photograph(*camera, *outTexture, 24);
  camera->SetEnabled(false);
  // Clearing the list drops the plane's reference to the caller's material, so the rig does not
  // keep it and its textures alive between renders.
  plane->SetSharedMaterials({});
  gameObject().SetActive(false);
  return outTexture;
}
