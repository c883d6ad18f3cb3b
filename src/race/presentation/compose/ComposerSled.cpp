/*
 * Builds the object tree of a sled and wires it into a SledGraphicsComposer. Nearly all renderers
 * share one material, so a change to it shows on the whole sled but for one track mesh. The
 * frontplate, frame and track get their meshes here from asset files, while the other parts start
 * with no mesh assigned. The near level of detail uses plain mesh filters, and the lod1 frame and
 * track use skinned renderers with bones made from the mesh's bind poses.
 */
#include <string>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Transform.h"
#include "engine/render/MeshFile.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "race/presentation/compose/ComposeShaders.h"
#include "race/presentation/compose/SledGraphicsComposer.h"

using engine::Handle;

namespace {

engine::GameObject& Child(engine::Transform& parent, const std::string& name) {
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&parent, false);
  return *go;
}

// A mesh that cannot be located gives nothing silently, and a broken one also logs a warning.
// Neither stops the sled from being built.
std::optional<engine::MeshFileData> ReadMesh(const std::string& key) {
  auto path = DownloadableAssetManager::Locate(key);
  if (!path) return std::nullopt;
  auto data = engine::MeshFile::Load(*path);
  if (!data) {
    engine::Log::Warning("The sled mesh " + key + " is broken: " + data.error());
    return std::nullopt;
  }
  return std::move(data).value();
}

// With no key, or with a mesh that cannot be read, the filter is still returned and its sharedMesh
// is left alone.
engine::MeshFilter* Filter(engine::Transform& parent, const std::string& name, const engine::MaterialRef& material,
                           const std::string& meshKey = "") {
  auto& go = Child(parent, name);
  auto* f = go.AddComponent<engine::MeshFilter>();
  go.AddComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
  if (!meshKey.empty())
    if (auto data = ReadMesh(meshKey)) f->sharedMesh = data->mesh;
  return f;
}

// A skinned renderer whose bones stand where the bind poses put them, so it draws in its rest
// shape (bind poses of the sled skeleton are translations).
engine::SkinnedMeshRenderer* Skinned(engine::Transform& parent, const std::string& name,
                                     const engine::MaterialRef& material, const std::string& meshKey) {
  auto& go = Child(parent, name);
  auto* r = go.AddComponent<engine::SkinnedMeshRenderer>();
  r->SetSharedMaterial(material);
  auto data = ReadMesh(meshKey);
  // Without a mesh there are no bind poses to make bones from, so the renderer goes back with no
  // bones and no root bone set.
  if (!data) return r;
  r->sharedMesh = data->mesh;
  std::vector<engine::Transform*> bones;
  const auto& poses = data->mesh->bindposes();
  for (size_t i = 0; i < poses.size(); ++i) {
    // One bone for each bind pose, in the same order, because the mesh's weights refer to bones by
    // index. The names matter as well: BikeGraphicsUtil::SetSharedBikeMesh matches bones by object
    // name. Poses beyond the end of the name list get "Bone".
    auto& bone = Child(go.transform(), i < data->boneNames.size() ? data->boneNames[i] : "Bone");
    // A bind pose is the inverse of the bone's rest placement, and the inverse of a translation is
    // its negative. A pose with the last column (-1, -0.5, 0) puts the bone at (1, 0.5, 0) from
    // the parent. The parent's position is added as a plain offset, which fits a parent that is
    // neither turned nor scaled.
    bone.transform().SetPosition(parent.position() +
                                 engine::Vector3{-poses[i].at(0, 3), -poses[i].at(1, 3), -poses[i].at(2, 3)});
    bones.push_back(&bone.transform());
  }
  r->SetBones(bones);
  r->rootBone = bones.empty() ? nullptr : bones[0];
  return r;
}

}  // namespace

SledGraphicsComposer* compose::BuildComposerSled(const std::string& name, engine::Transform* parent) {
  // Must come before the first material below, which asks for its shader by name.
  RegisterComposeShaders();
  auto root = engine::GameObject::Create(name);
  if (parent) root->transform().SetParent(parent, false);
  auto& t = root->transform();
  auto material = std::make_shared<engine::Material>(kSledShader);
  material->name = "Sled";
  // Components wait for the whole tree before they wake.
  auto* c = root->AddComponent<SledGraphicsComposer>();
  c->sledMaterial = material;
  c->bar = Filter(t, "bar", material);
  c->seatMesh0 = Filter(t, "seatMesh0", material);
  c->seatMesh1 = Filter(t, "seatMesh1", material);
  c->frontplate = Filter(t, "frontplate", material, "SledParts/frontplate_lod0");
  c->hood = Filter(t, "hood", material);
  c->sideplate = Filter(t, "sideplate", material);
  c->ecu = Filter(t, "ecu", material);
  c->engineFilter = Filter(t, "engine", material);
  c->baseFrameLod0 = Filter(t, "baseFrameLod0", material, "SledParts/baseframe_lod0");
  c->trackLod0 = Filter(t, "trackLod0", material, "SledParts/track_t1_mesh0_lod0");
  c->baseFrameLod1 = Skinned(t, "baseFrameLod1", material, "SledParts/baseframe_lod1");
  c->trackMesh0Lod1 = Skinned(t, "trackMesh0Lod1", material, "SledParts/track_t1_mesh0_lod1");
  // This track mesh has a material of its own, so what is set on the shared sled material does not
  // reach it.
  c->trackMesh1Lod1 =
      Skinned(t, "trackMesh1Lod1", std::make_shared<engine::Material>(kSledShader), "SledParts/track_mesh1_lod1");
  auto skiAnchor = [&](const char* n, engine::Vector3 at) {
    auto& go = Child(t, n);
    go.transform().SetLocalPosition(at);
    return &go.transform();
  };
  // x runs along the sled with the front positive (head light at 1.2, brake light at -1.1), and z
  // parts the skis, left at 0.45 and right at -0.45. The anchors of both detail levels stand in
  // the same places, so a ski does not jump when the level changes.
  c->skiTransforms.leftLod0 = skiAnchor("SkiLeftLod0", {0.9f, 0.05f, 0.45f});
  c->skiTransforms.rightLod0 = skiAnchor("SkiRightLod0", {0.9f, 0.05f, -0.45f});
  c->skiTransforms.leftLod1 = skiAnchor("SkiLeftLod1", {0.9f, 0.05f, 0.45f});
  c->skiTransforms.rightLod1 = skiAnchor("SkiRightLod1", {0.9f, 0.05f, -0.45f});
  c->skiLeft = Filter(t, "skiLeft", material);
  c->skiRight = Filter(t, "skiRight", material);
  c->brakeLightAttach = skiAnchor("BrakeLightAttach", {-1.1f, 0.5f, 0});
  c->headLightAttach = skiAnchor("HeadLightAttach", {1.2f, 0.6f, 0});
  // Factories, not objects: nothing is created here, and each call makes a new object without a
  // parent.
  c->brakeLightEffect = [] { return engine::GameObject::Create("BrakeLight"); };
  c->headLightEffect = [] { return engine::GameObject::Create("HeadLight"); };
  return c;
}
