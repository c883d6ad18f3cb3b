/*
 * Turns one gear request into one run of a SkinGenerator on an object of its own, and hands the
 * generator's result on through a second promise that carries just the three rider textures.
 * RiderMaterial stands apart from that: it makes the material but puts no textures on it.
 */
#include "race/presentation/graphics/BoothRiderSkin.h"

#include "core/Resources.h"
#include "core/Transform.h"
#include "foundation/promise/PromiseFactory.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/SkinGenerator.h"

bool BoothRiderSkin::Available() { return engine::Resources::Has("SkinGenerator"); }

BoothRiderSkin::BoothRiderSkin(engine::GameObject* holder, const RiderMeta* meta, int riderResolution,
                               int bikeResolution)
    : holder_(holder), meta_(meta), resolution_(riderResolution), bikeResolution_(bikeResolution) {}

Tessolt::Promise<RiderSkinSource::Textures> BoothRiderSkin::GetRiderTexture(
    const engine::Handle<engine::Component>& listener, const RiderGearLook& equipment, int lodLevel) {
  if (!equipment.rider || !holder_)
    return Tessolt::PromiseFactory::StartNewDeferred<Textures>(
        listener, [](Tessolt::Deferred<Textures> d) { d.Resolve(Textures{}); });
  SkinGenerator* g = SkinGenerator::Create(&holder_->transform(), resolution_, bikeResolution_);
  g->mipChain = mipChain;
  g->riderMeta = meta_;
  // The callbacks run later, when the holder may already have taken the booth with it, so they
  // keep a handle and test it before destroying.
  engine::Handle<engine::GameObject> booth(&g->gameObject());
  Tessolt::Deferred<Textures> out;
  g->GetRiderTexture(listener, *equipment.rider, lodLevel, nullptr, nullptr, nullptr, true)
      .Then([out, booth](const RiderTextures& t) {
        if (booth) engine::Destroy(booth.Get());
        out.Resolve(Textures{t.diffuse, t.normal, t.glow});
      })
      .Fail([out, booth](const Tessolt::Value& reason) {
        // A failure ends the booth too, before the reason is passed on to the caller.
        if (booth) engine::Destroy(booth.Get());
        out.Reject(reason);
      });
  return out.Promise();
}

engine::MaterialRef BoothRiderSkin::RiderMaterial(const engine::Material& template_) {
  compose::RegisterComposeShaders();
  auto m = std::make_shared<engine::Material>(compose::kRiderShader);
  m->name = template_.name;
  // A property the template lacks is skipped, leaving the new material's own value.
  for (const char* p : {"_DiffuseIntensity", "_RimPower", "_EmissionStrength"})
    if (template_.HasProperty(p)) m->SetFloat(p, template_.GetFloat(p));
  return m;
}
