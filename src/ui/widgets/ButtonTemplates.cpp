/*
 * Builds button, toggle, two-way switch and tab hierarchies in code and returns pointers to their
 * parts. A builder creates a root under the given parent, adds images and components, and connects
 * them before the call near its end that sets the state or wires the events. Looks are sought in
 * the given style atlas first; where they are not found, the interface's sprites or flat colours
 * can stand in. The helpers at the top supply the stretched children, sprite choice, knobs and
 * labels that the builders share.
 */
#include "ui/widgets/ButtonTemplates.h"

#include <memory>

#include "core/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Selectable.h"
#include "ui/widgets/WidgetArt.h"

using engine::Color;
using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::SpriteRef;
using engine::Vector2;
using Status = NormalizedButton::Status;

namespace WidgetTemplates {

namespace {

// The order must match the slots array in BuildNormalizedButton, which uses the same index: entry
// 2 is Negative there and here.
constexpr Status kStatuses[] = {Status::Proceed,   Status::Positive, Status::Negative,
                                Status::Secondary, Status::Tertiary, Status::Disabled};

// These names serve both as child object names and as the ending of the sprite names, so changing
// one also changes what is looked up in the atlas.
const char* StatusName(Status s) {
  switch (s) {
    case Status::Proceed:
      return "Proceed";
    case Status::Positive:
      return "Positive";
    case Status::Negative:
      return "Negative";
    case Status::Secondary:
      return "Secondary";
    case Status::Tertiary:
      return "Tertiary";
    case Status::Disabled:
      return "Disabled";
  }
  // Reached only by a value outside the enumerators.
  return "Proceed";
}

// A missing atlas gives a null sprite, so callers handle it with the same test as a sprite that
// was not found.
SpriteRef Find(const engine::SpriteAtlas* sprites, std::string_view name) {
  return sprites ? sprites->GetSprite(name) : nullptr;
}

RectTransform* Stretched(RectTransform& parent, std::string name) {
  auto go = engine::CreateUIObject(std::move(name), &parent);
  RectTransform* rt = engine::AsRect(*go);
  rt->Stretch();
  return rt;
}

// The style atlas's sprite; without it the interface's sprite `framework` tinted standIn (the
// colour alone without either).
Image* SpriteImage(RectTransform& parent, std::string name, const engine::SpriteAtlas* sprites,
                   std::string_view spriteName, Color standIn, std::string_view framework = {}) {
  Image* img = Stretched(parent, std::move(name))->gameObject().AddComponent<Image>();
  img->sprite = Find(sprites, spriteName);
  if (!img->sprite) {
    img->color = standIn;
    if (!framework.empty()) img->sprite = widgets::FrameworkSprite(framework);
  }
  // A sprite with a border is drawn sliced, which keeps its corners in proportion when the image
  // is stretched over a wide button.
  if (img->sprite && img->sprite->border != engine::Vector4{}) img->type = Image::Type::Sliced;
  return img;
}

// The interface's toggle knob under a switch's look, at the horizontal anchor x; none without
// the interface's atlas.
RectTransform* Knob(RectTransform& look, float x) {
  SpriteRef sprite = widgets::FrameworkSprite("toggle_knob");
  // Callers must accept null: BuildToggleButton later tests its knob to choose the track's colour.
  if (!sprite) return nullptr;
  RectTransform* knob = engine::AsRect(*engine::CreateUIObject("Knob", &look));
  // Both anchors are the same point, so x is a fraction of the look's width: 0.7 on a width of 200
  // puts the anchor at 140 from the left.
  knob->SetAnchors({x, 0.5f}, {x, 0.5f});
  knob->SetSizeDelta({56, 56});
  Image* img = knob->gameObject().AddComponent<Image>();
  img->sprite = std::move(sprite);
  img->raycastTarget = false;
  return knob;
}

engine::Text* Label(RectTransform& parent, std::string_view text, float size) {
  auto* label = Stretched(parent, "Label")->gameObject().AddComponent<engine::Text>();
  label->SetText(text);
  label->fontSize = size;
  label->bold = true;
  label->alignment = engine::TextAnchor::MiddleCenter;
  // The text lies over the control, so it must let the pointer through.
  label->raycastTarget = false;
  return label;
}

// A slow pulse of the glow's alpha, looping.
engine::AnimatorControllerRef GlowController() {
  // Built at the first call and then shared by the glows, so a change to this controller or its
  // clip would reach them all.
  static const engine::AnimatorControllerRef controller = [] {
    auto clip = std::make_shared<engine::AnimationClip>();
    clip->name = "Glow";
    clip->length = 1.2f;
    clip->loop = true;
    // Alpha rises from 0.35 to 1 at 0.6 seconds and is back at 0.35 at 1.2. Equal first and last
    // keys keep the loop free of a jump.
    clip->curves.push_back({"", engine::AnimatedProperty::ColorA, "",
                            engine::AnimationCurve::Linear({{0, 0.35f}, {0.6f, 1}, {1.2f, 0.35f}})});
    auto c = std::make_shared<engine::AnimatorController>();
    c->states.push_back({"Glow", clip, 1.0f});
    return c;
  }();
  return controller;
}

// The interface atlas's button of a status: green to go on, orange to refuse, blue beside them.
std::string_view FrameworkButtonSprite(Status status) {
  // Proceed and Positive share one sprite, as do Secondary and Tertiary, so without a style atlas
  // these pairs look alike.
  switch (status) {
    case Status::Proceed:
    case Status::Positive:
      return "button_primary";
    case Status::Negative:
      return "button_warning";
    case Status::Secondary:
    case Status::Tertiary:
      return "button_secondary";
    case Status::Disabled:
      return "button_disabled";
  }
  return "button_secondary";
}

}  // namespace

// Negative gives "Button_Negative", and with the pressed ending "Button_Negative_Pressed"; the
// style atlas has to use these names.
std::string StatusSpriteName(Status status) { return std::string("Button_") + StatusName(status); }
std::string StatusPressedSpriteName(Status status) { return StatusSpriteName(status) + "_Pressed"; }

// The flat colour of a status image that has no sprite. White is left for values outside the
// enumerators.
Color StatusColor(Status status) {
  switch (status) {
    case Status::Proceed:
      return {1.0f, 0.8f, 0.16f, 1};
    case Status::Positive:
      return {0.2f, 0.68f, 0.3f, 1};
    case Status::Negative:
      return {0.84f, 0.24f, 0.22f, 1};
    case Status::Secondary:
      return {0.18f, 0.45f, 0.8f, 1};
    case Status::Tertiary:
      return {0.3f, 0.33f, 0.4f, 1};
    case Status::Disabled:
      return {0.5f, 0.5f, 0.5f, 1};
  }
  return Color::white();
}

NormalizedButtonParts BuildNormalizedButton(RectTransform& parent, std::string name, std::string_view label,
                                            Status status, Vector2 size, const engine::SpriteAtlas* sprites) {
  auto go = engine::CreateUIObject(std::move(name), &parent);
  RectTransform* rt = engine::AsRect(*go);
  rt->SetSizeDelta(size);
  NormalizedButtonParts parts;
  // The glow sits behind the status images, a little larger.
  RectTransform* glowRt = engine::AsRect(*engine::CreateUIObject("Glow", rt));
  // Negative insets push the edges outwards by 16 on each side, so a button of 300 by 100 gets a
  // glow of 332 by 132.
  glowRt->Stretch(-16, -16, -16, -16);
  Image* glowImage = glowRt->gameObject().AddComponent<Image>();
  glowImage->sprite = Find(sprites, "Button_Glow");
  if (!glowImage->sprite) glowImage->color = {1.0f, 0.93f, 0.55f, 0.6f};
  glowImage->raycastTarget = false;
  auto* animator = glowRt->gameObject().AddComponent<engine::Animator>();
  animator->SetController(GlowController());
  parts.glow = glowRt->gameObject().AddComponent<GlowingButton>();
  parts.glow->animator = animator;
  // The glow starts hidden with its animator already set; the button receives it as proceedGlow
  // below.
  glowRt->gameObject().SetActive(false);

  // Created after the glow and before the label, so the status images are drawn between the two.
  // Having one parent for them lets MenuButton take the whole group as its active object.
  RectTransform* looks = Stretched(*rt, "Looks");
  auto* button = go->AddComponent<NormalizedButton>();
  parts.button = button;
  // Addresses of the button's own image fields, so that the loop can fill each field along with
  // the status of the same index.
  Image** slots[] = {&button->proceed,   &button->positive, &button->negative,
                     &button->secondary, &button->tertiary, &button->disabled};
  for (int i = 0; i < 6; ++i) {
    const Status s = kStatuses[i];
    Image* img = SpriteImage(*looks, StatusName(s), sprites, StatusSpriteName(s), StatusColor(s));
    // Without a style atlas, the interface's button of that kind (the colour stands in without either).
    if (!sprites) {
      // Tried only when no atlas was given at all: an atlas that merely lacks this sprite keeps
      // the flat colour. White then removes the status colour that SpriteImage had set, which
      // would otherwise tint the sprite.
      if (SpriteRef framework = widgets::FrameworkSprite(FrameworkButtonSprite(s))) {
        img->sprite = std::move(framework);
        img->type = Image::Type::Sliced;
        img->color = Color::white();
      }
    }
    auto* target = img->gameObject().AddComponent<NormalizedButtonTargetImage>();
    target->pressedImage = Find(sprites, StatusPressedSpriteName(s));
    *slots[i] = img;
  }
  button->proceedGlow = parts.glow;
  // The keyboard and pad selection's look, shared by every style.
  button->spriteState.selectedSprite = Find(sprites, "Button_Selected");
  // The text scales with the button: a height of 100 gives a font size of 36.
  parts.label = Label(*rt, label, size.y * 0.36f);
  button->updatedColorTexts.push_back(parts.label);
  parts.menuButton = go->AddComponent<MenuButton>();
  parts.menuButton->active = &looks->gameObject();
  // A button built as Disabled takes Proceed as its default, so the default is never Disabled
  // itself.
  button->defaultStatus = status == Status::Disabled ? Status::Proceed : status;
  // Comes after the images, glow, label and default are in place, so the first status is applied
  // to a complete button.
  button->SetStatus(status);
  return parts;
}

MenuToggleParts BuildMenuToggle(RectTransform& parent, std::string name, bool isOn, Vector2 size,
                                const engine::SpriteAtlas* sprites) {
  auto go = engine::CreateUIObject(std::move(name), &parent);
  RectTransform* rt = engine::AsRect(*go);
  rt->SetSizeDelta(size);
  MenuToggleParts parts;
  // An invisible image over the full size takes the pointer for the toggle, since both looks below
  // ignore it.
  Image* back = go->AddComponent<Image>();
  back->color = Color::clear();
  Image* onImage = SpriteImage(*rt, "On", sprites, "Toggle_On", {0.2f, 0.68f, 0.3f, 1}, "toggle_background");
  Image* offImage = SpriteImage(*rt, "Off", sprites, "Toggle_Off", {0.3f, 0.33f, 0.4f, 1}, "toggle_background");
  onImage->raycastTarget = offImage->raycastTarget = false;
  // The interface's track shows its state by its knob: right when on.
  if (!sprites) {
    // Each look carries its own knob, so swapping the two looks is what makes the knob appear to
    // move.
    Knob(*engine::AsRect(onImage->transform()), 0.7f);
    Knob(*engine::AsRect(offImage->transform()), 0.3f);
  }
  parts.onLook = &onImage->gameObject();
  parts.offLook = &offImage->gameObject();
  parts.toggle = go->AddComponent<engine::Toggle>();
  parts.toggle->targetGraphic = back;
  // Set without notice, and before MenuToggle subscribes, so building the toggle does not raise a
  // change.
  parts.toggle->SetIsOnWithoutNotify(isOn);
  parts.menuToggle = go->AddComponent<MenuToggle>();
  parts.menuToggle->on = {parts.onLook};
  parts.menuToggle->off = {parts.offLook};
  parts.menuToggle->toggle = parts.toggle;
  // Called once the toggle and both lists of looks are assigned.
  parts.menuToggle->Subscribe();
  return parts;
}

ToggleButtonParts BuildToggleButton(RectTransform& parent, std::string name, Vector2 size,
                                    const engine::SpriteAtlas* sprites) {
  auto go = engine::CreateUIObject(std::move(name), &parent);
  RectTransform* rt = engine::AsRect(*go);
  rt->SetSizeDelta(size);
  ToggleButtonParts parts;
  Image* image = go->AddComponent<Image>();
  // The two halves take the clicks, so the picture under them ignores the pointer.
  image->raycastTarget = false;
  auto* tb = go->AddComponent<ToggleButton>();
  parts.toggleButton = tb;
  tb->image = image;
  tb->left = Find(sprites, "Switch_Left");
  tb->right = Find(sprites, "Switch_Right");
  tb->neutral = Find(sprites, "Switch_Neutral");
  // Each half is a clear button over its side.
  auto half = [&](const char* n, float x0, float x1) {
    RectTransform* h = engine::AsRect(*engine::CreateUIObject(n, rt));
    // With no extra size a half covers exactly its anchor range: on a switch 200 wide, "Left"
    // takes 0 to 100 and "Right" 100 to 200.
    h->SetAnchors({x0, 0}, {x1, 1});
    h->SetSizeDelta({0, 0});
    Image* hit = h->gameObject().AddComponent<Image>();
    hit->color = Color::clear();
    auto* b = h->gameObject().AddComponent<engine::Button>();
    // No transition, so the button leaves the clear hit image as it is when hovered or pressed.
    b->transition = engine::Selectable::Transition::None;
    return b;
  };
  parts.leftHalf = half("Left", 0, 0.5f);
  parts.rightHalf = half("Right", 0.5f, 1);
  // The listeners hold tb as a plain pointer, which relies on the halves living no longer than the
  // switch; they are children of its object.
  parts.leftHalf->onClick.AddListener([tb] { tb->OnClickedLeft(); });
  parts.rightHalf->onClick.AddListener([tb] { tb->OnClickedRight(); });
  // Without a style atlas: the interface's track, its knob on the chosen side.
  if (!tb->left && !tb->right && !tb->neutral) {
    if (SpriteRef track = widgets::FrameworkSprite("toggle_background")) {
      // The same track serves the three states, so only the knob can tell the sides apart.
      tb->left = tb->right = tb->neutral = track;
      image->type = Image::Type::Sliced;
      tb->knob = Knob(*rt, 0.5f);
    }
  }
  tb->SetState(ToggleButton::State::Neutral);
  // Grey tints the plain image when there is no neutral sprite, and also the interface's track
  // when it has a knob. A neutral sprite from the style atlas keeps its own colours.
  if (!tb->neutral || tb->knob) image->color = {0.3f, 0.33f, 0.4f, 1};
  return parts;
}

TabSwitcherParts BuildTabSwitcher(RectTransform& parent, std::string name, const std::vector<std::string>& labels,
                                  Vector2 size, const engine::SpriteAtlas* sprites) {
  auto go = engine::CreateUIObject(std::move(name), &parent);
  RectTransform* rt = engine::AsRect(*go);
  rt->SetSizeDelta(size);
  TabSwitcherParts parts;
  const float tabHeight = 90;
  RectTransform* container = engine::AsRect(*engine::CreateUIObject("Container", rt));
  container->SetAnchors({0, 0}, {1, 1});
  // Leaves a strip for the tabs at the top: the container is 90 shorter than the root and its
  // centre moves down by 45. In a root 600 high it fills the lower 510.
  container->SetSizeDelta({0, -tabHeight});
  container->SetAnchoredPosition({0, -tabHeight / 2});
  const int n = static_cast<int>(labels.size());
  auto* switcher = go->AddComponent<TabSwitcher>();
  parts.switcher = switcher;
  switcher->container = container;
  for (int i = 0; i < n; ++i) {
    RectTransform* b = engine::AsRect(*engine::CreateUIObject("Tab" + std::to_string(i), rt));
    // Divides the top edge evenly: with four labels, tab 1 spans 0.25 to 0.5. The cast avoids
    // integer division, and an empty list never enters the loop, so n is not zero here.
    b->SetAnchors({static_cast<float>(i) / n, 1}, {static_cast<float>(i + 1) / n, 1});
    b->SetPivot({0.5f, 1});
    b->SetSizeDelta({0, tabHeight});
    b->SetAnchoredPosition({0, 0});
    Image* hit = b->gameObject().AddComponent<Image>();
    // The clear image takes the pointer for the whole tab, as the two looks and the label let it
    // through.
    hit->color = Color::clear();
    auto* button = b->gameObject().AddComponent<engine::Button>();
    Image* sel = SpriteImage(*b, "Selected", sprites, "Tab_Selected", {0.18f, 0.45f, 0.8f, 1}, "tab_on");
    Image* unsel = SpriteImage(*b, "Unselected", sprites, "Tab_Unselected", {1, 1, 1, 1}, "tab_off");
    // White leaves the tab_off sprite untinted; only a tab with no sprite at all turns grey.
    if (!unsel->sprite) unsel->color = {0.3f, 0.33f, 0.4f, 1};
    sel->raycastTarget = unsel->raycastTarget = false;
    Label(*b, labels[static_cast<size_t>(i)], 40)->raycastTarget = false;
    auto* tab = b->gameObject().AddComponent<TabButton>();
    tab->button = button;
    tab->selectedImage = &sel->gameObject();
    tab->unselectedImage = &unsel->gameObject();
    // Buttons and contents are added in the same pass, so equal indexes in the two lists belong
    // together, as they do in the switcher's pairs.
    RectTransform* content = Stretched(*container, "Content" + std::to_string(i));
    parts.buttons.push_back(tab);
    parts.contents.push_back(content);
    switcher->tabsButtonsPairs.push_back({content, tab});
  }
  // Wired after the loop, when the list of pairs is complete.
  switcher->Wire();
  return parts;
}

}  // namespace WidgetTemplates
