/*
 * Builds a world-space name tag from settings read out of JSON and drives its fade. Create
 * assembles the canvas, texts, icons and an animator whose states turn on one bool. Init and
 * ShowBriefly fill in the contents and call Show, which sets that bool; Hide clears it, either at
 * once or through a timer that Tick advances on every Update. Show and Hide share the shouldHide
 * flag, so the later call wins: a Show cancels a hide that is still waiting.
 */
#include "race/presentation/graphics/NickCanvas.h"

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>

#include "core/GameObject.h"
#include "core/Time.h"
#include "core/Transform.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "net/endpoints/TeamRecords.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/json/ContentJson.h"
#include "foundation/localization/LocalizationUtil.h"
#include "foundation/util/Errors.h"
#include "garage/mods/ModItem.h"
#include "garage/mods/ModItemManager.h"
#include "race/RaceObjects.h"

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

// Three numbers give an opaque colour: [1, 0.84, 0.2] becomes alpha 1. Any other shape throws, and
// Load turns that into an error naming the file.
Color ReadColor(const nlohmann::json& j) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw std::invalid_argument("a colour is [r, g, b] or [r, g, b, a]");
  return Color(j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j.size() == 4 ? j[3].get<float>() : 1.0f);
}

engine::RectTransform* Child(engine::Transform* parent, const char* name, Vector2 at, Vector2 size) {
  engine::GameObject* go = engine::CreateUIObject(name, parent).Get();
  auto* rt = engine::AsRect(*go);
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta(size);
  return rt;
}

engine::Text* Label(engine::Transform* parent, const char* name, float y, float fontSize) {
  // The box is 1.4 font sizes high, so a 0.3 font gets 0.42 units; wrapping is off, which keeps a
  // long name on one line even where it is wider than the box.
  auto* rt = Child(parent, name, {0, y}, {4.0f, fontSize * 1.4f});
  auto* t = rt->gameObject().AddComponent<engine::Text>();
  t->fontSize = fontSize;
  t->bold = true;
  t->wrap = false;
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->outlineWidth = fontSize * 0.08f;
  return t;
}

// The fade: "Hidden" (the default) and "Hide" at alpha 0, "Show" up to 1, switched by "show".
engine::AnimatorControllerRef FadeController(float showSeconds, float hideSeconds) {
  auto clip = [](const char* name, float seconds, float from, float to) {
    auto c = std::make_shared<engine::AnimationClip>();
    c->name = name;
    // A fade time of 0 passes the settings check, so the length is held at a millisecond or more;
    // otherwise both keys of the curve would fall on time 0.
    c->length = std::max(seconds, 1e-3f);
    c->curves.push_back(
        {"", engine::AnimatedProperty::Alpha, "", engine::AnimationCurve::Linear({{0, from}, {c->length, to}})});
    return c;
  };
  auto ctl = std::make_shared<engine::AnimatorController>();
  // Hidden and Hide both end at alpha 0, but Hide starts from 1. A new tag that began in Hide
  // would flash before fading, hence the separate resting state.
  ctl->states = {{"Hidden", clip("Hidden", 0.01f, 0, 0)},
                 {"Show", clip("Show", showSeconds, 0, 1)},
                 {NickCanvas::hideState, clip("Hide", hideSeconds, 1, 0)}};
  ctl->parameters = {{NickCanvas::showProperty, engine::AnimatorParameterType::Bool, 0}};
  using Mode = engine::AnimatorCondition::Mode;
  // There is no way back to Hidden: after the first Show the tag moves between Show and Hide.
  ctl->transitions = {{"Hidden", "Show", {{NickCanvas::showProperty, Mode::If, 0}}},
                      {NickCanvas::hideState, "Show", {{NickCanvas::showProperty, Mode::If, 0}}},
                      {"Show", NickCanvas::hideState, {{NickCanvas::showProperty, Mode::IfNot, 0}}}};
  return ctl;
}

}  // namespace

// The colours and the offset are required, since at() throws on a missing key; the fade times and
// the font size fall back to the defaults of the struct.
NickCanvasSettings NickCanvasSettings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ZarnothUtils::IOError("Cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  NickCanvasSettings s;
  try {
    const nlohmann::json j = ZarnothUtils::ReadContentJson(file.string(), text.str());
    s.playerNameColor = ReadColor(j.at("playerNameColor"));
    s.opponentNameColor = ReadColor(j.at("opponentNameColor"));
    const auto& o = j.at("positionOffset");
    if (!o.is_array() || o.size() != 3) throw std::invalid_argument("positionOffset is [x, y, z]");
    s.positionOffset = Vector3(o[0].get<float>(), o[1].get<float>(), o[2].get<float>());
    s.showSeconds = j.value("showSeconds", s.showSeconds);
    s.hideSeconds = j.value("hideSeconds", s.hideSeconds);
    s.fontSize = j.value("fontSize", s.fontSize);
    // Written as a negated comparison so that a NaN size is refused too. Fade times of exactly 0
    // are allowed.
    if (!(s.fontSize > 0) || s.showSeconds < 0 || s.hideSeconds < 0)
      throw std::invalid_argument("fontSize must be above 0 and the fade times not below 0");
  } catch (const ZarnothUtils::ContentFormatError&) {
    throw;  // names the file already
  } catch (const std::exception& e) {
    // Adds the path to errors from the JSON library and the checks above, whose texts do not say
    // which file was read.
    throw ZarnothUtils::FormatError(file.string() + ": " + e.what());
  }
  return s;
}

// Without equipment, an atlas, a mod in the slot or a sprite of that name, the sprite stays null
// and the root is switched off. The image then keeps its former sprite, which does not show under
// an inactive root.
void ModIcon::Init(const EquippedMods* equipment, ModSlot slot, const engine::SpriteAtlasRef& atlas) {
  engine::SpriteRef sprite;
  if (equipment && atlas)
    if (auto mod = ModItems().GetEquippedMod(slot, *equipment)) sprite = atlas->GetSprite(mod->iconName);
  if (icon && sprite) icon->sprite = sprite;
  if (root) root->SetActive(sprite != nullptr && icon != nullptr);
}

void ModIcon::Disable() {
  if (root) root->SetActive(false);
}

NickCanvas* NickCanvas::Create(const NickCanvasSettings& settings, engine::Transform* parent,
                               engine::SpriteAtlasRef atlas) {
  engine::GameObject* go = engine::CreateUIObject("NickCanvas", parent).Get();
  auto* canvas = go->AddComponent<engine::Canvas>();
  canvas->renderMode = engine::RenderMode::WorldSpace;
  auto* rt = engine::AsRect(*go);
  rt->SetSizeDelta({4.0f, settings.fontSize * 4.5f});
  // The pivot is at the middle of the bottom edge, so the position given to the tag is its foot
  // and the contents rise above it.
  rt->SetPivot({0.5f, 0.0f});
  auto* group = go->AddComponent<engine::CanvasGroup>();
  // Transparent from the start, before the animator has run; the tag also lets pointer rays
  // through to whatever lies behind it.
  group->alpha = 0;
  group->blocksRaycasts = false;
  auto* tag = go->AddComponent<NickCanvas>();
  tag->playerNameColor = settings.playerNameColor;
  tag->opponentNameColor = settings.opponentNameColor;
  tag->positionOffset = settings.positionOffset;
  tag->iconAtlas = std::move(atlas);
  const float f = settings.fontSize;
  // From the bottom: the mod icons, the name, the power.
  tag->teamName = TeamUserNameAndLogoLabel::OnText(*Label(&go->transform(), "Name", f * 2.0f, f));
  tag->bikePowerText = Label(&go->transform(), "BikePower", f * 3.4f, f * 0.8f);
  ModIcon* icons[] = {&tag->trackModIcon, &tag->skiModIcon, &tag->frameModIcon};
  const char* names[] = {"TrackModIcon", "SkiModIcon", "FrameModIcon"};
  // The icons sit side by side around the centre. With a font size of 0.3 their x is -0.39, 0 and
  // 0.39 and each is 0.33 wide, leaving a gap of 0.06. They start inactive until Init finds a
  // sprite for them.
  for (int i = 0; i < 3; ++i) {
    auto* r =
        Child(&go->transform(), names[i], {(static_cast<float>(i) - 1.0f) * f * 1.3f, f * 0.7f}, {f * 1.1f, f * 1.1f});
    icons[i]->root = &r->gameObject();
    icons[i]->icon = r->gameObject().AddComponent<engine::Image>();
    icons[i]->icon->preserveAspect = true;
    r->gameObject().SetActive(false);
  }
  tag->bikePowerText->gameObject().SetActive(false);
  tag->animator = go->AddComponent<engine::Animator>();
  tag->animator->SetController(FadeController(settings.showSeconds, settings.hideSeconds));
  return tag;
}

void NickCanvas::Start() {
  if (Race().hidePlayerNames) gameObject().SetActive(false);
}

void NickCanvas::Update() { Tick(engine::Time::deltaTime()); }

// Fires once per delayed Hide. After Hide(0.35) with steps of 0.02 the timer stands at 0.34 after
// 17 ticks, and the 18th clears the bool and stops the clock.
void NickCanvas::Tick(float deltaTime) {
  if (!shouldHide) return;
  hideTimer += deltaTime;
  if (hideTimer >= hideDelayTime) {
    if (animator) animator->SetBool(showProperty, false);
    shouldHide = false;
  }
}

void NickCanvas::SetName(std::string_view name, bool isLocalPlayer, std::string_view team) {
  if (!teamName) return;
  teamName->gameObject().SetActive(true);
  teamName->SetUsername(name, {}, team, {}, {}, {}, {});
  teamName->SetTextColor(isLocalPlayer ? playerNameColor : opponentNameColor);
}

// The unnamed int is the sled power, which is not used here: the power text is switched off and
// ShowBriefly is what brings it up. When names are not to be shown the whole object is deactivated
// and nothing is filled in. The icons are set here and in no other method, so ShowBriefly shows
// them as the last Init left them.
void NickCanvas::Init(std::string_view name, bool isLocalPlayer, const NameTagGameMode& gameMode, int,
                      std::string_view team, const EquippedMods* equipment) {
  if (Race().hidePlayerNames || !gameMode.showPlayerNames()) {
    gameObject().SetActive(false);
    return;
  }
  if (bikePowerText) bikePowerText->gameObject().SetActive(false);
  Show();
  SetName(name, isLocalPlayer, team);
  if (gameMode.allowMods()) {
    trackModIcon.Init(equipment, ModSlot::Track, iconAtlas);
    skiModIcon.Init(equipment, ModSlot::Skis, iconAtlas);
    frameModIcon.Init(equipment, ModSlot::Frame, iconAtlas);
  } else {
    trackModIcon.Disable();
    skiModIcon.Disable();
    frameModIcon.Disable();
  }
}

void NickCanvas::Show() {
  if (Race().hidePlayerNames) return;
  // Drops a delayed hide still counting, which would otherwise fade the tag out again shortly
  // after this call.
  shouldHide = false;
  if (animator) animator->SetBool(showProperty, true);
}

void NickCanvas::Hide(float delay) {
  if (delay != 0) {
    // Starting over from 0 means that a second delayed Hide replaces the first instead of adding
    // to it.
    hideDelayTime = delay;
    hideTimer = 0;
    shouldHide = true;
    return;
  }
  shouldHide = false;
  if (animator) {
    // The bool is cleared before the jump, because Hide has a transition to Show that a bool still
    // set would take straight away. Playing the state from its end skips the fade.
    animator->SetBool(showProperty, false);
    animator->Play(hideState, 1.0f);
  }
}

void NickCanvas::ShowBriefly(std::string_view name, bool isLocalPlayer, const NameTagGameMode& gameMode, int bikePower,
                             std::string_view team, bool remainVisible) {
  gameObject().SetActive(true);
  Show();
  if (bikePowerText) {
    bikePowerText->gameObject().SetActive(false);
    // A power of 0 counts as unknown and leaves the text hidden, even in a mode that shows power.
    if (bikePower != 0 && gameMode.showBikePower()) {
      bikePowerText->gameObject().SetActive(true);
      bikePowerText->color = isLocalPlayer ? playerNameColor : opponentNameColor;
      bikePowerText->SetText(LocalizationUtil::Translate(powerTerm) + ": " + std::to_string(bikePower));
    }
  }
  SetName(name, isLocalPlayer, team);
  // Must follow Show, which clears shouldHide. With the default settings the tag waits 0.35
  // seconds and then fades for another 0.35.
  if (!remainVisible) Hide(0.35f);
}

void NickCanvas::InitVersusOpponent(std::string_view name) {
  if (Race().hidePlayerNames) return;
  gameObject().SetActive(true);
  // The typed null selects the overload taking a Team pointer, so the name is set without a team.
  // Colour and fade state are left as they are.
  if (teamName) teamName->SetUsername(name, static_cast<const ZarnNet::API::Keltrin::Team*>(nullptr));
}
