// The HUD's templates as code: a phone racing game's layout on the 1920x1080 reference, which
// the canvas scaler fits into the safe area (1280x720 and up). Large bold time top centre with lap
// and place beside it, pause top left, the race button panel from the player's control layout,
// the nitro bar bottom centre, rival arrows at the side edges, mid-screen and commentator texts.
// Every text is white (or yellow) with a dark outline, so it reads over snow and over sky.
#include <memory>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "engine/ui/SpriteAtlasFile.h"
#include "foundation/localization/LocalizationManager.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/modes/skillschool/DrillyardSign.h"
#include "race/core/hud/HUDRewind.h"
#include "race/core/hud/HUDSpectatorControls.h"
#include "race/core/hud/UpgradeUnlockBikeButton.h"
#include "engine/render/Material.h"
#include "engine/ui/DrawnGraphics.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/teams/TeamLogo.h"
#include "ui/framework/SafeArea.h"
#include "ui/widgets/FormWidgets.h"
#include "ui/widgets/WidgetArt.h"

using engine::AnimatedProperty;
using engine::RectTransform;
using engine::Vector2;

namespace hudlayout {

namespace {

// The most participants a watched race has: the rider and seven others.
constexpr int kSpectatorAvatars = 8;
// Toasts the racing HUD holds.
constexpr int kTrackChallengeToasts = 3;

const engine::SpriteAtlasRef& Icons() { return widgets::Icons(); }

// Does nothing for a null image or while the icon atlas is not there, so callers can hand over a
// looked-up component or an absent graphic without testing it first. An image that is skipped
// keeps the sprite it had. Keeping the aspect stops an icon from being stretched in a box that is
// not square.
void SetIcon(engine::Image* image, std::string_view name) {
  if (!image || !Icons()) return;
  image->sprite = Icons()->GetSprite(name);
  image->preserveAspect = true;
}

// The HUD's text: bold, on one line, outlined and shadowed, with the interface's icons inline.
widgets::LabelDef HudText(float size, engine::TextAnchor align, engine::Color color = engine::Color::white()) {
  // The outline steps up at size 80, so the 96 time label gets 5 and the 64 lap label gets 3.
  // Wrapping is off here, which means the box has to be wide enough for the longest translation; a
  // label that needs more lines switches wrap on afterwards, as the toast titles do.
  return {.fontSize = size,
          .alignment = align,
          .bold = true,
          .wrap = false,
          .color = color,
          .outlineWidth = size >= 80 ? 5.0f : 3.0f,
          .outlineColor = {0.05f, 0.08f, 0.16f, 1.0f},
          .shadow = true,
          .spriteAtlas = Icons()};
}

// The length is given apart from the curves and is not derived from them, so a caller has to keep
// its last key at the same time as the length. The callers here that animate anything do so.
engine::AnimationClipRef Clip(std::string name, float length, bool loop, std::vector<engine::CurveBinding> curves) {
  auto c = std::make_shared<engine::AnimationClip>();
  c->name = std::move(name);
  c->length = length;
  c->loop = loop;
  c->curves = std::move(curves);
  return c;
}

// The path is read from the object that carries the animator: an empty path is that object itself,
// and "Career/Time" is a child of a child. Paths are matched by the names given to the boxes, so
// renaming a box means changing the curves that point at it.
engine::CurveBinding Curve(std::string path, AnimatedProperty p, engine::AnimationCurve curve) {
  engine::CurveBinding b;
  b.path = std::move(path);
  b.property = p;
  b.curve = std::move(curve);
  return b;
}

// An idle state and one that a trigger plays from any state, back to idle at its end.
engine::AnimatorControllerRef TriggerController(const std::string& trigger, engine::AnimationClipRef clip,
                                                engine::AnimationClipRef idle = nullptr) {
  // The trigger's name serves three times, as the parameter, as the state it plays and as the
  // condition between them, so the code that fires it needs just the one string. The `in`
  // transition leaves `from` unset, which stands for any state.
  auto c = std::make_shared<engine::AnimatorController>();
  c->states = {{"Idle", std::move(idle), 1.0f}, {trigger, std::move(clip), 1.0f}};
  c->parameters = {{trigger, engine::AnimatorParameterType::Trigger, 0}};
  engine::AnimatorTransition in;
  in.to = trigger;
  in.conditions = {{trigger, engine::AnimatorCondition::Mode::If, 0}};
  // Lets a new trigger start the clip again while it is still playing, so two events close
  // together each get their own animation from the beginning.
  in.canTransitionToSelf = true;
  engine::AnimatorTransition out;
  out.from = trigger;
  out.to = "Idle";
  // The way back has no condition and goes by time alone. The exit time is a fraction of the clip,
  // so 1 means its end whatever the length: 0.4 seconds for the lap pop, 1.4 for the commentator's
  // text.
  out.hasExitTime = true;
  out.exitTime = 1.0f;
  c->transitions = {in, out};
  return c;
}

// Scales the target up to `peak` at 30% of the length and back to 1 at the end, the same on both
// axes so that the text keeps its shape. The lap counter's pop, with length 0.4 and peak 1.3, is
// largest at 0.12 seconds. It starts and ends at scale 1, so it leaves nothing behind.
engine::AnimationClipRef Pop(const std::string& name, const std::string& path, float length, float peak) {
  return Clip(name, length, false,
              {Curve(path, AnimatedProperty::LocalScaleX,
                     engine::AnimationCurve::Linear({{0, 1}, {length * 0.3f, peak}, {length, 1}})),
               Curve(path, AnimatedProperty::LocalScaleY,
                     engine::AnimationCurve::Linear({{0, 1}, {length * 0.3f, peak}, {length, 1}}))});
}

// Alpha rises in the first tenth, holds until three quarters and falls to 0 at the end. With
// length 1 that is fully visible from 0.1 to 0.75 seconds. Ending at 0 matches the Hidden clip, so
// the change back to an idle state that uses it does not show.
engine::AnimationClipRef Fade(const std::string& name, const std::string& path, float length) {
  return Clip(name, length, false,
              {Curve(path, AnimatedProperty::Alpha,
                     engine::AnimationCurve::Linear({{0, 0}, {length * 0.1f, 1}, {length * 0.75f, 1}, {length, 0}}))});
}

// Holds alpha at 0 for as long as its state lasts; it loops so that the one-second length does not
// matter. An object can then stay active, with its animator running, while nothing of it is seen.
engine::AnimationClipRef Hidden(const std::string& path) {
  return Clip("Hidden", 1, true, {Curve(path, AnimatedProperty::Alpha, engine::AnimationCurve::Constant(0, 1, 0))});
}

// Setting the bool `param` moves `from` (any state when empty) to `on`; clearing it moves `on` to `back`.
void ToggleOnBool(engine::AnimatorController& c, const std::string& param, const std::string& from,
                  const std::string& on, const std::string& back) {
  // Replaces the controller's parameters and transitions instead of adding to them, so a
  // controller can hold just one toggle made this way, and anything else it needs has to be added
  // after this call. The states are not touched: the caller lists them, under the same names it
  // passes here.
  c.parameters = {{param, engine::AnimatorParameterType::Bool, 0}};
  engine::AnimatorTransition in, out;
  in.from = from;
  in.to = on;
  in.conditions = {{param, engine::AnimatorCondition::Mode::If, 0}};
  out.from = on;
  out.to = back;
  out.conditions = {{param, engine::AnimatorCondition::Mode::IfNot, 0}};
  c.transitions = {in, out};
}

// Hidden at first; the bool "Show" fades it in and clearing it fades it out again.
engine::AnimatorControllerRef FadeShowController(float seconds) {
  // Three states are needed, not two. The Hide clip begins at alpha 1, so a controller that
  // started in it would flash the object before fading it; Hidden holds 0 from the start. Since
  // `from` is passed empty, Show can be reached from Hidden the first time and from Hide later on,
  // also when the fade-out has not finished.
  auto c = std::make_shared<engine::AnimatorController>();
  auto show = Clip("Show", seconds, false,
                   {Curve("", AnimatedProperty::Alpha, engine::AnimationCurve::Linear({{0, 0}, {seconds, 1}}))});
  auto hide = Clip("Hide", seconds, false,
                   {Curve("", AnimatedProperty::Alpha, engine::AnimationCurve::Linear({{0, 1}, {seconds, 0}}))});
  c->states = {{"Hidden", Hidden(""), 1.0f}, {"Show", show, 1.0f}, {"Hide", hide, 1.0f}};
  ToggleOnBool(*c, "Show", "", "Show", "Hide");
  return c;
}

// A team logo: the tinted background with the icon over it, hidden until a team is given.
TeamLogo* TeamBadge(engine::Transform& parent, const widgets::BoxDef& at) {
  TeamLogo* logo = TeamLogo::Make(parent, at);
  // The race's taps are the sled's: the badge only shows.
  logo->bgImage->raycastTarget = false;
  return logo;
}

// A dark square with an icon over it, hit by the pointer as a whole.
RectTransform* IconButton(engine::Transform& parent, const widgets::BoxDef& at, std::string_view icon) {
  // Only the width is used for the icon, so the box is expected to be square: a 130 plate gets an
  // icon of about 100. The icon ignores the pointer and the plate takes it. No button component is
  // added here, as one caller wants press and release and another a click; each adds its own.
  RectTransform* rt = widgets::Box(parent, at);
  const float size = at.size.x;
  rt->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.45f};
  RectTransform* iconRt = widgets::Box(*rt, {.name = "Icon", .size = {size * 0.77f, size * 0.77f}});
  auto* img = iconRt->gameObject().AddComponent<engine::Image>();
  img->raycastTarget = false;
  SetIcon(img, icon);
  return rt;
}

// A dark button beside pause with its text, hidden until its owner shows it.
engine::Button* TextButtonBesidePause(engine::Transform& parent, const char* name, float width,
                                      const std::string& text) {
  // The left edge at 190 is the pause button's margin of 40, its width of 130 and a gap of 20.
  // Sign in, chat and the skill school's teacher button all start at this same point, so showing
  // two of them at once would lay one over the other.
  RectTransform* rt = widgets::Box(
      parent, {.name = name, .anchor = {0, 1}, .pivot = {0, 1}, .position = {190, -40}, .size = {width, 130}});
  rt->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.45f};
  widgets::Label(*widgets::Box(*rt, {.name = "Label", .size = {width - 20, 110}}),
                 HudText(44, engine::TextAnchor::MiddleCenter))
      ->SetText(text);
  auto* button = rt->gameObject().AddComponent<engine::Button>();
  rt->gameObject().SetActive(false);
  return button;
}

// Gives the panel's buttons their pictures after the panel has been created. Controls with the
// same role share an icon: both brakes and the anti-throttle show the brake, and the go button
// shows the throttle. A button the panel does not have is null and is passed over.
void DressPanel(RaceButtonHandler& h) {
  const std::pair<RaceButton*, const char*> icons[] = {{h.throttle, "throttle"},     {h.goButton, "throttle"},
                                                       {h.brake, "brake"},           {h.brakeOpposite, "brake"},
                                                       {h.antiThrottle, "brake"},    {h.leanLeft, "arrow_left"},
                                                       {h.leanRight, "arrow_right"}, {h.nitroButton, "nitro"},
                                                       {h.whipButton, "bolt"},       {h.leanVStickVisualAid, "stick"}};
  for (auto [button, icon] : icons)
    if (button) SetIcon(button->graphic, icon);
  // The stick is made of separate images. Its own graphic and its background both get the base
  // picture and the knob gets the stick. The component lookups go straight to SetIcon, which
  // accepts a missing image.
  if (h.leanVStick) {
    SetIcon(h.leanVStick->graphic, "stick_base");
    if (h.leanVStick->knobTransform)
      SetIcon(h.leanVStick->knobTransform->gameObject().GetComponent<engine::Image>(), "stick");
    if (h.leanVStick->bgTransform)
      SetIcon(h.leanVStick->bgTransform->gameObject().GetComponent<engine::Image>(), "stick_base");
  }
  if (h.restart) SetIcon(h.restart->gameObject().GetComponent<engine::Image>(), "restart");
  if (h.rewind) SetIcon(h.rewind->gameObject().GetComponent<engine::Image>(), "rewind");
}

// The shader is registered under this name and the rewind background's material is made from the
// same name, so the two uses have to stay the same string.
constexpr const char* kRewindBackgroundShader = "Glimra/RewindBackground";

// A dark plate with a label, and an icon before it when one is named; a button when asked.
RectTransform* TextButton(engine::Transform& parent, const widgets::BoxDef& at, std::string_view term,
                          std::string_view icon, std::function<void()> onClick) {
  RectTransform* rt = widgets::Box(parent, at);
  const Vector2 size = at.size;
  rt->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.75f};
  // Sizes follow the plate's height. For the 500 by 130 close button the icon is 91 wide and
  // starts at 19.5, the label starts at 91 + 26 = 117 and has 383 left, and its text size is 52.
  // With no icon both iconSize and left are 0, and the label is centred on the whole plate.
  const float iconSize = icon.empty() ? 0.0f : size.y * 0.7f;
  if (!icon.empty()) {
    RectTransform* iconRt = widgets::Box(*rt, {.name = "Icon",
                                               .anchor = {0, 0.5f},
                                               .pivot = {0, 0.5f},
                                               .position = {size.y * 0.15f, 0},
                                               .size = {iconSize, iconSize}});
    auto* img = iconRt->gameObject().AddComponent<engine::Image>();
    img->raycastTarget = false;
    SetIcon(img, icon);
  }
  const float left = iconSize > 0 ? iconSize + size.y * 0.2f : 0.0f;
  RectTransform* labelRt = widgets::Box(*rt, {.name = "Label",
                                              .anchor = {0, 0.5f},
                                              .pivot = {0, 0.5f},
                                              .position = {left, 0},
                                              .size = {size.x - left, size.y}});
  LocalizeLabel(*widgets::Label(*labelRt, HudText(size.y * 0.4f, engine::TextAnchor::MiddleCenter)), term);
  // Without a handler no button component is added, and the plate is a mere display.
  if (onClick) rt->gameObject().AddComponent<engine::Button>()->onClick.AddListener(std::move(onClick));
  return rt;
}

// The rewind view over the whole HUD: the frozen game view fading to greyscale, the way back
// to the race top left, the rewinds owned top right, the timeline along the bottom with the
// rewind (or buy-more) button and the messages above it. Hidden until the rewind opens it.
void BuildRewindView(HUDGame& game, engine::Transform& safe) {
  // The HUD can be built more than once in a run, while shaders are looked up by name for all of
  // it, so the shader is registered only when the name is not yet known.
  if (!engine::Shader::Find(kRewindBackgroundShader))
    engine::Shader::Register(
        {kRewindBackgroundShader,
         {{"_Color", engine::Color::white()}, {"_FrameTex", engine::RenderTextureRef()}, {"_Amount", 0.0f}},
         3000,
         "RewindBackground",
         {},
         {},
         true});
  // Both are references into the game's own objects. The widgets are stored in w as they are made,
  // for the view to drive, and the button handlers below keep a reference to the view, so the view
  // has to live as long as the buttons do.
  HUDGame::RewindWidgets& w = game.rewindWidgets;
  HUDRewind& view = game.rewindView();
  RectTransform* root = engine::AsRect(*engine::CreateUIObject("Rewind", &safe));
  root->Stretch();
  w.root = &root->gameObject();

  // The background under the rest of the HUD, so the top bar shows the scrubbed place, time and lap.
  RectTransform* bg = engine::AsRect(*engine::CreateUIObject("RewindBackground", &safe));
  bg->Stretch();
  // Siblings are drawn in order, so the first place puts the frozen picture under the whole HUD.
  // It hangs on the safe area and not on the view's root, as the root lies above the HUD. The
  // price is that switching the root on or off does not affect it: it has to be switched by
  // itself.
  bg->SetAsFirstSibling();
  w.background = bg->gameObject().AddComponent<engine::RawImage>();
  // The material is made for this one image, so its properties can be changed during a rewind
  // without any other image changing with them.
  w.background->material = std::make_shared<engine::Material>(kRewindBackgroundShader);
  // It covers the whole safe area, so taking the pointer would let it catch touches wherever no
  // other widget does.
  w.background->raycastTarget = false;

  w.closeButton =
      &TextButton(*root,
                  {.name = "BackToRace", .anchor = {0, 1}, .pivot = {0, 1}, .position = {40, -40}, .size = {500, 130}},
                  "HUD/Rewind/BackToRace", "mark_cross", [&view] { view.OnClickClose(); })
           ->gameObject();
  RectTransform* owned = widgets::Box(
      *root, {.name = "Rewinds", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-40, -40}, .size = {260, 130}});
  owned->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.75f};
  RectTransform* ownedIcon = widgets::Box(
      *owned, {.name = "Icon", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {20, 0}, .size = {90, 90}});
  auto* ownedImg = ownedIcon->gameObject().AddComponent<engine::Image>();
  ownedImg->raycastTarget = false;
  SetIcon(ownedImg, "rewind");
  w.rewindsText = widgets::Label(
      *widgets::Box(
          *owned, {.name = "Count", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {120, 0}, .size = {120, 110}}),
      HudText(64, engine::TextAnchor::MiddleCenter));

  // The timeline spans the touch surface's width; the surface is taller, for the finger.
  w.touchSurface = widgets::Box(
      *root,
      {.name = "TouchSurface", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 120}, .size = {1500, 220}});
  // The line, its fill and the touch surface are all 1500 wide and begin at the same left edge, so
  // a horizontal position on the surface is the same position on the line. Changing one width
  // means changing the others, and the handle's starting place with them.
  RectTransform* line =
      widgets::Box(*w.touchSurface, {.name = "Timeline", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {1500, 50}});
  auto* lineImg = line->gameObject().AddComponent<engine::Image>();
  lineImg->color = {0.05f, 0.08f, 0.16f, 0.75f};
  lineImg->raycastTarget = false;
  RectTransform* fill =
      widgets::Box(*line, {.name = "Fill", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {1500, 50}});
  w.fill = fill->gameObject().AddComponent<engine::Image>();
  // A filled image shows a share of its picture by its fill amount, so the rectangle keeps its
  // full 1500 width while the bar grows and shrinks.
  w.fill->type = engine::Image::Type::Filled;
  w.fill->color = {1.0f, 0.82f, 0.24f, 1.0f};
  w.fill->raycastTarget = false;
  // Anchored at the surface's left edge, the handle's x runs from 0 to 1500 along the timeline. It
  // starts at 1500, the right end.
  w.handle =
      widgets::Box(*w.touchSurface, {.name = "Handle", .anchor = {0, 0.5f}, .position = {1500, 0}, .size = {56, 120}});
  // The handle is a knob on the line; the surface, not the knob, takes the finger.
  auto* handleImg = w.handle->gameObject().AddComponent<engine::Image>();
  handleImg->sprite = widgets::FrameworkSprite("toggle_knob");
  handleImg->preserveAspect = true;
  handleImg->raycastTarget = false;

  // From the bottom up, the touch surface takes 120 to 340, this row 380 to 510 and the message
  // 540 to 640. The rewind button, the buy-more button and the sliding hint share the middle row
  // at the same position, so they are meant to be shown one at a time.
  w.rewindButton =
      &TextButton(
           *root,
           {.name = "RewindButton", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 380}, .size = {460, 130}},
           "HUD/Rewind/Rewind", "rewind", [&view] { view.OnClickRewind(); })
           ->gameObject();
  w.buyMoreButton =
      &TextButton(
           *root,
           {.name = "BuyMore", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 380}, .size = {460, 130}},
           "HUD/Rewind/BuyMore", "currency hard", [&view] { view.OnClickBuyMore(); })
           ->gameObject();
  RectTransform* hint = widgets::Box(
      *root,
      {.name = "SlideToRewind", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 380}, .size = {1400, 130}});
  LocalizeLabel(*widgets::Label(*hint, HudText(56, engine::TextAnchor::MiddleCenter)), "HUD/Rewind/SlideToRewind");
  w.slideToRewind = &hint->gameObject();
  w.invalidPositionText = widgets::Label(*widgets::Box(*root, {.name = "InvalidPosition",
                                                               .anchor = {0.5f, 0},
                                                               .pivot = {0.5f, 0},
                                                               .position = {0, 540},
                                                               .size = {1400, 100}}),
                                         HudText(52, engine::TextAnchor::MiddleCenter, {1.0f, 0.45f, 0.35f, 1.0f}));
  // Each of these starts off by itself, so activating the root shows only the close button, the
  // count and the timeline, and the rest wait for the view to choose among them. The background is
  // in the list because it is not under the root and would otherwise stay visible during the race.
  for (engine::GameObject* o :
       {w.rewindButton, w.buyMoreButton, w.slideToRewind, &w.invalidPositionText->gameObject(), &bg->gameObject()})
    o->SetActive(false);
  w.root->SetActive(false);
}

}  // namespace

const engine::SpriteAtlasRef& InterfaceIcons() { return Icons(); }

const std::vector<std::string>& SpeedBoostCommentKeys() {
  // Made on the first call and kept for the rest of the run, so the returned reference stays
  // valid. The entries are localization terms, not texts to show.
  static const std::vector<std::string> keys = {"HUD/SpeedBoost/1", "HUD/SpeedBoost/2", "HUD/SpeedBoost/3",
                                                "HUD/SpeedBoost/4", "HUD/SpeedBoost/5", "HUD/SpeedBoost/6",
                                                "HUD/SpeedBoost/7", "HUD/SpeedBoost/8"};
  return keys;
}

engine::Handle<engine::GameObject> BuildRoot() { return engine::GameObject::Create("HUD"); }

// Builds the racing HUD under the given root and fills the HUDGame's pointers as each widget is
// made. The order of the blocks matters: later siblings are drawn over earlier ones and are hit
// first. Parts that belong to one mode or one moment are built here too and left inactive or at
// alpha 0, so showing them later needs no building. The result is owned by the object tree, and
// the returned pointer is a plain one into it.
HUDGame* BuildGame(engine::Transform& root) {
  auto canvasObject = engine::CreateUIObject("HUDGame", &root);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 10;
  auto* game = canvasObject->AddComponent<HUDGame>();
  game->hudCanvas = canvas;

  // Widgets go under this fitted rectangle and not straight under the canvas, so an anchor of 0 or
  // 1 means the edge of the safe area and not the edge of the screen.
  RectTransform* safe = engine::AsRect(ui::AddSafeAreaFit(*canvasObject)->transform());
  game->safeArea = safe;
  engine::Transform& s = *safe;

  // The race buttons first, so the HUD's own buttons are hit above them.
  game->raceButtonHandler = RaceButtonHandler::Create(s, {1920, 1080});
  // With both anchors on the lower left corner the panel keeps the 1920 by 1080 size it was
  // created with. Anchors that were apart would stretch it with the safe area and move its buttons
  // away from their laid-out places.
  engine::AsRect(game->raceButtonHandler->transform())->SetAnchors({0, 0}, {0, 0});
  engine::AsRect(game->raceButtonHandler->transform())->SetAnchoredPosition({0, 0});
  DressPanel(*game->raceButtonHandler);
  auto* restartAnim = game->raceButtonHandler->restart->gameObject().AddComponent<engine::Animator>();
  {
    auto c = std::make_shared<engine::AnimatorController>();
    // The restart button rocks 12 degrees each way for as long as the bool is set. The rotation is
    // 0 both at the start and at 0.6 seconds, so the loop repeats without a jump. The bool, the
    // state and the clip all go by the name "angry".
    auto wiggle = Clip("angry", 0.6f, true,
                       {Curve("", AnimatedProperty::LocalRotationZ,
                              engine::AnimationCurve::Linear({{0, 0}, {0.15f, 12}, {0.45f, -12}, {0.6f, 0}}))});
    c->states = {{"Idle", nullptr, 1.0f}, {"angry", wiggle, 1.0f}};
    ToggleOnBool(*c, "angry", "Idle", "angry", "Idle");
    restartAnim->SetController(c);
  }
  game->animatorRestart = restartAnim;
  // The panel leaves the restart and rewind places to the pointer: they are plain buttons.
  game->restartButton = game->raceButtonHandler->restart->gameObject().AddComponent<engine::Button>();
  // This handler and the others like it keep the HUDGame as a plain pointer. That holds because
  // the buttons sit in the tree under the HUDGame's own object and go when it goes.
  game->restartButton->onClick.AddListener([game] { game->OnClickRestart(); });
  game->rewindButton = game->raceButtonHandler->rewind->gameObject().AddComponent<engine::Button>();
  game->rewindButton->onClick.AddListener([game] { game->OnClickRewind(); });

  // Top bars: lap, time and place; the duel's with both riders' names and its countdowns.
  RectTransform* top =
      widgets::Box(s, {.name = "TopBar", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {1200, 190}});
  // What the builder below hands back. The career and the duel use the same bar but keep its parts
  // in different fields, so the wiring is left to each of them. The two boxes are returned beside
  // the labels because the duel stores them as well.
  struct BarLabels {
    engine::Text *time, *lap, *place;
    RectTransform *timeBox, *lapBox;
    engine::Animator* lapCounter;
  };
  // Builds one top bar, with positions measured from the bar's middle. The time takes -300 to 300,
  // the lap -530 to -310 and the place 310 to 530, which leaves 10 between them. The lap is
  // aligned right and the place left, so both stay close to the time however short they are.
  auto bar = [&](const char* name) {
    RectTransform* b = widgets::Box(*top, {.name = name, .size = {1200, 190}});
    BarLabels l{};
    l.timeBox = widgets::Box(
        *b, {.name = "Time", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -20}, .size = {600, 120}});
    l.time = widgets::Label(*l.timeBox, HudText(96, engine::TextAnchor::MiddleCenter));
    l.lapBox = widgets::Box(
        *b, {.name = "Lap", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {-420, -34}, .size = {220, 96}});
    l.lap = widgets::Label(*widgets::Box(*l.lapBox, {.name = "Label", .size = {220, 96}}),
                           HudText(64, engine::TextAnchor::MiddleRight));
    // The animator is on the lap's box and the clip scales the child named "Label". The box's own
    // transform is therefore left free, and whoever moves it does not work against the pop.
    l.lapCounter = l.lapBox->gameObject().AddComponent<engine::Animator>();
    l.lapCounter->SetController(TriggerController("Trigger", Pop("Trigger", "Label", 0.4f, 1.3f)));
    l.place = widgets::Label(
        *widgets::Box(
            *b, {.name = "Place", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {420, -34}, .size = {220, 96}}),
        HudText(64, engine::TextAnchor::MiddleLeft));
    return std::pair{b, l};
  };
  // The name passed here becomes part of the path in the time warning's curves further down, as
  // "Career/Time" and "Versus/Time".
  auto [careerBar, career] = bar("Career");
  game->topBarCareer = &careerBar->gameObject();
  game->timeLabel = career.time;
  game->lapLabel = career.lap;
  game->positionLabel = career.place;
  game->lapCounterAnimatorCareer = career.lapCounter;
  // The opponent under the place: the picture with the team logo a badge on its corner, then
  // the name.
  {
    // The row starts at 310, the left edge of the place label, and at -134, just under that
    // label's lower edge of -130.
    RectTransform* row = widgets::Box(
        *careerBar,
        {.name = "Opponent", .anchor = {0.5f, 1}, .pivot = {0, 1}, .position = {310, -134}, .size = {290, 70}});
    // One group fades the picture, the badge and the name together, which is what the controller's
    // empty path acts on. Alpha starts at 0 to agree with the controller's Hidden state, so
    // nothing shows before the animator first runs.
    row->gameObject().AddComponent<engine::CanvasGroup>()->alpha = 0;
    RectTransform* pictureRt =
        widgets::Box(*row, {.name = "Picture", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .size = {70, 70}});
    auto* frame = pictureRt->gameObject().AddComponent<engine::Image>();
    frame->color = {0.05f, 0.08f, 0.16f, 0.6f};
    frame->raycastTarget = false;
    auto* picture = pictureRt->gameObject().AddComponent<ProfilePicture>();
    RectTransform* avatar = widgets::Box(*pictureRt, {.name = "Avatar", .size = {62, 62}});
    picture->avatarImage = avatar->gameObject().AddComponent<engine::RawImage>();
    picture->avatarImage->raycastTarget = false;
    // The avatar's image stays off at this point, so an image without a texture does not appear as
    // a blank square inside the frame.
    picture->avatarImage->SetEnabled(false);
    picture->UseDefaultAvatar();
    game->opponentPicture = picture;
    game->opponentTeamLogo =
        TeamBadge(*pictureRt, {.name = "TeamLogo", .anchor = {1, 0}, .position = {-4, 4}, .size = {36, 36}});
    game->opponentNameLabel = widgets::Label(
        *widgets::Box(
            *row, {.name = "Name", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {90, 0}, .size = {200, 56}}),
        HudText(38, engine::TextAnchor::MiddleLeft));
    auto* anim = row->gameObject().AddComponent<engine::Animator>();
    anim->SetController(FadeShowController(0.25f));
    game->animatorOpponent = anim;
    // The row is hidden in two ways, as inactive and as faded out. To show it, the object has to
    // be activated and the animator's "Show" has to be set.
    row->gameObject().SetActive(false);
    game->opponentRoot = &row->gameObject();
  }
  auto [versusBar, duel] = bar("Versus");
  game->topBarVersus = &versusBar->gameObject();
  {
    // The duel reuses the bar's parts through its own set of fields and adds both names and your
    // team logo, which the career bar does not have.
    HUDGame::Versus& v = game->versus;
    v.currentTimeTransform = duel.timeBox;
    v.currentTimeLabel = duel.time;
    v.lapTransform = duel.lapBox;
    v.lapLabel = duel.lap;
    v.positionLabel = duel.place;
    game->lapCounterAnimatorVersus = duel.lapCounter;
    // The names under the lap (yours, after your team logo) and the place (the opponent's).
    v.yourTeamLogo = TeamBadge(
        *versusBar,
        {.name = "TeamLogo", .anchor = {0.5f, 1}, .pivot = {0, 1}, .position = {-600, -134}, .size = {50, 50}});
    // The lower row mirrors itself around the time: your logo takes -600 to -550 and your name
    // -544 to -240, aligned right, and the opponent's name runs from 240 to 600, aligned left.
    v.yourNameLabel = widgets::Label(
        *widgets::Box(
            *versusBar,
            {.name = "YourName", .anchor = {0.5f, 1}, .pivot = {0, 1}, .position = {-544, -134}, .size = {304, 50}}),
        HudText(40, engine::TextAnchor::MiddleRight));
    v.opponentNameLabel = widgets::Label(*widgets::Box(*versusBar, {.name = "OpponentName",
                                                                    .anchor = {0.5f, 1},
                                                                    .pivot = {0.5f, 1},
                                                                    .position = {420, -134},
                                                                    .size = {360, 50}}),
                                         HudText(40, engine::TextAnchor::MiddleLeft));
  }
  // Both bars lie at the same place, so one of them has to be off. The career bar is the one left
  // on.
  game->topBarVersus->SetActive(false);
  {
    // The animator sits on the parent of both bars and its one clip holds the scale curves for
    // both times. The warning then works for whichever bar is shown, and the code that raises it
    // does not need to know which that is.
    auto* anim = top->gameObject().AddComponent<engine::Animator>();
    auto c = std::make_shared<engine::AnimatorController>();
    std::vector<engine::CurveBinding> curves = Pop("ShowWarning", "Career/Time", 0.5f, 1.15f)->curves;
    const engine::AnimationClipRef duelPop = Pop("ShowWarning", "Versus/Time", 0.5f, 1.15f);
    curves.insert(curves.end(), duelPop->curves.begin(), duelPop->curves.end());
    c->states = {{"HideWarning", nullptr, 1.0f},
                 {"ShowWarning", Clip("ShowWarning", 0.5f, false, std::move(curves)), 1.0f}};
    c->parameters = {{"ShowWarning", engine::AnimatorParameterType::Bool, 0}};
    anim->SetController(c);
    game->topBarAnimator = anim;
  }
  // Called only after both bars have their labels, so that the HUD starts with a time, a lap and a
  // place before the race sends its first values.
  game->SetTime(0);
  game->SetLap(1, 1);
  game->SetPosition(1, 1);

  // The duel's countdowns under the time: the challenge's time left until the race-end
  // countdown (or overtime) takes its place.
  {
    HUDGame::Versus& v = game->versus;
    RectTransform* bar =
        widgets::Box(*versusBar, {.name = "Countdowns", .anchor = {0.5f, 0}, .pivot = {0.5f, 1}, .size = {700, 80}});
    // The challenge's time and the race-end time fill the same 700 by 80 box under the duel's
    // time, each under a root of its own, so that one can replace the other by switching the
    // roots. The race-end root starts off, and so does this outer one that holds both.
    v.root = &bar->gameObject();
    RectTransform* challenge = widgets::Box(*bar, {.name = "ChallengeTime", .size = {700, 80}});
    v.challengeTimeRoot = &challenge->gameObject();
    // The icon's right edge is at -70 and the time's left edge at -60, so the pair reads as one
    // group near the middle. Both boxes are pinned at the edges that face each other, which keeps
    // the gap at 10 whatever the digits are.
    RectTransform* timer =
        widgets::Box(*challenge, {.name = "Icon", .pivot = {1, 0.5f}, .position = {-70, 0}, .size = {64, 64}});
    auto* timerImg = timer->gameObject().AddComponent<engine::Image>();
    timerImg->raycastTarget = false;
    SetIcon(timerImg, "timer");
    v.challengeTime = widgets::Label(
        *widgets::Box(*challenge, {.name = "Time", .pivot = {0, 0.5f}, .position = {-60, 0}, .size = {260, 80}}),
        HudText(60, engine::TextAnchor::MiddleLeft));
    RectTransform* end = widgets::Box(*bar, {.name = "RaceEndTime", .size = {700, 80}});
    v.raceEndTimeRoot = &end->gameObject();
    // The header ends at 40 and is aligned right, and the time starts at 60 and is aligned left. A
    // longer translation therefore grows to the left and does not run into the digits.
    RectTransform* endsIn =
        widgets::Box(*end, {.name = "RaceEndsIn", .pivot = {1, 0.5f}, .position = {40, 0}, .size = {420, 80}});
    v.raceEndsInHeader = &endsIn->gameObject();
    const std::pair<const char*, const char*> headers[] = {{"Challenge", "HUD/Versus/RaceEndsIn"},
                                                           {"Teams", "HUD/Versus/TeamRaceEndsIn"}};
    // Both headers are made in the same box, and the object's name decides which field it is
    // stored in. The teams one is switched off right after the loop, so the challenge header is
    // what shows unless that is changed.
    for (auto [name, term] : headers) {
      RectTransform* h = widgets::Box(*endsIn, {.name = name, .size = {420, 80}});
      widgets::Label(*h, HudText(40, engine::TextAnchor::MiddleRight))
          ->SetText(LocalizationManager::GetTranslation(term));
      (std::string_view(name) == "Teams" ? v.raceEndsInHeaderTeams : v.raceEndsInHeaderChallenge) = &h->gameObject();
    }
    v.raceEndsInHeaderTeams->SetActive(false);
    RectTransform* overtime = widgets::Box(*end, {.name = "Overtime", .size = {700, 80}});
    widgets::Label(*overtime, HudText(52, engine::TextAnchor::MiddleCenter, {1.0f, 0.82f, 0.24f, 1.0f}))
        ->SetText(LocalizationManager::GetTranslation("HUD/Versus/Overtime"));
    v.raceEndOvertimeHeader = &overtime->gameObject();
    v.raceendTime = widgets::Label(
        *widgets::Box(*end, {.name = "Time", .pivot = {0, 0.5f}, .position = {60, 0}, .size = {240, 80}}),
        HudText(60, engine::TextAnchor::MiddleLeft));
    v.raceEndTimeRoot->SetActive(false);
    // Best times at the bar's right, the better one on top; the rows glide between slots.
    RectTransform* best = widgets::Box(
        *bar, {.name = "BestTimes", .anchor = {1, 1}, .pivot = {0, 1}, .position = {20, 0}, .size = {300, 100}});
    // These two boxes hold no graphics: they only mark the upper place at 0 and the lower one at
    // -50. The rows made below are their siblings and not their children, so a row can be moved
    // from one mark to the other. Your row begins on the upper mark and the opponent's on the
    // lower.
    v.firstPlaceParent =
        widgets::Box(*best, {.name = "FirstPlace", .anchor = {0, 1}, .pivot = {0, 1}, .size = {300, 50}});
    v.secondPlaceParent = widgets::Box(
        *best, {.name = "SecondPlace", .anchor = {0, 1}, .pivot = {0, 1}, .position = {0, -50}, .size = {300, 50}});
    for (bool yours : {true, false}) {
      RectTransform* row = widgets::Box(*best, {.name = yours ? "YourBestTime" : "OpponentBestTime",
                                                .anchor = {0, 1},
                                                .pivot = {0, 1},
                                                .position = yours ? Vector2{0, 0} : Vector2{0, -50},
                                                .size = {300, 50}});
      engine::Text* t = widgets::Label(*row, HudText(40, engine::TextAnchor::MiddleLeft));
      (yours ? v.yourBestTimeObject : v.opponentBestTimeObject) = row;
      (yours ? v.yourBestTimelabel : v.opponentBestTimeLabel) = t;
    }
    v.root->SetActive(false);
  }

  // Pause top left, its icon by the mode's pause action.
  RectTransform* pause = widgets::Box(
      s, {.name = "PauseButton", .anchor = {0, 1}, .pivot = {0, 1}, .position = {40, -40}, .size = {130, 130}});
  auto* pauseBg = pause->gameObject().AddComponent<engine::Image>();
  pauseBg->color = {0.05f, 0.08f, 0.16f, 0.45f};
  game->pauseButton = pause->gameObject().AddComponent<engine::Button>();
  game->pauseButton->onClick.AddListener([game] { game->OnClickPause(); });
  // Both icons lie in the same place on one plate, and neither takes the pointer, so the click
  // lands on the button whichever of them is shown.
  for (auto [name, icon] : {std::pair{"PauseIcon", "pause"}, std::pair{"ExitIcon", "exit"}}) {
    RectTransform* rt = widgets::Box(*pause, {.name = name, .size = {100, 100}});
    auto* img = rt->gameObject().AddComponent<engine::Image>();
    img->raycastTarget = false;
    SetIcon(img, icon);
    (std::string_view(name) == "PauseIcon" ? game->pauseButtonPauseIcon : game->pauseButtonExitIcon) =
        &rt->gameObject();
  }

  // The upgrade-or-unlock offer on the right under the restart and rewind buttons; OnLoadLevel
  // sets it up.
  {
    RectTransform* offer = widgets::Box(s, {.name = "UpgradeUnlockBikeButtonHost",
                                            .anchor = {1, 1},
                                            .pivot = {1, 1},
                                            .position = {-40, -360},
                                            .size = {320, 110}});
    game->upgradeUnlockBikeButton = UpgradeUnlockBikeButton::Build(*offer);
  }

  // The skill school's teacher button beside pause; the mode shows it.
  {
    RectTransform* teacher = widgets::Box(s, {.name = "DrillyardTeacherButton",
                                              .anchor = {0, 1},
                                              .pivot = {0, 1},
                                              .position = {190, -40},
                                              .size = {130, 130}});
    teacher->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.45f};
    // A bare question mark, which needs no translation.
    widgets::Label(*widgets::Box(*teacher, {.name = "Label", .size = {120, 110}}),
                   HudText(60, engine::TextAnchor::MiddleCenter))
        ->SetText("?");
    auto* button = teacher->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener([game] { game->OnClickDrillyardTeacher(); });
    game->drillyardTeacherButton = &teacher->gameObject();
    teacher->gameObject().SetActive(false);
  }
  // The skill school's sign over the track markings, top middle, and the wheelie practice's
  // infinite-wheelie indicator.
  {
    RectTransform* sign = widgets::Box(s, {.name = "DrillyardHUDMarker",
                                           .anchor = {0.5f, 1},
                                           .pivot = {0.5f, 1},
                                           .position = {0, -160},
                                           .size = {220, 260}});
    auto* marker = sign->gameObject().AddComponent<DrillyardHUDMarker>();
    marker->animator = sign->gameObject().AddComponent<engine::Animator>();
    // The marker and its animator are on the sign, and everything visible is under this child.
    // Switching the content off hides the sign while the marker's own object stays active.
    RectTransform* content = widgets::Box(*sign, {.name = "Content", .size = {220, 260}});
    marker->content = &content->gameObject();
    RectTransform* picture =
        widgets::Box(*content, {.name = "Image", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {200, 200}});
    marker->image = picture->gameObject().AddComponent<engine::Image>();
    marker->image->raycastTarget = false;
    marker->image->preserveAspect = true;
    marker->spriteLookup = [](const std::string& key) { return DrillyardHUDMarker::PictureSprite(key); };
    marker->text = widgets::Label(
        *widgets::Box(*content, {.name = "Text", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .size = {220, 60}}),
        HudText(36, engine::TextAnchor::MiddleCenter));
    content->gameObject().SetActive(false);
    game->drillyardMarker = marker;
    // Lean back is the left button, lean forward the right one.
    marker->onLeanHighlight = [game](bool back, bool forward) {
      // The panel is read from the game at each call and not captured when the HUD is built, so a
      // panel that is replaced or gone later is handled.
      RaceButtonHandler* panel = game->raceButtonHandler;
      if (!panel) return;
      // Both buttons are set on every call, so no earlier highlight has to be remembered. With
      // back true and forward false the left button takes its pressed colour and the right one its
      // normal colour; with both false each returns to normal.
      for (auto [button, lit] : {std::pair{panel->leanLeft, back}, std::pair{panel->leanRight, forward}})
        if (button && button->graphic) button->graphic->color = lit ? button->colorPressed : button->colorNormal;
    };
    RectTransform* back = widgets::Box(
        s,
        {.name = "DrillyardBackButton", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-40, -200}, .size = {200, 80}});
    // In spite of its name this is an indicator and not a button: it gets a plate and an infinity
    // sign, but no button component and no handler.
    back->gameObject().AddComponent<engine::Image>()->color = {0.05f, 0.08f, 0.16f, 0.45f};
    widgets::Label(*back, HudText(44, engine::TextAnchor::MiddleCenter))->SetText("\u221E");
    game->drillyardBackButton = &back->gameObject();
    back->gameObject().SetActive(false);
  }

  // Sign in, beside pause; shown by the mode and the signed-in state.
  game->loginButton =
      TextButtonBesidePause(s, "Login", 260, LocalizationManager::GetTranslation("Popup/LoginPopup/Title"));
  game->loginButton->onClick.AddListener([game] { game->OnClickLogin(); });
  // The duel opponent's chat in the same place, where the career's sign-in would be; InitChat shows it.
  game->chatButton =
      TextButtonBesidePause(s, "ChatButton", 200, LocalizationManager::GetTranslation("Teams/Teams_teamMenu_chat"));
  game->chatButton->onClick.AddListener([game] { game->OnClickOpenChat(); });

  // Track-challenge toasts under the pause button, sliding in from the left edge.
  for (int i = 0; i < kTrackChallengeToasts; ++i) {
    // The first toast starts 30 under the pause button's lower edge at -170. Each is 124 high and
    // the step is 134, so the three begin at -200, -334 and -468 with 10 between them. A taller
    // toast needs a larger step.
    RectTransform* root = widgets::Box(s, {.name = "TrackChallengeToast",
                                           .anchor = {0, 1},
                                           .pivot = {0, 1},
                                           .position = {40, -200 - 134.0f * static_cast<float>(i)},
                                           .size = {600, 124}});
    auto* group = root->gameObject().AddComponent<engine::CanvasGroup>();
    group->alpha = 0;
    auto* bg = root->gameObject().AddComponent<engine::Image>();
    bg->color = {0.05f, 0.08f, 0.16f, 0.6f};
    bg->raycastTarget = false;
    auto* toast = root->gameObject().AddComponent<HUDTrackChallengeToast>();
    // The glow is 12 larger than the plate each way, which shows as a rim of 6 around it. It
    // starts off and is switched through the toast's glowBackground.
    RectTransform* glow = widgets::Box(*root, {.name = "Glow", .size = {612, 136}});
    auto* glowImg = glow->gameObject().AddComponent<engine::Image>();
    glowImg->color = {0.3f, 1.0f, 0.4f, 0.35f};
    glowImg->raycastTarget = false;
    glow->gameObject().SetActive(false);
    toast->glowBackground = &glow->gameObject();
    // A long challenge ("Lean back for 0.5 seconds in total") takes two lines above the bar.
    toast->titleLabel = widgets::Label(
        *widgets::Box(*root,
                      {.name = "Title", .anchor = {0, 1}, .pivot = {0, 1}, .position = {100, -4}, .size = {480, 72}}),
        HudText(28, engine::TextAnchor::MiddleLeft));
    toast->titleLabel->wrap = true;
    RectTransform* bar = widgets::Box(
        *root, {.name = "ProgressBar", .anchor = {0, 0}, .pivot = {0, 0}, .position = {100, 16}, .size = {360, 22}});
    toast->progressBar = &bar->gameObject();
    // Two tracks lie on the same place in the bar. The stored one is made first and the current
    // one after it, so the current fill is drawn on top and covers the stored one as far as it
    // reaches; what is left of the stored fill stays visible beyond it.
    const std::pair<const char*, engine::Color> fills[] = {{"Stored", {0.35f, 0.45f, 0.6f, 1}},
                                                           {"Current", {1.0f, 0.82f, 0.24f, 1}}};
    for (auto [name, colour] : fills) {
      RectTransform* track = widgets::Box(*bar, {.name = name, .anchor = {0, 0}, .pivot = {0, 0}, .size = {360, 22}});
      // The fill starts with no width, as the slider sets how far it reaches. Its pivot is at half
      // height, so it sits at 11, the middle of the 22 high track.
      RectTransform* fill = widgets::Box(
          *track, {.name = "Fill", .anchor = {0, 0}, .pivot = {0, 0.5f}, .position = {0, 11}, .size = {0, 22}});
      auto* img = fill->gameObject().AddComponent<engine::Image>();
      img->color = colour;
      img->raycastTarget = false;
      auto* slider = track->gameObject().AddComponent<engine::Slider>();
      slider->fillRect = fill;
      // The sliders only display progress, so they must not react when a finger passes over them
      // during the race.
      slider->SetInteractable(false);
      (std::string_view(name) == "Stored" ? toast->storedSlider : toast->currentSlider) = slider;
    }
    RectTransform* label = widgets::Box(
        *root, {.name = "Progress", .anchor = {1, 0}, .pivot = {1, 0}, .position = {-12, 6}, .size = {140, 44}});
    toast->progressLabelNode = &label->gameObject();
    toast->progressText = widgets::Label(*label, HudText(30, engine::TextAnchor::MiddleRight));
    const char* statusIcons[] = {"timer", "mark_check", "mark_cross"};
    // The place in statusIcons is the meaning of the node: 0 is the timer, 1 the check mark and 2
    // the cross. The loop runs over the toast's nodes, so there has to be an icon for each of
    // them. The timer alone starts active.
    for (size_t k = 0; k < toast->statusNodes.size(); ++k) {
      RectTransform* icon = widgets::Box(
          *root, {.name = "Status", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {14, 0}, .size = {76, 76}});
      auto* img = icon->gameObject().AddComponent<engine::Image>();
      img->raycastTarget = false;
      SetIcon(img, statusIcons[k]);
      icon->gameObject().SetActive(k == 0);
      toast->statusNodes[k] = &icon->gameObject();
    }
    // These point at entries of statusNodes and are not further objects, so switching one through
    // either name switches the same icon.
    toast->checkmarkNode = toast->statusNodes[1];
    toast->failedNode = toast->statusNodes[2];
    // Hung on the toast's right edge and growing outwards, so this large text stands 12 beside the
    // plate and not on it.
    RectTransform* bigger = widgets::Box(
        *root,
        {.name = "BiggerProgress", .anchor = {1, 0.5f}, .pivot = {0, 0.5f}, .position = {12, 0}, .size = {200, 90}});
    toast->biggerProgressTextLabel = widgets::Label(*bigger, HudText(64, engine::TextAnchor::MiddleLeft));
    bigger->gameObject().SetActive(false);
    toast->biggerProgressTextParent = &bigger->gameObject();
    auto* anim = root->gameObject().AddComponent<engine::Animator>();
    {
      auto c = std::make_shared<engine::AnimatorController>();
      // The toast slides from -600, where its 600 width lies wholly left of the safe area's edge,
      // to 40, the x it was laid out with. Only x is animated, so the same clip serves every toast
      // and each keeps its own height. A change of the toast's width or margin has to be made in
      // these keys too.
      auto show = Clip(
          "Show", 0.25f, false,
          {Curve("", AnimatedProperty::Alpha, engine::AnimationCurve::Linear({{0, 0}, {0.25f, 1}})),
           Curve("", AnimatedProperty::AnchoredPositionX, engine::AnimationCurve::Linear({{0, -600}, {0.25f, 40}}))});
      auto hide = Clip(
          "Hide", 0.25f, false,
          {Curve("", AnimatedProperty::Alpha, engine::AnimationCurve::Linear({{0, 1}, {0.25f, 0}})),
           Curve("", AnimatedProperty::AnchoredPositionX, engine::AnimationCurve::Linear({{0, 40}, {0.25f, -600}}))});
      c->states = {{"Hide", hide, 1.0f}, {"Show", show, 1.0f}};
      ToggleOnBool(*c, "Show", "Hide", "Show", "Hide");
      anim->SetController(c);
    }
    toast->animator = anim;
    // Inactive as well as at alpha 0, so showing a toast takes both an activation and the
    // animator's "Show".
    root->gameObject().SetActive(false);
    // The list runs in the order of the places on screen, with the top toast first.
    game->trackChallengeToasts.push_back(toast);
  }

  // Nitro bar, bottom centre between the lean and the pedal buttons.
  {
    RectTransform* bar = widgets::Box(
        s, {.name = "NitroBar", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 36}, .size = {600, 40}});
    auto* bg = bar->gameObject().AddComponent<engine::Image>();
    bg->color = {0.05f, 0.08f, 0.16f, 0.55f};
    bg->raycastTarget = false;
    auto* nitro = bar->gameObject().AddComponent<NitroBar>();
    // The fill is 588 by 30 in a 600 by 40 plate, which leaves a rim of 6 at the ends and 5 above
    // and below.
    RectTransform* fillRt = widgets::Box(*bar, {.name = "Fill", .size = {588, 30}});
    nitro->fill = fillRt->gameObject().AddComponent<engine::Image>();
    nitro->fill->type = engine::Image::Type::Filled;
    nitro->fill->fillAmount = 0;
    nitro->fill->color = {0.2f, 0.85f, 1.0f, 1.0f};
    nitro->fill->raycastTarget = false;
    // The two marks are at the ends of the fill: half of 588 is 294 on either side of the middle.
    // The burn icon starts on the lower one, in agreement with the fill amount of 0. If the fill's
    // width changes, both marks and the burn icon's starting place have to follow.
    nitro->minPos = widgets::Box(*bar, {.name = "Min", .position = {-294, 0}, .size = {1, 1}});
    nitro->maxPos = widgets::Box(*bar, {.name = "Max", .position = {294, 0}, .size = {1, 1}});
    RectTransform* burn = widgets::Box(*bar, {.name = "Burn", .position = {-294, 0}, .size = {56, 56}});
    auto* burnImg = burn->gameObject().AddComponent<engine::Image>();
    burnImg->raycastTarget = false;
    SetIcon(burnImg, "nitro");
    burn->gameObject().SetActive(false);
    nitro->burnEffect = &burn->gameObject();
    RectTransform* icon = widgets::Box(
        *bar, {.name = "Icon", .anchor = {0, 0.5f}, .pivot = {1, 0.5f}, .position = {-8, 0}, .size = {60, 60}});
    SetIcon(icon->gameObject().AddComponent<engine::Image>(), "nitro");
    // The icon hangs outside the bar's left end and this number outside its right end, so neither
    // covers the fill.
    nitro->nitroText = widgets::Label(
        *widgets::Box(
            *bar, {.name = "Percent", .anchor = {1, 0.5f}, .pivot = {0, 0.5f}, .position = {10, 0}, .size = {120, 50}}),
        HudText(40, engine::TextAnchor::MiddleLeft));
    nitro->nitroText->SetText("0");
    game->nitroBar = nitro;
  }

  // Rival arrows at the side edges, "123m" under each.
  {
    // The component is on the safe area's object and not on an arrow, so it stays active while
    // both arrows are switched off.
    auto* arrows = safe->gameObject().AddComponent<HUDGameOpponentArrows>();
    arrows->safeArea = safe;
    // Builds both sides from one description, mirrored by the anchor and the sign of the offset:
    // each arrow is placed 80 inside its own edge, so the pair stays at the edges on a wider
    // screen. The distance label is a child of its arrow and is hidden with it.
    for (bool left : {true, false}) {
      RectTransform* a = widgets::Box(s, {.name = left ? "ArrowLeft" : "ArrowRight",
                                          .anchor = {left ? 0.0f : 1.0f, 0.5f},
                                          .position = {left ? 80.0f : -80.0f, 0},
                                          .size = {110, 110}});
      auto* img = a->gameObject().AddComponent<engine::Image>();
      img->raycastTarget = false;
      SetIcon(img, left ? "arrow_left" : "arrow_right");
      engine::Text* t = widgets::Label(
          *widgets::Box(
              *a,
              {.name = "Distance", .anchor = {0.5f, 0}, .pivot = {0.5f, 1}, .position = {0, -4}, .size = {200, 56}}),
          HudText(44, engine::TextAnchor::UpperCenter));
      a->gameObject().SetActive(false);
      (left ? arrows->distanceLeadLeftArrow : arrows->distanceLeadRightArrow) = a;
      (left ? arrows->distanceLeadLeftArrowLabel : arrows->distanceLeadRightArrowLabel) = t;
    }
    game->opponentArrows = arrows;
  }

  // Gravity indicator, top right beside the restart button: a needle over a dial.
  {
    RectTransform* dial = widgets::Box(
        s, {.name = "Gravity", .anchor = {1, 1}, .pivot = {1, 1}, .position = {-220, -40}, .size = {120, 120}});
    auto* bg = dial->gameObject().AddComponent<engine::Image>();
    SetIcon(bg, "stick_base");
    bg->raycastTarget = false;
    // The needle is a solid bar by design, like a gauge's fill.
    RectTransform* needle = widgets::Box(*dial, {.name = "Needle", .pivot = {0.5f, 0}, .size = {10, 54}});
    auto* needleImg = needle->gameObject().AddComponent<engine::Image>();
    needleImg->color = {1.0f, 0.82f, 0.24f, 1.0f};
    needleImg->raycastTarget = false;
    needle->gameObject().AddComponent<engine::PlainColour>();
    auto* anim = dial->gameObject().AddComponent<engine::Animator>();
    auto c = std::make_shared<engine::AnimatorController>();
    // The clip is a scale and not a movement: its time stands for a position on the dial. At 0 the
    // needle is at 90 degrees, at 0.5 upright and at 1 at -90. The state's speed is 0, and so is
    // the animator's, because time passing would otherwise turn the needle by itself.
    c->states = {
        {"HudGravity",
         Clip("HudGravity", 1, false,
              {Curve("Needle", AnimatedProperty::LocalRotationZ, engine::AnimationCurve::Linear({{0, 90}, {1, -90}}))}),
         0.0f}};
    anim->SetController(c);
    auto* gravity = dial->gameObject().AddComponent<GravityDisplay>();
    gravity->gravityAnimator = anim;
    anim->speed = 0;
    dial->gameObject().SetActive(false);
    game->gravityDisplay = gravity;
  }

  // The developer races' result panel, hidden until a finish.
  {
    RectTransform* panel =
        widgets::Box(s, {.name = "TemporaryResult", .position = {0, 60}, .size = {900, 300}, .active = false});
    widgets::Panel(*panel, {.color = {0.05f, 0.07f, 0.12f, 0.85f}, .plain = true});
    // The labels are kept in the game's struct so that a finish only has to fill them in and
    // activate the root. The two remarks start off separately from the panel. They take -390 to
    // -10 and 10 to 390, so both can be shown together.
    HUDGame::TemporaryResult& r = game->temporaryResult;
    r.root = &panel->gameObject();
    r.placeLabel = widgets::Label(*widgets::Box(*panel, {.name = "Place", .position = {0, 80}, .size = {860, 110}}),
                                  HudText(90, engine::TextAnchor::MiddleCenter));
    r.resultLabel = widgets::Label(*widgets::Box(*panel, {.name = "Result", .position = {0, -20}, .size = {860, 80}}),
                                   HudText(54, engine::TextAnchor::MiddleCenter));
    RectTransform* completed =
        widgets::Box(*panel, {.name = "Completed", .position = {-200, -110}, .size = {380, 60}, .active = false});
    widgets::Label(*completed, HudText(36, engine::TextAnchor::MiddleCenter, {0.3f, 1, 0.4f, 1}))->SetText("Completed");
    r.completed = &completed->gameObject();
    RectTransform* first =
        widgets::Box(*panel, {.name = "FirstTime", .position = {200, -110}, .size = {380, 60}, .active = false});
    widgets::Label(*first, HudText(36, engine::TextAnchor::MiddleCenter))->SetText("First time");
    r.firstTime = &first->gameObject();
  }

  // Mid-screen flash text.
  {
    RectTransform* mid = widgets::Box(s, {.name = "MidScreen", .position = {0, 140}, .size = {1400, 200}});
    // The text's object stays active all the time and is hidden by alpha alone, which lets a
    // trigger show it without any activation.
    mid->gameObject().AddComponent<engine::CanvasGroup>()->alpha = 0;
    game->midScreenText = widgets::Label(*mid, HudText(120, engine::TextAnchor::MiddleCenter));
    auto* anim = mid->gameObject().AddComponent<engine::Animator>();
    // Each flash lasts one second. The idle state holds alpha at 0, so the text remains invisible
    // between flashes, and a second trigger during a flash starts the fade again for the new text.
    anim->SetController(TriggerController("ShowFlashText", Fade("ShowFlashText", "", 1.0f), Hidden("")));
    game->animatorShowMidScreenText = anim;
  }

  // The commentator's comment, placed over the rider.
  {
    // The base is anchored at the lower left corner, so its position is counted from there; 960,
    // 540 is the middle of the 1920 by 1080 reference and only a starting place. It is handed over
    // as animationBasePosition.
    RectTransform* base =
        widgets::Box(s, {.name = "Commentator", .anchor = {0, 0}, .position = {960, 540}, .size = {10, 10}});
    RectTransform* labelRt =
        widgets::Box(*base, {.name = "Label", .pivot = {0.5f, 0}, .position = {0, 80}, .size = {800, 90}});
    labelRt->gameObject().AddComponent<engine::CanvasGroup>()->alpha = 0;
    auto* commentator = base->gameObject().AddComponent<HUDGameCommentatorText>();
    commentator->animationBasePosition = base;
    commentator->safeArea = safe;
    commentator->label =
        widgets::Label(*labelRt, HudText(60, engine::TextAnchor::MiddleCenter, {1.0f, 0.86f, 0.25f, 1.0f}));
    commentator->speedBoostCommentLocalizationKeys = SpeedBoostCommentKeys();
    auto* anim = base->gameObject().AddComponent<engine::Animator>();
    // Every curve acts on the label under the base. The text is fully visible from 0.1 to 1.1
    // seconds and rises from 60 to 140 over the whole 1.4, all relative to the base, so the base
    // can be placed anywhere while the clip plays.
    auto clip = Clip(
        "go", 1.4f, false,
        {Curve("Label", AnimatedProperty::Alpha,
               engine::AnimationCurve::Linear({{0, 0}, {0.1f, 1}, {1.1f, 1}, {1.4f, 0}})),
         Curve("Label", AnimatedProperty::AnchoredPositionY, engine::AnimationCurve::Linear({{0, 60}, {1.4f, 140}}))});
    anim->SetController(TriggerController("go", clip, Hidden("Label")));
    commentator->animator = anim;
    game->commentatorText = commentator;
  }

  // Onboarding arrows over the pedals and lean buttons, hidden until a tutorial asks.
  {
    RectTransform* onboarding = widgets::Box(s, {.name = "OnboardingArrows", .size = {10, 10}});
    onboarding->gameObject().SetActive(false);
    game->onboardingArrows = &onboarding->gameObject();
  }
  // Built last so that its root is over all other widgets in the safe area, the pause and race
  // buttons included. It then gets the finger before they do while it is open.
  BuildRewindView(*game, s);
  return game;
}

// Builds the HUD for watching a race: the top bar, an optional tournament clock, the two corner
// buttons, and the progress bar, avatar picker and camera buttons. As in BuildGame, the widgets
// are stored in the component as they are made, and the returned pointer belongs to the object
// tree. The top bar has the racing HUD's measures but no lap animation.
HUDSpectator* BuildSpectator(engine::Transform& root) {
  auto canvasObject = engine::CreateUIObject("HUDSpectator", &root);
  canvasObject->AddComponent<engine::Canvas>()->sortingOrder = 10;
  auto* spectator = canvasObject->AddComponent<HUDSpectator>();
  RectTransform* safe = engine::AsRect(ui::AddSafeAreaFit(*canvasObject)->transform());
  RectTransform* top =
      widgets::Box(*safe, {.name = "TopBar", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .size = {1200, 190}});
  spectator->timeLabel = widgets::Label(
      *widgets::Box(
          *top, {.name = "Time", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -20}, .size = {600, 120}}),
      HudText(96, engine::TextAnchor::MiddleCenter));
  spectator->lapLabel = widgets::Label(
      *widgets::Box(
          *top, {.name = "Lap", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {-420, -34}, .size = {220, 96}}),
      HudText(64, engine::TextAnchor::MiddleRight));
  spectator->positionLabel = widgets::Label(
      *widgets::Box(
          *top, {.name = "Place", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {420, -34}, .size = {220, 96}}),
      HudText(64, engine::TextAnchor::MiddleLeft));
  {
    RectTransform* panel = widgets::Box(
        *safe,
        {.name = "Tournament", .anchor = {0.5f, 1}, .pivot = {0.5f, 1}, .position = {0, -200}, .size = {900, 80}});
    // The root is kept so the line can be switched as a whole. It starts off and sits 10 under the
    // top bar, whose height is 190.
    spectator->tournament.root = &panel->gameObject();
    spectator->tournament.networkTime =
        widgets::Label(*widgets::Box(*panel, {.name = "NetworkTime", .size = {900, 80}}),
                       HudText(56, engine::TextAnchor::MiddleCenter));
    panel->gameObject().SetActive(false);
  }

  // Pause top left and restart top right, as in the race; each holds its control while pressed.
  const std::pair<const char*, Vector2> corner[] = {{"pause", {0, 1}}, {"restart", {1, 1}}};
  // The anchor is also the pivot, so each button hangs by its own corner, and the sign of the
  // margin follows from it: pause is at 40 from the left and restart at -40 from the right. The
  // icon's name also names the object.
  for (auto [icon, anchor] : corner) {
    RectTransform* b = IconButton(*safe,
                                  {.name = icon,
                                   .anchor = anchor,
                                   .pivot = anchor,
                                   .position = {anchor.x > 0 ? -40.0f : 40.0f, -40},
                                   .size = {130, 130}},
                                  icon);
    auto* press = b->gameObject().AddComponent<HUDPointerButton>();
    // Worked out once and copied into the handler, so the handler does not depend on the loop's
    // variables after the loop has moved on.
    const bool pause = std::string_view(icon) == "pause";
    press->onPress = [spectator, pause](bool down) {
      if (pause)
        spectator->OnPointerPause(down);
      else
        spectator->OnPointerRestart(down);
    };
    (pause ? spectator->pauseButton : spectator->restartButton) = press;
  }

  // Progress over the longest run, bottom centre; shown with the picker after a scrub.
  auto showController = [](const std::string& path) {
    // Hide holds alpha at 0, and Show has no curves at all, so it merely stops holding it down.
    // There is no fade in either direction. The object that the path leads to needs a canvas group
    // for its children to be hidden with it.
    auto c = std::make_shared<engine::AnimatorController>();
    c->states = {{"Hide", Hidden(path), 1.0f}, {"Show", Clip("Show", 1, true, {}), 1.0f}};
    ToggleOnBool(*c, "Show", "Hide", "Show", "Hide");
    return c;
  };
  {
    RectTransform* bar = widgets::Box(
        *safe, {.name = "Progress", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 60}, .size = {1200, 24}});
    // Lets the one alpha curve act on the plate and the fill together.
    bar->gameObject().AddComponent<engine::CanvasGroup>();
    auto* bg = bar->gameObject().AddComponent<engine::Image>();
    bg->color = {0.05f, 0.08f, 0.16f, 0.55f};
    RectTransform* fill = widgets::Box(
        *bar, {.name = "Fill", .anchor = {0, 0}, .pivot = {0, 0.5f}, .position = {0, 12}, .size = {0, 24}});
    fill->gameObject().AddComponent<engine::Image>()->color = {0.35f, 0.7f, 1.0f, 1.0f};
    auto* slider = bar->gameObject().AddComponent<engine::Slider>();
    slider->fillRect = fill;
    // The bar only reports how far the run has got; scrubbing does not go through this slider.
    slider->SetInteractable(false);
    spectator->progressBar = slider;
    auto* anim = bar->gameObject().AddComponent<engine::Animator>();
    anim->SetController(showController(""));
    spectator->progressBarAnimator = anim;
  }
  // The avatar picker above it, one avatar a participant, and the camera buttons.
  {
    RectTransform* picker = widgets::Box(
        *safe,
        {.name = "AvatarPicker", .anchor = {0.5f, 0}, .pivot = {0.5f, 0}, .position = {0, 110}, .size = {1400, 150}});
    // Serves two users: the animator's alpha curve acts on this group, and the spectator keeps a
    // pointer to it as well. The picker takes 110 to 260 from the bottom, clear of the progress
    // bar, which ends at 84.
    spectator->avatarPickerCanvasGroup = picker->gameObject().AddComponent<engine::CanvasGroup>();
    auto* anim = picker->gameObject().AddComponent<engine::Animator>();
    anim->SetController(showController(""));
    spectator->avatarPickerAnimator = anim;
    auto* controls = picker->gameObject().AddComponent<HUDSpectatorCameraControls>();
    controls->playerNameLabel = widgets::Label(
        *widgets::Box(*picker,
                      {.name = "Name", .anchor = {0.5f, 1}, .pivot = {0.5f, 0}, .position = {0, 4}, .size = {800, 60}}),
        HudText(44, engine::TextAnchor::MiddleCenter));
    // All eight slots are made now and left inactive, so showing a participant only means filling
    // and activating one.
    for (int i = 0; i < kSpectatorAvatars; ++i) {
      // Centres the row: with eight slots the first is at (0 - 3.5) * 150 = -525 and the last at
      // 525. A slot is 120 wide, so 30 is left between neighbours.
      RectTransform* slot =
          widgets::Box(*picker, {.name = "Avatar",
                                 .position = {(static_cast<float>(i) - (kSpectatorAvatars - 1) / 2.0f) * 150.0f, 0},
                                 .size = {120, 120}});
      auto* img = slot->gameObject().AddComponent<engine::Image>();
      img->color = {0.05f, 0.08f, 0.16f, 0.6f};
      auto* avatar = slot->gameObject().AddComponent<HudSpectatorPlayerAvatar>();
      avatar->avatar = slot->gameObject().AddComponent<ProfilePicture>();
      // The mark for the followed avatar is 8 larger than the slot on each side. It ignores the
      // pointer, so a tap on it still reaches the slot's button.
      RectTransform* selected = widgets::Box(*slot, {.name = "Selected", .size = {136, 136}});
      auto* ring = selected->gameObject().AddComponent<engine::Image>();
      ring->color = {1.0f, 0.82f, 0.24f, 0.9f};
      ring->raycastTarget = false;
      selected->gameObject().SetActive(false);
      avatar->selectedGraphicsObject = &selected->gameObject();
      RectTransform* you = widgets::Box(
          *slot, {.name = "IsPlayer", .anchor = {0.5f, 0}, .pivot = {0.5f, 1}, .position = {0, -2}, .size = {30, 30}});
      SetIcon(you->gameObject().AddComponent<engine::Image>(), "bolt");
      you->gameObject().SetActive(false);
      avatar->isPlayerGraphicsObject = &you->gameObject();
      // As large as the slot, so when it is switched on it covers the avatar's own picture.
      RectTransform* teacher = widgets::Box(*slot, {.name = "Teacher", .size = {120, 120}});
      auto* teacherImage = teacher->gameObject().AddComponent<engine::Image>();
      teacherImage->raycastTarget = false;
      teacherImage->sprite = DrillyardHUDMarker::PictureSprite("Drillyard/Teacher");
      teacherImage->preserveAspect = true;
      teacher->gameObject().SetActive(false);
      avatar->teacherProfileImage = &teacher->gameObject();
      auto* button = slot->gameObject().AddComponent<engine::Button>();
      // The pointer is copied into the handler, so each slot's button keeps its own avatar.
      button->onClick.AddListener([avatar] { avatar->OnClick(); });
      slot->gameObject().SetActive(false);
      // Added from left to right, so an index in the list is also a place in the row.
      controls->playerAvatars.push_back(avatar);
    }
    // At 780 from the middle the arrows stand outside the picker's 1400 width, beyond its half of
    // 700, and yet remain its children, so they disappear with it. The sign of x also decides the
    // direction: the right one follows the next rider and the left one the previous.
    const std::pair<const char*, float> buttons[] = {{"arrow_left", -780}, {"arrow_right", 780}};
    for (auto [icon, x] : buttons) {
      RectTransform* b = widgets::Box(*picker, {.name = icon, .position = {x, 0}, .size = {110, 110}});
      SetIcon(b->gameObject().AddComponent<engine::Image>(), icon);
      auto* button = b->gameObject().AddComponent<engine::Button>();
      const bool next = x > 0;
      button->onClick.AddListener([controls, next] {
        if (next)
          controls->OnClickCameraFollowNext();
        else
          controls->OnClickCameraFollowPrevious();
      });
    }
    // Follow the leader and follow the action, at the right edge.
    RectTransform* cameraButtons = widgets::Box(
        *safe,
        {.name = "CameraButtons", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-40, 0}, .size = {130, 290}});
    // The camera buttons hang on the safe area and not on the picker, so the picker's animator
    // does not hide them. The controls keep the object so that it can be switched separately.
    controls->cameraButtons = &cameraButtons->gameObject();
    const std::pair<const char*, float> cameraModes[] = {{"trophy", 80}, {"bolt", -80}};
    // The buttons are 120 high at 80 and -80, so they take 20 to 140 and -140 to -20 in a box of
    // 290. The upper one follows the leader and the lower one the action, told apart by the sign
    // of y.
    for (auto [icon, y] : cameraModes) {
      RectTransform* b = IconButton(*cameraButtons, {.name = icon, .position = {0, y}, .size = {120, 120}}, icon);
      // IconButton makes only the plate and the icon, so the click has to be added here.
      auto* button = b->gameObject().AddComponent<engine::Button>();
      const bool lead = y > 0;
      button->onClick.AddListener([controls, lead] {
        if (lead)
          controls->OnClickCameraLead();
        else
          controls->OnClickCameraAction();
      });
    }
    spectator->cameraControls = controls;
  }
  // Comes after the progress bar, the picker and the controls have been stored in the spectator,
  // so that there is something to hide. The HUD therefore opens without them, and with the time at
  // zero.
  spectator->HideScrubTimeHudElements();
  spectator->SetTime(0);
  return spectator;
}

}  // namespace hudlayout
