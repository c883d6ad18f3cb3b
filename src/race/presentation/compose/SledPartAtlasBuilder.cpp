/*
 * Bakes the textures of a sled's parts into one atlas by photographing a small rig of textured
 * quads with an offscreen camera. A layout read from JSON gives each slot its rectangle; Build
 * turns it into one quad per slot, number plates laid over two of them, and one quad covering the
 * whole square. Each bake chooses which quads show, gives them material clones, fills in the
 * textures and colours, then takes the picture. The UV functions move a mesh's coordinates into
 * the same rectangles, so mesh and atlas agree. All bakes share one rig and its flags, so they
 * must run one after another.
 */
#include "race/presentation/compose/SledPartAtlasBuilder.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "core/Transform.h"
#include "engine/render/OffscreenCamera.h"
#include "engine/render/RenderLayers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/json/ContentJson.h"
#include "race/presentation/compose/ComposeShaders.h"

using engine::Color;
using engine::Handle;
using engine::MaterialRef;
using engine::TextureRef;
using namespace compose;

namespace {

// Canvas units per rig unit of a plate's text: the toolkit rasterises text at the canvas's
// pixels per unit, which follows this.
constexpr float kPlateCanvasUnits = 256.0f;
// Glyphs are rasterised at this many pixels a canvas unit: sharp up to a 1024 atlas.
constexpr float kPlateTextPixelsPerUnit = 4.0f;

// Reads a rectangle in fractions of its parent square and throws on anything malformed, so the
// builder can use layouts without checking them again.
RigRect ReadRect(const nlohmann::json& j) {
  if (!j.is_array() || j.size() != 4) throw std::runtime_error("a rectangle is [x, y, width, height]");
  RigRect r{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  // The extra 0.0001 absorbs float rounding when a rectangle ends exactly on the far edge, as
  // thirds or tenths may sum to slightly over 1.
  if (r.w <= 0 || r.h <= 0 || r.x < 0 || r.y < 0 || r.x + r.w > 1.0001f || r.y + r.h > 1.0001f)
    throw std::runtime_error("a rectangle lies inside the unit square with a positive size");
  return r;
}

// Builds one plate design: a background quad and a world canvas text, both placed inside the
// slot's rectangle. It starts with no number, font or colours; Init supplies them before a bake.
CustomNumberPlateRenderer* MakePlate(engine::Transform& parent, const std::string& name,
                                     const AtlasRigLayout::PlateDesign& design, RigRect plateRect) {
  auto go = engine::GameObject::Create(name);
  go->transform().SetParent(&parent, false);
  auto* plate = go->AddComponent<CustomNumberPlateRenderer>();
  // Each plate needs its own material, because Init writes the background colour into the shared
  // material and would otherwise recolour the other plates too.
  auto bg = std::make_shared<engine::Material>("Glimra/Unlit");
  // Within the plate rectangle: design fractions to atlas units.
  auto inPlate = [&](RigRect r) {
    // With a plate at x 0.5, y 0.25, width 0.5, height 0.25, a design of [0, 0.5, 1, 0.5] becomes
    // x 0.5, y 0.375, width 0.5, height 0.125.
    return RigRect{plateRect.x + r.x * plateRect.w, plateRect.y + r.y * plateRect.h, r.w * plateRect.w,
                   r.h * plateRect.h};
  };
  plate->background = MakeRigQuad(go->transform(), "Background", inPlate(design.background), bg, 0.01f);
  const RigRect t = inPlate(design.text);
  auto canvasObject = engine::CreateUIObject("Text", &go->transform());
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  canvas->referencePixelsPerUnit = kPlateTextPixelsPerUnit;
  auto* rt = engine::AsRect(*canvasObject);
  // The canvas is enlarged here and scaled down by the same factor below, so its size in the rig
  // is unchanged. A text width of 0.25 gives 64 canvas units, or 256 pixels at 4 pixels a unit,
  // which is its share of a 1024 atlas.
  rt->SetSizeDelta({t.w * kPlateCanvasUnits, t.h * kPlateCanvasUnits});
  rt->SetPivot({0, 0});
  canvasObject->transform().SetLocalPosition({t.x, t.y, -0.02f});
  canvasObject->transform().SetLocalScale({1 / kPlateCanvasUnits, 1 / kPlateCanvasUnits, 1});
  auto* text = canvasObject->AddComponent<engine::Text>();
  text->wrap = false;
  text->alignment = engine::TextAnchor::MiddleCenter;
  // The design's font size is a fraction of the text rectangle's height: a height of 0.125 is 32
  // canvas units, so 0.5 gives size 16.
  text->fontSize = t.h * kPlateCanvasUnits * design.fontSize;
  plate->texts.push_back(text);
  return plate;
}

}  // namespace

void CustomNumberPlateRenderer::Init(const std::string& plateText, engine::FontRef font,
                                     const GaragePlateColorData::ColorData& colorData) {
  std::string shown = plateText;
  // Dashes are not drawn: "12-34" shows as "1234", and a text of dashes alone leaves the plate
  // blank.
  shown.erase(std::remove(shown.begin(), shown.end(), '-'), shown.end());
  for (auto& t : texts) {
    if (!t) continue;
    t->SetText(shown);
    t->font = font;
    t->color = colorData.fontColor;
  }
  if (background)
    if (auto m = background->sharedMaterial()) m->SetColor(colorData.background);
}

// Throws on a missing key, slot or design, so a returned layout is complete. Slots are found by
// name, so their order in the JSON does not matter.
AtlasRigLayout AtlasRigLayout::FromJsonText(const std::string& file, const std::string& text) {
  const auto j = ZarnothUtils::ReadContentJson(file, text);
  AtlasRigLayout layout;
  const auto& rects = j.at("rectangles");
  for (int i = 0; i < kAtlasSlotCount; ++i) {
    if (!rects.contains(kAtlasSlotNames[i]))
      throw std::runtime_error(std::string("the rectangle \"") + kAtlasSlotNames[i] + "\" is missing");
    layout.rectangles[static_cast<size_t>(i)] = ReadRect(rects.at(kAtlasSlotNames[i]));
  }
  auto designs = [](const nlohmann::json& list) {
    std::vector<PlateDesign> out;
    for (const auto& d : list) {
      PlateDesign p;
      p.background = ReadRect(d.at("background"));
      p.text = ReadRect(d.at("text"));
      p.fontSize = d.value("fontSize", 0.5f);
      out.push_back(p);
    }
    // ShowPlate picks a design by tier and needs at least one to pick from.
    if (out.empty()) throw std::runtime_error("a plate list needs at least one design");
    return out;
  };
  layout.sidePlates = designs(j.at("sidePlates"));
  layout.frontPlates = designs(j.at("frontPlates"));
  return layout;
}

Handle<engine::GameObject> SledPartAtlasBuilder::Build(const AtlasRigLayout& layout) {
  // Comes first because the materials below are created from these shaders' names.
  RegisterComposeShaders();
  auto root = MakeRigRoot("BikePartAtlasBuilder");
  auto* b = root->AddComponent<SledPartAtlasBuilder>();
  b->camera = MakeRigCamera(*root);
  b->sledPartAtlasBuilderDiffuseAndRoughness = std::make_shared<engine::Material>(kAtlasDiffuseShader);
  b->sledPartAtlasBuilderNormal = std::make_shared<engine::Material>(kAtlasNormalShader);
  b->sledPartAtlasBuilderGlow = std::make_shared<engine::Material>(kPartGlowShader);
  // The quads are made without a material; each bake assigns its own.
  b->fullTexture = &MakeRigQuad(root->transform(), "FullTexture", {0, 0, 1, 1}, nullptr)->gameObject();
  for (int i = 0; i < kAtlasSlotCount; ++i)
    b->subTextures[static_cast<size_t>(i)] =
        &MakeRigQuad(root->transform(), std::string(kAtlasSlotNames[i]) + "SubTexture",
                     layout.rectangles[static_cast<size_t>(i)], nullptr)
             ->transform();
  // Every design of a list fills the same slot rectangle, so they overlap until ShowPlate leaves
  // one active. The common parent lets a bake switch the whole set on or off at once.
  auto overlay = [&](const char* name, AtlasSlot slot, const std::vector<AtlasRigLayout::PlateDesign>& designs,
                     std::vector<Handle<CustomNumberPlateRenderer>>& out) {
    auto go = engine::GameObject::Create(name);
    go->transform().SetParent(&root->transform(), false);
    for (size_t i = 0; i < designs.size(); ++i)
      out.push_back(MakePlate(go->transform(), std::string(name) + "_" + std::to_string(i + 1), designs[i],
                              layout.rectangles[static_cast<size_t>(slot)]));
    return go;
  };
  b->sideplateCustomSubTexture = overlay("SideplateCustom", AtlasSlot::Sideplate, layout.sidePlates, b->sidePlates);
  b->frontplateCustomSubTexture =
      overlay("FrontplateCustom", AtlasSlot::Frontplate, layout.frontPlates, b->frontPlates);
  if (CurrentGarageArt()) {
    b->fontsData = CurrentGarageArt()->fonts;
    b->colorsData = CurrentGarageArt()->plateColors;
  }
  // Without garage art, or with empty lists in it, one font and one colour pair are added so a
  // plate can still be drawn.
  if (b->fontsData.fonts.empty()) b->fontsData.fonts.push_back({"DejaVuSans-Bold.ttf", "Sans Bold", ""});
  if (b->colorsData.colorsData.empty())
    b->colorsData.colorsData.push_back({Color::white(), Color(0.07f, 0.07f, 0.07f, 1)});
  // Must follow the creation of all quads and plates, since objects added later would not get the
  // layer.
  SetLayerRecursively(*root, engine::kOffscreenRigLayer);
  // The rig rests inactive between bakes; Photograph returns it to this state.
  root->SetActive(false);
  return root;
}

Handle<engine::GameObject> SledPartAtlasBuilder::CreateInstanceObject() {
  auto go = engine::Resources::Instantiate("Renderer/SledPartAtlasBuilder");
  if (!go) {
    engine::Log::Error(
        "The resource Renderer/SledPartAtlasBuilder is not registered: the sled atlas is baked without its layout");
    // Even the fallback has one default design in each list, so ShowPlate still has a plate to
    // fill.
    go = Build(AtlasRigLayout{{}, {AtlasRigLayout::PlateDesign{}}, {AtlasRigLayout::PlateDesign{}}});
  }
  go->name = "BikePartAtlasBuilder";
  return go;
}

void SledPartAtlasBuilder::Destroy() {
  if (SledPartAtlasBuilder* b = weakInstance()) engine::Destroy(&b->gameObject());
}

// Returns null when the slot has no quad, which callers treat as a slot to skip.
engine::MeshRenderer* SledPartAtlasBuilder::quadRenderer(AtlasSlot s) const {
  auto* t = subTexture(s);
  return t ? t->gameObject().GetComponentInChildren<engine::MeshRenderer>(true) : nullptr;
}

// Loads each font file once and keeps it for the life of the program. An empty name or a file that
// can't be located gives the bold sans font, and that result is cached too, so a missing file is
// not looked up again.
engine::FontRef compose::PlateFont(const GarageFontsData::FontData& font) {
  static std::map<std::string, engine::FontRef> fonts;
  auto it = fonts.find(font.font);
  if (it != fonts.end()) return it->second;
  const std::string path = font.font.empty() ? std::string() : engine::Font::Locate(font.font);
  engine::FontRef f = path.empty() ? engine::Font::SansBold() : std::make_shared<engine::Font>(path);
  fonts[font.font] = f;
  return f;
}

void SledPartAtlasBuilder::ShowPlate(std::vector<Handle<CustomNumberPlateRenderer>>& plates, int tier,
                                     const std::string& text, const engine::FontRef& font,
                                     const GaragePlateColorData::ColorData& colours, int* shown) {
  // With no plates the clamp below would have an upper bound of -1, under its lower bound. The
  // shown index keeps its earlier value in this case.
  if (plates.empty()) return;
  // Tiers count from 1 and are limited to the designs there are: with three plates, tier 0 gives
  // index 0, tier 2 gives 1 and tier 5 gives 2.
  const int index = std::clamp(tier - 1, 0, static_cast<int>(plates.size()) - 1);
  plates[static_cast<size_t>(index)]->Init(text, font, colours);
  // Hiding all before showing the chosen one also clears the plate left over from the previous
  // bake.
  for (auto& p : plates) p->gameObject().SetActive(false);
  plates[static_cast<size_t>(index)]->gameObject().SetActive(true);
  *shown = index;
}

// Gives each quad its own clone of the material. Callers then write per-slot values through
// sharedMaterial; with one common material the last slot's values would appear on every quad.
// Values set before this call are lost with the old materials.
void SledPartAtlasBuilder::Pose(const MaterialRef& material) {
  PoseRig(gameObject());
  static constexpr AtlasSlot kOrder[] = {AtlasSlot::Bar,       AtlasSlot::BaseFrame,  AtlasSlot::Seat,
                                         AtlasSlot::Track,     AtlasSlot::Frontplate, AtlasSlot::Hood,
                                         AtlasSlot::Sideplate, AtlasSlot::Skis};
  for (AtlasSlot s : kOrder)
    if (auto* r = quadRenderer(s)) r->SetSharedMaterial(material->Clone());
}

// Takes the picture and hides the rig again. A failure is only logged, so callers go on to release
// their source textures either way.
void SledPartAtlasBuilder::Photograph(engine::Texture2D& target) {
  camera->SetEnabled(true);
  // Plate texts are on world canvases: laid out before the picture.
  if (!engine::OffscreenCamera::Photograph(*camera, target, 24, platesActive_))
    engine::Log::Warning("The sled atlas could not be photographed: no GL context");
  camera->SetEnabled(false);
  gameObject().SetActive(false);
}

// Consumes its inputs: the textures in decal, mud and roughness are released after the picture,
// while their colours and values stay. Callers needing the textures again must keep their own
// references.
void SledPartAtlasBuilder::BuildDiffuseAndRoughnessAtlas(AtlasTextureData& decal, AtlasTextureData& mud,
                                                         AtlasTextureData& roughness, engine::Texture2D& target,
                                                         bool isPlateNumberActivated,
                                                         const std::string& customPlateNumber, int fontIndex,
                                                         int colorIndex, int hoodTier, int barTier) {
  // Photograph reads this flag, so it must be set before the picture.
  platesActive_ = isPlateNumberActivated;
  // The other bakes switch both overlays off, so their state is set afresh every time.
  if (sideplateCustomSubTexture) sideplateCustomSubTexture->SetActive(isPlateNumberActivated);
  if (frontplateCustomSubTexture) frontplateCustomSubTexture->SetActive(isPlateNumberActivated);
  const auto& font = fontsData.GetFont(fontIndex);
  const auto& colours = colorsData.GetColorData(colorIndex);
  // An empty number becomes dashes, which Init strips, so the plate shows its background with no
  // text.
  const std::string text = customPlateNumber.empty() ? "---" : customPlateNumber;
  const engine::FontRef f = PlateFont(font);
  ShowPlate(sidePlates, hoodTier, text, f, colours, &shownSidePlate);
  ShowPlate(frontPlates, barTier, text, f, colours, &shownFrontPlate);
  shownPlateText = text;
  // Strips dashes as Init does, so the recorded text matches what is drawn.
  shownPlateText.erase(std::remove(shownPlateText.begin(), shownPlateText.end(), '-'), shownPlateText.end());

  EnableFullTexture(false);
  Pose(sledPartAtlasBuilderDiffuseAndRoughness);
  for (int i = 0; i < kAtlasSlotCount; ++i) {
    const auto s = static_cast<AtlasSlot>(i);
    auto* r = quadRenderer(s);
    if (!r) continue;
    auto m = r->sharedMaterial();
    m->SetColor("_BaseColor", decal.color(s));
    m->SetTexture("_DecalDiffuse", decal.texture(s));
    m->SetFloat("_DecalOpaqueness", decal.texture(s) ? 1.0f : 0.0f);
    m->SetColor("_DecalColor", decal.color(s));
    m->SetColor("_MudColor", GetMudColor(mud.color(s), mud.value(s)));
    m->SetTexture("_Roughness", roughness.texture(s));
    // The flag tells the shader whether a texture is bound; the factor below is set in both cases.
    m->SetFloat("_UseRoughnessTexture", roughness.texture(s) ? 1.0f : 0.0f);
    m->SetFloat("_RoughnessFactor", roughness.value(s));
  }
  Photograph(target);
  // Only after the picture, since the quads sample these textures while it is taken.
  ReleaseAssetTextureData(decal);
  ReleaseAssetTextureData(mud);
  ReleaseAssetTextureData(roughness);
  // The quads keep their materials, not the released textures.
  for (int i = 0; i < kAtlasSlotCount; ++i)
    if (auto* r = quadRenderer(static_cast<AtlasSlot>(i))) {
      r->sharedMaterial()->SetTexture("_DecalDiffuse", nullptr);
      r->sharedMaterial()->SetTexture("_Roughness", nullptr);
    }
  // Reset so that a following normal or single-texture bake, which shows no plates, does not
  // inherit the flag.
  platesActive_ = false;
}

// Bakes the slots' normal textures with the plates hidden, then releases the caller's references
// to them.
void SledPartAtlasBuilder::BuildNormalAtlas(AtlasTextureData& normal, engine::Texture2D& target) {
  if (sideplateCustomSubTexture) sideplateCustomSubTexture->SetActive(false);
  if (frontplateCustomSubTexture) frontplateCustomSubTexture->SetActive(false);
  EnableFullTexture(false);
  Pose(sledPartAtlasBuilderNormal);
  for (int i = 0; i < kAtlasSlotCount; ++i)
    if (auto* r = quadRenderer(static_cast<AtlasSlot>(i)))
      r->sharedMaterial()->SetTexture("_Normal", normal.textures[static_cast<size_t>(i)]);
  Photograph(target);
  ReleaseAssetTextureData(normal);
  // Removes the clones and with them the last links to the released textures. The quads have no
  // material until the next Pose.
  for (int i = 0; i < kAtlasSlotCount; ++i)
    if (auto* r = quadRenderer(static_cast<AtlasSlot>(i))) r->SetSharedMaterials({});
}

// Bakes one part over the whole target instead of into a slot. The textures come as references by
// value, so the caller's own are not cleared.
void SledPartAtlasBuilder::BuildDiffuseAndRoughnessSingleTexture(TextureRef decal, TextureRef roughness,
                                                                 engine::Texture2D& target, Color color,
                                                                 Color decalColor, Color mudColor, float muddiness,
                                                                 float roughnessFactor) {
  // Leaves the slot quads hidden; the atlas bakes turn them back on with EnableFullTexture(false).
  EnableFullTexture(true);
  if (sideplateCustomSubTexture) sideplateCustomSubTexture->SetActive(false);
  if (frontplateCustomSubTexture) frontplateCustomSubTexture->SetActive(false);
  PoseRig(gameObject());
  auto* r = fullTexture->GetComponent<engine::MeshRenderer>();
  // Working on a clone keeps this part's values out of the template that later bakes copy.
  auto m = sledPartAtlasBuilderDiffuseAndRoughness->Clone();
  m->SetColor("_BaseColor", color);
  m->SetTexture("_DecalDiffuse", decal);
  m->SetFloat("_DecalOpaqueness", decal ? 1.0f : 0.0f);
  m->SetColor("_DecalColor", decalColor);
  m->SetColor("_MudColor", GetMudColor(mudColor, muddiness));
  m->SetTexture("_Roughness", roughness);
  m->SetFloat("_UseRoughnessTexture", roughness ? 1.0f : 0.0f);
  m->SetFloat("_RoughnessFactor", roughnessFactor);
  r->SetSharedMaterial(m);
  Photograph(target);
  // Drops the clone, so the rig does not keep the part's textures alive.
  r->SetSharedMaterials({});
}

// Maps UV channel 0 from the unit square into the rectangle: with position (0.5, 0.25) and scale
// (0.5, 0.25), (0.5, 1) becomes (0.75, 0.5). Run it once per mesh: a second pass would shrink the
// result again, to (0.875, 0.375). Coordinates outside 0 to 1 land outside the rectangle, possibly
// in another slot.
void SledPartAtlasBuilder::TransformUVs(engine::Mesh& mesh, const engine::Transform& rectangle) {
  const engine::Vector3 p = rectangle.localPosition(), s = rectangle.localScale();
  std::vector<engine::Vector2> uvs = mesh.uv(0);
  for (auto& uv : uvs) uv = {p.x + uv.x * s.x, p.y + uv.y * s.y};
  mesh.SetUVs(0, std::move(uvs));
}

void SledPartAtlasBuilder::TransformUVsToAtlas(engine::MeshFilter& filter, const engine::Transform& rectangle) {
  if (auto m = filter.mesh()) TransformUVs(*m, rectangle);
}

void SledPartAtlasBuilder::TransformUVsToAtlas(engine::SkinnedMeshRenderer& renderer,
                                               const engine::Transform& rectangle) {
  if (!renderer.sharedMesh) return;
  // The coordinates change on a copy, so other renderers using the same mesh keep theirs.
  auto copy = renderer.sharedMesh->Clone();
  TransformUVs(*copy, rectangle);
  renderer.sharedMesh = copy;
}

// The full quad and the slot quads cover the same square, so just one of the two sets is active at
// a time.
void SledPartAtlasBuilder::EnableFullTexture(bool enabled) {
  if (fullTexture) fullTexture->SetActive(enabled);
  for (auto& t : subTextures)
    if (t) t->gameObject().SetActive(!enabled);
}

// Drops only these references; a texture held elsewhere stays alive, and the colours and values
// are untouched.
void SledPartAtlasBuilder::ReleaseAssetTextureData(AtlasTextureData& data) {
  for (auto& t : data.textures) t.reset();
}
