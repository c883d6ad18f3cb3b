/*
 * Builds widget objects in code from definition structs, taking their pictures from two sprite
 * atlases under the content folder's UI/. Box creates the object and its rectangle, Label, Panel
 * and Icon each add one graphic to an existing box, and Button chains Box, Panel and Label. Each
 * atlas is loaded on first use and then shared by later lookups.
 */
#include "ui/widgets/WidgetArt.h"

#include <string>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "ui/widgets/FormWidgets.h"

namespace widgets {

namespace {

// An atlas of the content folder's UI/ read once per folder: a program that moves to another
// content folder (tests do) reads the new folder's, never keeping what an earlier one lacked.
struct FolderAtlas {
  std::string folder;
  engine::SpriteAtlasRef atlas;
  bool read = false;
};

// With a content path of "/data" and the name "Icons" this loads /data/UI/Icons.png and
// /data/UI/Icons.json. A failed load is cached as a null atlas with `read` set, so it is warned
// about once and not tried again until the folder changes. The returned reference points into the
// caller's cache, so a later reload changes what it refers to.
const engine::SpriteAtlasRef& AtlasOf(FolderAtlas& cache, const char* name, const char* what) {
  const std::string dir = engine::Application::ContentPath() + "/UI/";
  if (!cache.read || cache.folder != dir) {
    auto a = engine::LoadSpriteAtlas(dir + name + ".png", dir + name + ".json");
    if (!a) engine::Log::Warning(std::string(what) + " not loaded: " + a.error());
    cache = {dir, a.value_or(nullptr), true};
  }
  return cache.atlas;
}

}  // namespace

const engine::SpriteAtlasRef& Icons() {
  static FolderAtlas icons;
  return AtlasOf(icons, "Icons", "Widget icons");
}

const engine::SpriteAtlasRef& Framework() {
  static FolderAtlas framework;
  return AtlasOf(framework, "Framework", "Interface sprites");
}

engine::SpriteRef FrameworkSprite(std::string_view name) {
  const auto& atlas = Framework();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

engine::SpriteRef IconSprite(std::string_view name) {
  const auto& atlas = Icons();
  return atlas ? atlas->GetSprite(name) : nullptr;
}

engine::RectTransform* Box(engine::Transform& parent, const BoxDef& def) {
  engine::RectTransform* rt = engine::AsRect(*engine::CreateUIObject(def.name, &parent));
  rt->SetPivot(def.pivot);
  if (def.stretch) {
    rt->Stretch(def.stretch->left, def.stretch->bottom, def.stretch->right, def.stretch->top);
  } else {
    // One point serves as both anchors, so the box keeps the given size instead of following its
    // parent's.
    rt->SetAnchors(def.anchor, def.anchor);
    rt->SetAnchoredPosition(def.position);
    rt->SetSizeDelta(def.size);
  }
  if (!def.active) rt->gameObject().SetActive(false);
  return rt;
}

engine::Text* Label(engine::RectTransform& box, const LabelDef& def) {
  auto* text = box.gameObject().AddComponent<engine::Text>();
  text->fontSize = def.fontSize;
  text->bold = def.bold;
  text->wrap = def.wrap;
  text->alignment = def.alignment;
  text->color = def.color;
  text->outlineWidth = def.outlineWidth;
  text->outlineColor = def.outlineColor;
  text->shadow = def.shadow;
  text->spriteAtlas = def.spriteAtlas;
  text->raycastTarget = def.raycastTarget;
  text->SetText(def.text);
  // The term comes after SetText because the localised text has to replace the plain one.
  if (def.term) LocalizeLabel(*text, def.term);
  return text;
}

engine::Image* Panel(engine::RectTransform& box, const PanelDef& def) {
  auto* image = box.gameObject().AddComponent<engine::Image>();
  image->raycastTarget = def.raycastTarget;
  if (def.plain) box.gameObject().AddComponent<engine::PlainColour>();
  image->preserveAspect = def.preserveAspect;
  if (def.sprite) {
    image->sprite = FrameworkSprite(def.sprite);
    if (image->sprite) {
      // A border of four zeros has nothing to slice, so the picture is drawn whole.
      image->type =
          image->sprite->border == engine::Vector4{} ? engine::Image::Type::Simple : engine::Image::Type::Sliced;
    } else if (const auto& icons = Icons()) {
      image->sprite = icons->GetSprite(def.sprite);
      image->preserveAspect = true;
    }
  }
  // The fallback colour counts only when neither atlas gave a sprite; a found sprite is always
  // tinted with `color`.
  image->color = image->sprite || !def.fallbackColor ? def.color : *def.fallbackColor;
  return image;
}

engine::Button* Button(engine::Transform& parent, const ButtonDef& def, engine::Text** label) {
  engine::RectTransform* rt = Box(parent, def.box);
  Panel(*rt, def.panel);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  // The label box is given both a size and the insets; when insets are set, Box stretches it and
  // ignores the size and position.
  engine::Text* text = Label(
      *Box(*rt, {.name = "Label", .position = def.labelPosition, .size = def.box.size, .stretch = def.labelInsets}),
      def.label);
  if (label) *label = text;
  return button;
}

engine::Image* Icon(engine::RectTransform& box, std::string_view sprite) {
  auto* image = box.gameObject().AddComponent<engine::Image>();
  image->raycastTarget = false;
  image->preserveAspect = true;
  if (const auto& icons = Icons()) image->sprite = icons->GetSprite(sprite);
  return image;
}

}  // namespace widgets
