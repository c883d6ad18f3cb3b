/*
 * Builds a camera rig and a control panel in code and ties them to the life of one developer menu.
 * The menu's own root stays bare: entering it creates the rig and the panel as separate objects,
 * and destroying it removes both. The rig stores its cameras and mesh slots in the screenshot
 * components, while the panel's buttons and slider call the screenshot menu's handlers. The panel
 * also carries a set of test components with their own button column. Callbacks hold handles and
 * test them before each call, because a press may come after its target is gone.
 */
#include "app/dev/DevScreenshots.h"

#include <functional>
#include <memory>
#include <string>

#include "app/dev/DevMenuScreens.h"
#include "core/GameObject.h"
#include "core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderLayers.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Animator.h"
#include "menus/devtools/Screenshots.h"
#include "menus/devtools/TestPanels.h"
#include "ui/framework/Popup.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/WidgetArt.h"

namespace {

using DevMenuScreens::AddButton;
using DevMenuScreens::AddPanel;

// Declared early because BuildPanel calls it above its definition.
void BuildTestPanels(engine::Transform& panelRoot);

// Makes an object under the rig on the rig's own layer. The position is set after parenting, so it
// is local to the rig.
engine::GameObject* RigChild(engine::Transform& rig, const std::string& name, engine::Vector3 at) {
  engine::Handle<engine::GameObject> go = engine::GameObject::Create(name);
  go->layer = engine::kOffscreenRigLayer;
  go->transform().SetParent(&rig, false);
  go->transform().SetLocalPosition(at);
  return go.Get();
}

// Returns the filter with no mesh assigned. The rider and sled slots stay that way here; only the
// subject gets a mesh in BuildRig.
engine::MeshFilter* RigRenderer(engine::Transform& rig, const std::string& name) {
  engine::GameObject* go = RigChild(rig, name, {0, 0, 0});
  auto* filter = go->AddComponent<engine::MeshFilter>();
  go->AddComponent<engine::MeshRenderer>();
  return filter;
}

// The rig at the pose: the six cameras, the rider's and sled's renderers and a plain subject
// filling the middle of every camera's view.
engine::Handle<engine::GameObject> BuildRig() {
  engine::Handle<engine::GameObject> rig = engine::GameObject::Create("ScreenshotRig");
  rig->layer = engine::kOffscreenRigLayer;
  auto* pose = rig->AddComponent<ScreenshotPose>();
  auto* shots = rig->AddComponent<HiResScreenShots>();
  // Names pair with the pose's slots by index, so their order matters. The loop's bound is the
  // pose's array, not this list: a slot added there needs a name here, or the loop reads past the
  // end. The sled list follows the same rule.
  const char* riderParts[] = {"Torso", "Pants", "Helmet", "Boots", "Goggles", "Gloves"};
  for (size_t i = 0; i < pose->rider.size(); ++i) pose->rider[i] = RigRenderer(rig->transform(), riderParts[i]);
  const char* sledParts[] = {"Bar", "Seat", "Hood", "SkiRight", "SkiLeft", "BaseFrame", "Track"};
  for (size_t i = 0; i < pose->sled.size(); ++i) pose->sled[i] = RigRenderer(rig->transform(), sledParts[i]);

  engine::MeshFilter* subject = RigRenderer(rig->transform(), "Subject");
  auto mesh = std::make_shared<engine::Mesh>("ScreenshotSubject");
  // A unit square around the origin: corner 0 is bottom left, 1 top left, 2 bottom right, 3 top
  // right. The triangles 0-1-2 and 2-1-3 share the diagonal between 1 and 2 and both wind
  // clockwise with x right and y up. Reordering the corners would need new indices.
  mesh->SetVertices({{-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}});
  mesh->SetTriangles({0, 1, 2, 2, 1, 3});
  // Worked out from the vertices, so it has to follow SetVertices.
  mesh->RecalculateBounds();
  subject->sharedMesh = mesh;
  auto material = std::make_shared<engine::Material>("Glimra/Unlit");
  material->SetColor(engine::Color(0.9f, 0.3f, 0.1f, 1));
  subject->gameObject().GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);

  for (int i = 0; i < 3; ++i) {
    // Each pass makes a bike and a rider camera at the same spot. Names count from 1 and slots
    // from 0: i = 0 gives BikeCamera1 and RiderCamera1, both stored at index 0 of their own array.
    for (bool bike : {true, false}) {
      const std::string name = std::string(bike ? "BikeCamera" : "RiderCamera") + std::to_string(i + 1);
      // The three pairs stand at z = -5, -6 and -7. The projection is orthographic, so the extra
      // distance does not shrink the subject.
      auto* camera =
          RigChild(rig->transform(), name, {0, 0, -5.0f - static_cast<float>(i)})->AddComponent<engine::Camera>();
      camera->orthographic = true;
      camera->orthographicSize = 1.5f;
      // Counterpart of the layer that RigChild puts on each object; change the two together.
      camera->cullingMask = engine::kOffscreenRigMask;
      // Drawn only for a picture.
      camera->SetEnabled(false);
      (bike ? shots->bikeCameras : shots->riderCameras)[static_cast<size_t>(i)] = camera;
    }
  }
  return rig;
}

// The panel on a canvas of its own above the popups: the alert of one picture must not keep the
// next press from the flash's refusal.
engine::Handle<engine::GameObject> BuildPanel() {
  engine::Handle<engine::GameObject> root = engine::CreateUIObject("ScreenShotPanel");
  root->AddComponent<engine::Canvas>()->sortingOrder = PopupCanvas::kSortingOrder + 100;
  root->AddComponent<engine::CanvasScaler>();
  auto* panel = root->AddComponent<GarageScreenShotMenu>();
  // Parent of all the controls, the test panels' included, so switching this one object off takes
  // the whole interface out of view. It is fully transparent itself.
  engine::GameObject* hidable =
      AddPanel(root->transform(), {.name = "Hidable", .size = {1900, 1060}}, engine::Color{0, 0, 0, 0});
  panel->hidable = hidable;
  using Click = void (GarageScreenShotMenu::*)();
  // Pairs each button name with a member function, so one loop can wire all six.
  const std::pair<const char*, Click> buttons[] = {{"Bike1Button", &GarageScreenShotMenu::OnClickBike1Button},
                                                   {"Bike2Button", &GarageScreenShotMenu::OnClickBike2Button},
                                                   {"Bike3Button", &GarageScreenShotMenu::OnClickBike3Button},
                                                   {"Rider1Button", &GarageScreenShotMenu::OnClickRider1Button},
                                                   {"Rider2Button", &GarageScreenShotMenu::OnClickRider2Button},
                                                   {"Rider3Button", &GarageScreenShotMenu::OnClickRider3Button}};
  // Centres run down the left edge in steps of 130: 400, 270, 140, 10, -120, -250. With a height
  // of 110, that leaves a gap of 20 between buttons.
  float y = 400;
  for (const auto& [name, click] : buttons) {
    // The callback keeps a handle rather than the raw pointer and does nothing once the menu is
    // gone. The member pointer is copied in as well, because the table ends with this function.
    engine::Handle<GarageScreenShotMenu> menu = panel;
    AddButton(hidable->transform(), {.name = name, .anchor = {0, 0.5f}, .position = {190, y}, .size = {300, 110}},
              [menu, click = click] {
                if (menu) (menu.Get()->*click)();
              });
    y -= 130;
  }
  engine::RectTransform* track =
      widgets::Box(hidable->transform(), {.name = "ResolutionSlider", .position = {300, 300}, .size = {800, 48}});
  track->gameObject().AddComponent<engine::Image>()->color = {0.3f, 0.33f, 0.4f, 1};
  auto* slider = track->gameObject().AddComponent<engine::Slider>();
  slider->minValue = 250;
  slider->maxValue = 4000;
  slider->wholeNumbers = true;
  // Set before the listener is added, so this first value does not reach OnSliderMoved, which
  // would run while the labels are still unassigned.
  slider->SetValue(1000);
  panel->resolutionSlider = slider;
  engine::Handle<GarageScreenShotMenu> menu = panel;
  slider->onValueChanged.AddListener([menu](float) {
    if (menu) menu->OnSliderMoved();
  });
  panel->resolutionLabel = widgets::Label(
      *widgets::Box(hidable->transform(), {.name = "ResolutionLabel", .position = {300, 380}, .size = {800, 80}}),
      {.fontSize = 48, .bold = true});
  // Written by hand to match the slider's starting 1000, since no slider event has filled it in. A
  // new starting value needs the same change here.
  panel->resolutionLabel->SetText("1000x1000");
  panel->savePathLabel = widgets::Label(
      *widgets::Box(hidable->transform(), {.name = "SavePathLabel", .position = {300, -450}, .size = {1400, 80}}),
      {.fontSize = 36});
  // Passes the hidable panel, so the test components are added to that object and share its
  // lifetime.
  BuildTestPanels(hidable->transform());
  return root;
}

// A small white-on-clear decal: stripes, or checks.
engine::TextureRef Decal(const char* name, bool checks) {
  auto texture = std::make_shared<engine::Texture2D>(16, 16);
  texture->name = name;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      // Integer division cuts the 16 pixels into bands of 4. At x = 5, y = 6 the checks give 1 + 1
      // = 2, even, so the pixel is on; the stripes look at x alone, get 1, and leave it off.
      const bool on = checks ? ((x / 4 + y / 4) % 2 == 0) : (x / 4 % 2 == 0);
      texture->SetPixel(x, y, on ? engine::Color(1, 1, 1, 1) : engine::Color(0, 0, 0, 0));
    }
  texture->Apply();
  return texture;
}

// The test components with a column of buttons on the right: the customisation prototype over
// two parts (the hood with two decals and a decal colour), the recorder on an animator, the bone
// inspector (no meshes set), the engine sound panel on the shipped two-stroke clips and the decal
// atlas exporter.
void BuildTestPanels(engine::Transform& panelRoot) {
  // The components below all go on this one object, the panel that BuildPanel passes in.
  engine::GameObject& holder = panelRoot.gameObject();
  auto* prototype = holder.AddComponent<CustomizePrototype>();
  for (const char* name : {"Hood", "Seat"}) {
    CustomizePrototype::Part part;
    part.name = name;
    part.partMaterial = std::make_shared<engine::Material>("Glimra/Unlit");
    part.colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1), engine::Color(0, 0, 1, 1)};
    // Only the hood gets decals. The seat's texture lists stay empty, so stepping between the
    // parts covers both cases.
    if (part.name == "Hood") {
      part.textures = {Decal("Stripes", false), Decal("Checks", true)};
      part.textureColors = {engine::Color(1, 1, 1, 1)};
    }
    prototype->parts.push_back(std::move(part));
  }
  // The two texture templates sit under this root and the part colour template does not, so the
  // decal controls can be shown or hidden apart from the colours.
  engine::GameObject* decals = AddPanel(panelRoot, {.name = "DecalRoot", .position = {600, -300}, .size = {400, 100}},
                                        engine::Color{0, 0, 0, 0});
  prototype->decalRoot = decals;
  // The templates get empty click actions, so pressing one of them as built here does nothing.
  prototype->colorButtonTemplate =
      AddButton(panelRoot, {.name = "ColorButton", .position = {300, -200}, .size = {90, 90}}, [] {});
  prototype->textureButtonTemplate =
      AddButton(decals->transform(), {.name = "TextureButton", .position = {-150, 0}, .size = {90, 90}}, [] {});
  prototype->textureColorButtonTemplate =
      AddButton(decals->transform(), {.name = "TextureColorButton", .position = {50, 0}, .size = {90, 90}}, [] {});
  prototype->titleLabel = widgets::Label(
      *widgets::Box(panelRoot, {.name = "PartTitle", .position = {300, -100}, .size = {600, 80}}), {.fontSize = 40});

  holder.AddComponent<engine::Animator>();
  auto* recorder = holder.AddComponent<AnimatorRecorder>();
  auto* bones = holder.AddComponent<SkinnedMeshBoneInspector>();
  auto* audio = holder.AddComponent<TestAudioPanel>();
  audio->sourceA = holder.AddComponent<engine::audio::AudioSource>();
  audio->load_high = {"engine_2stroke_rev_1", "engine_2stroke_rev_2", "engine_2stroke_rev_3"};
  audio->decel = {"engine_2stroke_decelerate_1", "engine_2stroke_decelerate_2"};
  audio->idle_loop = "engine_2stroke_idle";
  holder.AddComponent<DecalAtlasToPng>();

  // Handles for the same reason as in BuildPanel: each lambda below copies one and checks it at
  // the press.
  engine::Handle<CustomizePrototype> p = prototype;
  engine::Handle<AnimatorRecorder> r = recorder;
  engine::Handle<SkinnedMeshBoneInspector> b = bones;
  engine::Handle<TestAudioPanel> a = audio;
  const std::pair<const char*, std::function<void()>> buttons[] = {
      {"NextPartButton",
       [p] {
         if (p) p->OnClickNext();
       }},
      {"PreviousPartButton",
       [p] {
         if (p) p->OnClickPrevious();
       }},
      {"PauseButton",
       [r] {
         if (r) r->OnClickPause();
       }},
      {"PlayButton",
       [r] {
         if (r) r->OnClickPlay();
       }},
      {"CompareBonesButton",
       [b] {
         if (b) b->CompareBones();
       }},
      {"Sound1Button",
       [a] {
         if (a) a->OnClickSound1();
       }},
      {"LoadHighButton",
       [a] {
         if (a) a->OnClickLoadHigh();
       }},
      {"DecelerateButton",
       [a] {
         if (a) a->OnClickDecelerate();
       }},
  };
  // Eight buttons in steps of 110, from 450 down to -320, anchored to the right edge opposite the
  // picture buttons.
  float y = 450;
  for (const auto& [name, click] : buttons) {
    AddButton(panelRoot, {.name = name, .anchor = {1, 0.5f}, .position = {-190, y}, .size = {340, 90}}, click);
    y -= 110;
  }
}

// Makes the bare menu root only; MenuRoot fills the handle passed to it. The rig and panel wait
// for OnEnter.
engine::Handle<engine::GameObject> Build() {
  engine::Handle<engine::GameObject> root;
  DevMenuScreens::MenuRoot<DevScreenshots>(root, "DevScreenshots");
  return root;
}

}  // namespace

void DevScreenshots::OnEnter() {
  Menu<DevScreenshots>::OnEnter();
  // Called on the class before any panel exists, so BuildPanel runs with the switch already on.
  GarageScreenShotMenu::SetEnabled(true);
  // The handle checks keep a second entry from building a duplicate rig or panel.
  if (!rig_) rig_ = BuildRig();
  if (!panel_) panel_ = BuildPanel();
}

// The rig and the panel are not children of the menu, so they are destroyed here by hand. Each
// handle is tested because a menu that was never entered has neither.
void DevScreenshots::OnDestroy() {
  if (rig_) engine::Destroy(rig_.Get());
  if (panel_) engine::Destroy(panel_.Get());
  Menu<DevScreenshots>::OnDestroy();
}

void DevScreenshots::Register() { UIResources::RegisterMenu<DevScreenshots>(&Build); }
