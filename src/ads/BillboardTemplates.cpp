/*
 * Builds the billboard objects in code and registers them, with their pictures, under resource
 * names. Registration only stores loaders; the meshes and materials are made once, when a board is
 * first asked for, and shared by later ones. A board is a root with a stand and two copies of the
 * same picture quad, one for the fallback picture and one for the in-track placement, both
 * switched off at first and handed to the root's component.
 */
#include "ads/BillboardTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "ads/BillboardFallbackTextures.h"
#include "ads/InTrackAdPlacement.h"
#include "ads/NativeBillboardAdZarn.h"
#include "ads/TrackBillboardPlacer.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Math.h"
#include "core/Resources.h"
#include "engine/render/ImageFile.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "platform/intrack/InTrackAds.h"

namespace billboards {

namespace {

using engine::Color;
using engine::MeshRef;
using engine::Vector2;
using engine::Vector3;

// The placer turns every board by -90 degrees about the vertical; the meshes are drawn as they
// stand after that turn (facing the race camera) and turned back here.
Vector3 Unturned(Vector3 v) { return engine::Quaternion::Inverse(engine::Quaternion::Euler(0, -90, 0)) * v; }

// Normals and bounds are worked out from the vertices and triangles, so call this after those are
// set.
MeshRef Finish(MeshRef m) {
  m->RecalculateNormals();
  m->RecalculateBounds();
  return m;
}

// The picture: a quad facing -z, u along +x.
MeshRef PictureMesh() {
  auto m = std::make_shared<engine::Mesh>("billboard picture");
  const float x0 = -kBoardWidth * 0.5f, x1 = kBoardWidth * 0.5f, y0 = kPostHeight, y1 = kPostHeight + kBoardHeight;
  m->SetVertices({Unturned({x0, y0, 0}), Unturned({x0, y1, 0}), Unturned({x1, y0, 0}), Unturned({x1, y1, 0})});
  m->SetColors({Color::white(), Color::white(), Color::white(), Color::white()});
  m->SetUVs(0, {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 0}, Vector2{1, 1}});
  // Corners run bottom left, top left, bottom right, top right. Both triangles wind the same way;
  // reversing one would turn it to face backwards.
  m->SetTriangles({0, 1, 2, 2, 1, 3});
  return Finish(m);
}

// The frame behind the picture and the two posts: boxes with one colour.
MeshRef StandMesh() {
  auto m = std::make_shared<engine::Mesh>("billboard stand");
  std::vector<Vector3> v;
  std::vector<Color> c;
  std::vector<int> t;
  // Appends four faces of the box between its low and high corners. Back and underside get none,
  // so the stand is open when seen from behind.
  auto box = [&](Vector3 lo, Vector3 hi, Color colour) {
    auto face = [&](Vector3 a, Vector3 b, Vector3 d, Vector3 e) {
      // Each face brings its own four corners, so edges stay sharp once normals are recalculated.
      // The second face, for instance, starts at 4 and adds indices 4, 5, 6, 6, 5, 7.
      const int i = static_cast<int>(v.size());
      for (const Vector3& p : {a, b, d, e}) {
        v.push_back(Unturned(p));
        c.push_back(colour);
      }
      t.insert(t.end(), {i, i + 1, i + 2, i + 2, i + 1, i + 3});
    };
    face({lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z});  // front
    face({lo.x, lo.y, hi.z}, {lo.x, hi.y, hi.z}, {lo.x, lo.y, lo.z}, {lo.x, hi.y, lo.z});  // left
    face({hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z});  // right
    face({lo.x, hi.y, lo.z}, {lo.x, hi.y, hi.z}, {hi.x, hi.y, lo.z}, {hi.x, hi.y, hi.z});  // top
  };
  const Color post{0.33f, 0.30f, 0.28f, 1}, frame{0.16f, 0.16f, 0.18f, 1};
  const float w = kBoardWidth * 0.5f, post0 = kBoardWidth * 0.3f;
  // Smaller z is nearer the viewer. The frame starts 0.02 behind the picture at z 0, which keeps
  // the two surfaces from flickering through each other, and shows a 0.15 border all round.
  box({-w - 0.15f, kPostHeight - 0.15f, 0.02f}, {w + 0.15f, kPostHeight + kBoardHeight + 0.15f, 0.3f}, frame);
  // On a board 10 wide the posts would centre on x -3 and 3. They end at the picture's lower edge,
  // 0.15 up into the frame.
  for (const float px : {-post0, post0}) box({px - 0.14f, 0, 0.1f}, {px + 0.14f, kPostHeight, 0.38f}, post);
  m->SetVertices(v);
  m->SetColors(c);
  m->SetTriangles(t);
  return Finish(m);
}

struct Shared {
  MeshRef picture = PictureMesh();
  MeshRef stand = StandMesh();
  engine::MaterialRef standMaterial = std::make_shared<engine::Material>("Glimra/VertexLit");
  engine::MaterialRef pictureMaterial = std::make_shared<engine::Material>("Glimra/Unlit");
};

engine::Handle<engine::GameObject> Part(const std::string& name, MeshRef mesh, engine::MaterialRef material,
                                        engine::GameObject& parent) {
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&parent.transform(), false);
  go->AddComponent<engine::MeshFilter>()->sharedMesh = std::move(mesh);
  go->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(std::move(material));
  return go;
}

// Pictures that fail to load are skipped, so the list can be short or empty but holds no nulls.
std::vector<engine::TextureRef> Placeholders() {
  std::vector<engine::TextureRef> out;
  for (int i = 0; i < kPlaceholderCount; ++i)
    if (auto t = engine::Resources::Load<engine::Texture2D>("Ads/BillboardPlaceholder" + std::to_string(i)))
      out.push_back(t);
  return out;
}

engine::Handle<engine::GameObject> MakeBillboard(const std::shared_ptr<Shared>& shared, int32_t channel) {
  auto root = engine::GameObject::Create(channel ? "BillboardChannel1" : "Billboard");
  auto* billboard = root->AddComponent<NativeBillboardAdZarn>();
  Part("stand", shared->stand, shared->standMaterial, *root);

  auto fallback = Part("fallback", shared->picture, shared->pictureMaterial, *root);
  fallback->AddComponent<BillboardSetDefaultFallbackTexture>()->nativePlaceholders = Placeholders();
  fallback->SetActive(false);
  billboard->fallback = fallback.Get();

  auto gadsme = Part("gadsme", shared->picture, shared->pictureMaterial, *root);
  auto* placement = gadsme->AddComponent<InTrackAdPlacement>();
  placement->channel = channel;
  placement->placementId = channel ? "billboard_channel_1" : "billboard";
  gadsme->AddComponent<GadsmeSetDefaultFallbackTexture>()->nativePlaceholders = Placeholders();
  gadsme->SetActive(false);
  billboard->gadsme = gadsme.Get();
  return root;
}

// The loader keeps its own copy of the path, since it can run after this call has returned. A
// failed load logs a warning and yields null.
void RegisterPicture(const std::string& name, const std::filesystem::path& file) {
  engine::Resources::RegisterData<engine::Texture2D>(name, [path = file.string()] {
    auto t = engine::LoadImageFile(path);
    if (!t) engine::Log::Warning("No billboard picture " + path + ": " + t.error());
    return t.value_or(nullptr);
  });
}

}  // namespace

void RegisterBillboardTemplates(const std::filesystem::path& contentDir) {
  const auto folder = contentDir / "Bundles" / "Ads";
  for (int i = 0; i < kPlaceholderCount; ++i) {
    const std::string name = "BillboardPlaceholder" + std::to_string(i);
    RegisterPicture("Ads/" + name, folder / (name + ".png"));
  }
  RegisterPicture(platform::InTrackAds::testPicture, folder / "InTrackTestPicture.png");

  // Made on first use: meshes and materials need the engine's shaders registered.
  auto shared = std::make_shared<std::shared_ptr<Shared>>();
  // The outer pointer is a cell both templates share through their copies of get, so whichever
  // runs first makes the set for both. Capturing the inner pointer by value would give each its
  // own.
  auto get = [shared] {
    if (!*shared) *shared = std::make_shared<Shared>();
    return *shared;
  };
  engine::Resources::Register("Ads/Billboard", [get] { return MakeBillboard(get(), 0); });
  engine::Resources::Register("Ads/BillboardChannel1", [get] { return MakeBillboard(get(), 1); });
  engine::Resources::Register(TrackBillboardPlacer::templatePath, [] {
    auto go = engine::GameObject::Create("TrackBillboardPlacer");
    go->AddComponent<TrackBillboardPlacer>();
    return go;
  });
}

}  // namespace billboards
