#pragma once
// The race rider's skin from the skin booth: a SkinGenerator photographs the gear's textures and
// colours into the diffuse, normal and glow textures, painted where the rider's combined mesh
// samples (both read the rider mesh catalogue's texture layout). A generator is made under the
// holder for each request and destroyed once its photographs are taken: nothing of the booth
// stays for the race.
#include "core/GameObject.h"
#include "core/Object.h"
#include "race/presentation/graphics/RiderGraphics.h"

class BoothRiderSkin : public RiderSkinSource {
 public:
  // Whether the booth's resource is registered.
  static bool Available();
  // meta: the rider mesh catalogue, for a special mesh set's own maps (may be null). The sizes
  // are the booth's (the race's: QualityUtil's race sizes).
  explicit BoothRiderSkin(engine::GameObject* holder, const RiderMeta* meta = nullptr, int riderResolution = 512,
                          int bikeResolution = 256);
  // Without the gear record (or the holder) nothing is photographed: empty textures.
  Tessolt::Promise<Textures> GetRiderTexture(const engine::Handle<engine::Component>& listener,
                                             const RiderGearLook& equipment, int lodLevel) override;
  // The rider material the skin goes on: the rider shader with the template's float properties.
  static engine::MaterialRef RiderMaterial(const engine::Material& template_);

 private:
  engine::Handle<engine::GameObject> holder_;
  const RiderMeta* meta_;
  int resolution_, bikeResolution_;
};
