#pragma once
// The pieces of the store's off-screen 3D previews (the battle pass reward, the offer preview):
// nodes on the off-screen layer, cameras drawing only that layer, close-up targets and the
// pictures the cameras draw into.
#include <optional>
#include <string>

#include "core/Math.h"
#include "engine/render/Texture.h"
#include "foundation/promise/Promise.h"
#include "menuscene/GarageCameras.h"
#include "menuscene/MenuRiderGraphics.h"

namespace engine {
class Camera;
class RawImage;
class RectTransform;
class Transform;
}  // namespace engine

namespace previewrig {

engine::Transform* Node(engine::Transform& parent, const std::string& name, engine::Vector3 at = {});
// Placed at the close-up's eye, turned to look at its point; none without a close-up.
engine::Transform* Target(engine::Transform& parent, const std::string& name, const std::optional<GarageCloseUp>& view,
                          engine::Vector3 origin);
// Disabled until its picture shows.
engine::Camera* RigCamera(engine::Transform& parent, const std::string& name, engine::Vector3 lookAt,
                          engine::Vector3 from);
engine::RawImage* Picture(engine::RectTransform& display);
// The angle b reached from a the shorter way round.
float Nearest(float a, float b);

// The textures a preview's rider is skinned into, made by the skin generator on first use and
// named after the preview ("riderTexture_<tag>"…).
struct RiderSkins {
  engine::TextureRef texture, normals, glow;
};
// Dresses the rider: skinned into skins with a generator, else only its meshes swapped. The
// dressing belongs to the rig it dresses (its gender changer, else owner): it stops if that goes.
Tessolt::Promise<> DressRider(engine::Component& owner, MenuRiderModel& rider, const MenuRiderGraphics::Rider& dressed,
                              SkinGenerator* generator, const engine::TextureRef& environment, RiderSkins& skins,
                              const std::string& tag);

}  // namespace previewrig
