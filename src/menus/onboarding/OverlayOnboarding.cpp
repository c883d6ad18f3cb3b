/*
 * Provides the one screen layer that the tutorials draw on: a dimming background, a guide with
 * typed text, arrows, highlights, pressable copies of real buttons, answers, a free chest and an
 * advert panel. Show returns the current layer, revives one that is fading out, or has Build make
 * a new one; callers then block the screen, clone buttons and show the guide. Presses on a copy
 * are passed to its source and then to the caller. Update runs the fades and keeps copies and
 * arrows on their targets, while the guide types its text in an Update of its own. Hide with
 * destruction withdraws the layer from callers at once, though its object lives until the fade
 * ends.
 */
#include "menus/onboarding/OverlayOnboarding.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Log.h"
#include "core/Time.h"
#include "core/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Instantiate.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "garage/mods/ModChestSpriteList.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/ModBoxCard.h"
#include "menus/onboarding/VersionOnboarding.h"
#include "race/core/RaceButtons.h"
#include "race/core/hud/HUD.h"
#include "race/presentation/audio/Audio.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/Wallet.h"
#include "userdata/sections/Nitro.h"

namespace Onboarding {

namespace {

// Puts the layer above canvases with a lower sorting order.
constexpr int kSortingOrder = 300;

// The layer callers can reach. Hide(true) empties this handle immediately and moves the layer to
// Fading, so at most one of the two refers to a given layer.
OverlayHandle& Current() {
  static OverlayHandle overlay;
  return overlay;
}
// The layer fading out on its way to destruction, which a Show revives.
OverlayHandle& Fading() {
  static OverlayHandle overlay;
  return overlay;
}

// A term without a translation is shown as it stands, so a caller may also pass finished text.
std::string Translated(const std::string& term) {
  std::string text;
  if (LocalizationManager::TryGetTranslation(term, text)) return text;
  return term;
}

// Code points: what a bubble without a label counts.
int32_t CountCharacters(const std::string& s) {
  int32_t n = 0;
  // UTF-8 continuation bytes have the form 10xxxxxx and are skipped. An "é" is stored as C3 A9: C3
  // counts, A9 does not, which gives 1.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Both overloads accept null, so optional parts of the layer need no check at the call sites.
void SetActive(engine::GameObject* go, bool on) {
  if (go) go->SetActive(on);
}
template <class C>
void SetActive(C* c, bool on) {
  if (c) c->gameObject().SetActive(on);
}

}  // namespace

// ---------------------------------------------------------------- the guide

void OverlayUiAgent::SetAgentImage(AgentPose pose, AgentType) {
  // The pose value is used directly as an index, so agentImages must be in the order of AgentPose.
  // The mouth type has no effect on the picture.
  for (size_t i = 0; i < agentImages.size(); ++i) SetActive(agentImages[i], i == static_cast<size_t>(pose));
}

void OverlayUiAgent::ShowTextBubble(bool show) { SetActive(textBubbleContainer, show); }

// Starts a new text and drops the one being typed, including its callback, which then never runs.
// An empty term stops there and leaves the bubble as it was. An instant text is shown whole and
// does not call the callback either. Otherwise typing begins after textDelay seconds, with
// negative delays taken as 0.
void OverlayUiAgent::SetAgentText(const std::string& localizationTerm, std::function<void()> onTextAnimationDone,
                                  bool isInstant, float textDelay) {
  typing_ = false;
  done_ = nullptr;
  if (localizationTerm.empty()) return;
  ShowTextBubble(true);
  enableQuickText = false;
  text_ = Translated(localizationTerm);
  if (textBubbleLabel) textBubbleLabel->SetText(text_);
  // The label's own count is preferred, because typing is driven through its maxVisibleCharacters;
  // the code point count serves a guide without a label.
  count_ = textBubbleLabel ? textBubbleLabel->characterCount() : CountCharacters(text_);
  if (isInstant) {
    visible_ = count_;
    ShowVisible();
    return;
  }
  visible_ = 0;
  ShowVisible();
  done_ = std::move(onTextAnimationDone);
  delay_ = std::max(0.0f, textDelay);
  tick_ = 0;
  typing_ = true;
}

void OverlayUiAgent::ShowVisible() {
  if (!textBubbleLabel) return;
  // The whole text laid out once, its characters shown as they are typed.
  textBubbleLabel->SetText(text_);
  // -1 lifts the limit once all characters are out.
  textBubbleLabel->maxVisibleCharacters = visible_ >= count_ ? -1 : visible_;
}

void OverlayUiAgent::Update() {
  if (!typing_) return;
  // Unscaled time keeps the guide talking while the game is paused.
  const float dt = engine::Time::unscaledDeltaTime();
  if (delay_ > 0) {
    delay_ -= dt;
    if (delay_ > 0) return;
    // What is left of the frame after the delay is dropped, so the first character appears in this
    // same frame and the rest follow at the normal pace.
    tick_ = 0;
  } else {
    tick_ -= dt;
  }
  // One tick each 1/60 s: the count is checked first, so the callback comes one tick after the
  // last character.
  while (typing_ && tick_ <= 0) {
    // tick_ is the time until the next character and goes negative when a frame is long. From 0, a
    // frame of 0.04 s takes it to -0.04, and three characters appear before it turns positive at
    // 0.01.
    if (visible_ >= count_) {
      typing_ = false;
      // The callback is moved out and the state cleared before the call, because it may start a
      // new text on this guide. The return then leaves that text to the next Update.
      auto done = std::move(done_);
      done_ = nullptr;
      if (done) done();
      return;
    }
    // Quick text adds four characters a tick, capped at the count: ten characters come as 4, 8,
    // 10.
    visible_ = std::min(count_, visible_ + (enableQuickText ? 4 : 1));
    ShowVisible();
    tick_ += 1.0f / 60.0f;
  }
}

// ---------------------------------------------------------------- arrows and answers

void OverlayArrow::SetArrowColor(ArrowColor arrowColor) {
  static constexpr engine::Color colours[] = {
      {0.114f, 0.949f, 0.38f, 1}, {1, 0.871f, 0.153f, 1}, {0.847f, 0.235f, 0.153f, 1}};
  // A value beyond the table leaves the arrow's colour and its images unchanged.
  const auto i = static_cast<size_t>(arrowColor);
  if (i >= std::size(colours)) return;
  color = arrowColor;
  for (engine::Image* image : images)
    if (image) image->color = colours[i];
}

void OnboardingGenericButton::DestroyButtons() {
  for (engine::GameObject* go : buttonList)
    if (go) engine::Destroy(go);
  buttonList.clear();
}

// Replaces the answers on show with one button for each text, in order; the callback receives the
// index of the one pressed. Callbacks gather in onComplete until an answer or Close clears them.
void OnboardingGenericButton::Show(std::function<void(int32_t)> cb, const std::vector<std::string>& buttonTexts) {
  gameObject().SetActive(true);
  DestroyButtons();
  if (cb) onComplete.push_back(std::move(cb));
  engine::Handle<OnboardingGenericButton> self(this);
  const float width = 420, gap = 40;
  // Centres the row: three buttons start at -460 and stand at -460, 0 and 460; two stand at -230
  // and 230.
  float x = -(width + gap) * (static_cast<float>(buttonTexts.size()) - 1) / 2;
  for (size_t i = 0; i < buttonTexts.size(); ++i) {
    engine::Button* button = widgets::Button(
        transform(), {.box = {.name = "OverlayAnswer" + std::to_string(i), .position = {x, 0}, .size = {width, 130}},
                      .label = {.fontSize = 44, .bold = true, .text = Translated(buttonTexts[i])}});
    const auto index = static_cast<int32_t>(i);
    button->onClick.AddListener([self, index] {
      if (OnboardingGenericButton* b = self.Get()) b->OnClickButton(index);
    });
    buttonList.push_back(&button->gameObject());
    x += width + gap;
  }
}

// The callbacks are taken out of the member first, so a callback that changes onComplete does not
// disturb the loop, and a repeated press finds none to run. The panel closes after they have run.
void OnboardingGenericButton::OnClickButton(int32_t buttonID) {
  auto callbacks = std::move(onComplete);
  onComplete.clear();
  for (auto& cb : callbacks)
    if (cb) cb(buttonID);
  Close();
}

void OnboardingGenericButton::Close() {
  onComplete.clear();
  DestroyButtons();
  gameObject().SetActive(false);
}

// ---------------------------------------------------------------- the advert panel

void OnboardingWatchNitroAd::Show(int32_t nitroAmount, engine::Component* gameHUD, std::function<void(bool)> cb) {
  // Callbacks stay registered until Close, so the panel can report a failed attempt and later a
  // successful one.
  if (cb) onComplete.push_back(std::move(cb));
  amount = nitroAmount;
  hud = gameHUD;
  if (amountLable) amountLable->SetText(std::to_string(nitroAmount));
  gameObject().SetActive(true);
  SetActive(buttons, true);
}

void OnboardingWatchNitroAd::Answer(bool watched) {
  // Works on a copy, because a callback may call Close, which clears the member during the loop.
  auto callbacks = onComplete;
  for (auto& cb : callbacks)
    if (cb) cb(watched);
}

// Starts the rewarded advert and hides the buttons so that it cannot be started twice. A missing
// advert service counts as not watched. After a failure the panel stays open and its callbacks
// stay registered; Show makes the buttons visible again.
void OnboardingWatchNitroAd::OnClickWatchAd() {
  SetActive(buttons, false);
  const auto& show = UIServices::Get().showRewardedAdFromPoolNoAdConsumed;
  engine::Handle<OnboardingWatchNitroAd> self(this);
  if (!show) {
    Answer(false);
    return;
  }
  show(kPlacement)
      .Then([self] {
        OnboardingWatchNitroAd* panel = self.Get();
        // The advert can finish after the panel is gone; then nothing is paid out and nobody is
        // called.
        if (!panel) return;
        auto& wallet = PlayerData().wallet();
        // The reward has to reach the wallet before the refill below, which draws on it. The
        // tank's data is saved only when the refill reports a change.
        wallet.EarnNitro(panel->amount, std::string(kPlacement), "");
        wallet.Save();
        // The tank is filled from the wallet, not for free.
        if (PlayerData().nitro.data.RefillNitroTank(false)) PlayerData().nitro.Save();
        // The display is refreshed only when the component given to Show is the race HUD; the
        // reward does not depend on it.
        if (auto* racing = dynamic_cast<HUDGame*>(panel->hud))
          if (racing->raceButtonHandler) racing->raceButtonHandler->UpdateNitroDisplay(true);
        // Answered before closing, since Close clears the callbacks.
        panel->Answer(true);
        panel->Close();
      })
      .Fail([self] {
        if (OnboardingWatchNitroAd* panel = self.Get()) panel->Answer(false);
      });
}

void OnboardingWatchNitroAd::Close() {
  onComplete.clear();
  gameObject().SetActive(false);
}

// ---------------------------------------------------------------- the overlay

OverlayHandle::OverlayHandle(OverlayOnboarding* overlay) : ref_(overlay) {}
// The cast is sound because the constructor accepts nothing but an OverlayOnboarding.
OverlayOnboarding* OverlayHandle::Get() const { return static_cast<OverlayOnboarding*>(ref_.Get()); }

// Null while a layer is merely fading out for its destruction; routines waiting on "no overlay" in
// this sense should hold an OverlayHandle to their own layer instead.
OverlayOnboarding* OverlayOnboarding::current() { return Current().Get(); }

bool OverlayOnboarding::IsDestroyed() { return Current().Get() == nullptr; }

// Returns the layer to draw on, or null when none can be built. A current layer is handed back
// with its contents untouched; a revived or new one comes back empty and transparent.
OverlayOnboarding* OverlayOnboarding::Show() {
  if (OverlayOnboarding* overlay = Current().Get()) {
    // A fade-out by Hide(false) leaves the layer current, so it is simply called off and the layer
    // is fully visible again.
    if (overlay->hideFade_ >= 0) {
      overlay->hideFade_ = -1;
      if (overlay->canvasGroup) overlay->canvasGroup->alpha = 1;
    }
    return overlay;
  }
  // Taken out of Fading first, so the layer is registered in one place only. Revive then cancels
  // its pending destruction.
  OverlayOnboarding* overlay = Fading().Get();
  Fading() = {};
  if (!overlay) {
    engine::Handle<engine::GameObject> go = Build();
    overlay = go ? go->GetComponent<OverlayOnboarding>() : nullptr;
    if (!overlay) return nullptr;
  }
  Current() = OverlayHandle(overlay);
  overlay->Revive();
  return overlay;
}

// Puts a new or fading layer into its starting state: undestroyed, blocking, empty and at alpha 0
// with the show fade set. For the fade timers that count up, -1 means idle and 0 means just
// started.
void OverlayOnboarding::Revive() {
  destroying_ = false;
  if (canvasGroup) canvasGroup->blocksRaycasts = true;
  hideFade_ = -1;
  canvasFadeInTimer = 0;
  DisableEverything();
  if (canvasGroup) canvasGroup->alpha = 0;
  // The first Update only counts this frame down; the fade advances from the one after.
  showDelayFrames_ = 1;
  showFade_ = 0;
}

// Fades the layer out. Without destroy it stays current and Show can bring it back; with destroy,
// current() is null as soon as this returns and Update destroys the object when the fade is over.
// Does nothing when no layer is current.
void OverlayOnboarding::Hide(bool destroy) {
  OverlayOnboarding* overlay = Current().Get();
  if (!overlay) return;
  SetActive(overlay->debugSkipButton, false);
  overlay->StopAllRoutines();
  // The two fade-ins are stopped, as they write the same alpha as the fade-out.
  overlay->showFade_ = -1;
  overlay->canvasFadeInTimer = 0;
  overlay->hideFade_ = 0;
  if (destroy) {
    overlay->destroying_ = true;
    // Gone for the game at once: its fade runs on game time, which a paused view (the rewind's)
    // stops, and the fading layer must not keep the screen blocked meanwhile.
    if (overlay->canvasGroup) overlay->canvasGroup->blocksRaycasts = false;
    Current() = {};
    Fading() = OverlayHandle(overlay);
  }
}

// Only direct children named exactly "Highlight" are switched; deeper ones are not searched.
void OverlayOnboarding::HighlightAnimation(engine::GameObject* highlightObject, bool highlight) {
  if (!highlightObject) return;
  for (engine::Transform* child : highlightObject->transform().children())
    if (child->gameObject().name == "Highlight") child->gameObject().SetActive(highlight);
}

// Marks the listed garage, career, main and mod tutorial steps as seen, saves them together in one
// call, and takes the layer away.
void OverlayOnboarding::SkipOnboarding() {
  auto& record = VersionOnboarding::record();
  auto& g = record.garage;
  for (bool* f :
       {&g.hasSeenGoToSledGarage, &g.hasSeenGetSilverAndUpgrade, &g.hasSeenGetGoldAndUpgrade, &g.hasSeenGetFreeUpgrades,
        &g.hasSeenGarageCompleteMessage, &g.hasSeenUpgradeReminder, &g.hasSeenSled2Onboarding})
    *f = true;
  auto& c = record.careerTracksMenu;
  for (bool* f :
       {&c.hasSeenGoToBikeList, &c.hasSeenGoToBikeListForced, &c.hasSeenGoodBikePower, &c.hasSeenNitroGiftOnboarding})
    *f = true;
  auto& m = record.mainOnboarding;
  for (bool* f :
       {&m.hasStartedDirectlyInRace, &m.hasClickedHighlightRaceButton, &m.hasSeenGameHudTutorial,
        &m.hasSeenNitroOnboarding, &m.hasSeenJumpingOnboarding, &m.hasTutorIntroducedHerself,
        &m.hasSeenRewindOnboarding, &m.hasSeenUpgradeReminder, &m.hasSeenWaterOnboarding, &m.hasSeenOtherModes})
    *f = true;
  auto& mods = record.modsOnboarding;
  for (bool* f : {&mods.haveRecievedOnboardingChest, &mods.hasDoneUnboxing, &mods.hasDoneGarage}) *f = true;
  VersionOnboarding::Save();
  Hide(true);
}

// Dims the screen and sets whether, and after how many seconds, a press on the background closes
// the layer. It also closes the current popup, so a step that needs its popup open must not call
// this after opening it.
void OverlayOnboarding::BlockScreenWithBackground(bool closeByClickingBackground, float secondsBlockingClose) {
  doesBackgroundClickCloseOnboarding = closeByClickingBackground;
  secondsBlockingBackgroundClose = secondsBlockingClose;
  timeEnablingBlockingBackground = engine::Time::realtimeSinceStartup();
  if (background) {
    // The colour is set again each time, because BlockScreenTransparent leaves it at zero alpha.
    background->color = backgroundColor;
    background->gameObject().SetActive(true);
  }
  if (Popup<>* popup = Popup<>::current()) popup->Close();
}

void OverlayOnboarding::BlockScreenTransparent(bool closeByClickingBackground, float secondsBlockingClose) {
  BlockScreenWithBackground(closeByClickingBackground, secondsBlockingClose);
  // Must follow the call above, which restores the dimming colour. The background stays active, so
  // it still takes presses while being invisible.
  if (background) background->color = {0, 0, 0, 0};
}

void OverlayOnboarding::UnblockScreen() { SetActive(background, false); }

void OverlayOnboarding::OnClickBlockingBackground() {
  if (!doesBackgroundClickCloseOnboarding) return;
  // Measured on the real clock, so the wait also runs out in a paused game. With 2 seconds set, a
  // press after 1.5 is ignored and one after 2 goes through; 0 means no wait.
  if (secondsBlockingBackgroundClose > 0 &&
      engine::Time::realtimeSinceStartup() - timeEnablingBlockingBackground < secondsBlockingBackgroundClose)
    return;
  Audio::PlaySoundCoolDown("UI_interaction_general", 0.2f);
  // Cleared before hiding, so that further presses during the fade do nothing.
  doesBackgroundClickCloseOnboarding = false;
  Hide(true);
}

void OverlayOnboarding::FadeInCanvas(float duration) {
  // On the real clock, it takes over from the show fade, which a frozen race would hold at 0.
  showFade_ = -1;
  fadeInDuration_ = duration;
  // The timer counts down while the alpha rises: with a duration of 0.5 and 0.2 left, the alpha is
  // 0.6. A duration of 0 or less shows the layer at once.
  canvasFadeInTimer = duration;
  if (duration <= 0 && canvasGroup) canvasGroup->alpha = 1;
}

bool OverlayOnboarding::IsHidden() const { return !canvasGroup || canvasGroup->alpha == 0; }
float OverlayOnboarding::alpha() const { return canvasGroup ? canvasGroup->alpha : 0; }

void OverlayOnboarding::DisableEverything() {
  UnblockScreen();
  DisableEverythingExceptBackground();
}

// Clears the stage between two steps while the screen stays dimmed and blocked, so the player
// cannot press anything in the gap. The copies are destroyed; the other parts are only switched
// off and reused. The advert panel is not touched.
void OverlayOnboarding::DisableEverythingExceptBackground() {
  SetActive(freeModChestButton, false);
  SetActive(modBoxImg, false);
  for (OverlayUiAgent* agent : agents) {
    if (!agent) continue;
    agent->ShowTextBubble(false);
    agent->gameObject().SetActive(false);
  }
  for (OverlayArrow* arrow : arrows) SetActive(arrow, false);
  for (engine::RectTransform* shape : highlights) SetActive(shape, false);
  SetActive(entireScreenInvisibleButton, false);
  SetActive(debugSkipButton, false);
  if (genericButton) genericButton->Close();
  ClearClones();
}

// Destroys all copies, including those whose source has gone, and hides the arrows that pointed at
// them. The sources are left alone.
void OverlayOnboarding::ClearClones() {
  for (Clone& clone : clones)
    if (engine::GameObject* copy = clone.copy.Get()) engine::Destroy(copy);
  clones.clear();
  for (OverlayArrow* arrow : arrows) SetActive(arrow, false);
}

// Shows the guide at one of its places and hides the others; a placement outside the list changes
// nothing.
void OverlayOnboarding::ShowAgent(AgentPlacement placement, AgentPose pose, AgentType type,
                                  const std::string& localizationTerm, std::function<void()> onTextAnimationDone,
                                  bool isInstantText) {
  const auto index = static_cast<size_t>(placement);
  if (index >= agents.size()) return;
  for (size_t i = 0; i < agents.size(); ++i) SetActive(agents[i], i == index);
  SetActive(agentPanel, true);
  OverlayUiAgent* agent = agents[index];
  if (!agent) return;
  agent->SetAgentImage(pose, type);
  // The remaining fade-in time becomes the text delay, so typing starts when the layer is visible:
  // called right after FadeInCanvas(0.5f), it waits half a second.
  agent->SetAgentText(localizationTerm, std::move(onTextAnimationDone), isInstantText, canvasFadeInTimer);
}

void OverlayOnboarding::HideAgent() {
  for (OverlayUiAgent* agent : agents) SetActive(agent, false);
}

void OverlayOnboarding::HideSpeachBubble() {
  for (OverlayUiAgent* agent : agents)
    if (agent) agent->ShowTextBubble(false);
}

// Turns the target's world position into the layer's own coordinates, which is where the arrows
// are placed.
engine::Vector2 OverlayOnboarding::CanvasPoint(const engine::Transform& target) const {
  const engine::Vector3 world = target.position();
  const engine::Vector3 local = transform().InverseTransformPoint(world);
  return {local.x, local.y};
}

void OverlayOnboarding::PlaceArrow(int32_t which, bool scaled) {
  OverlayArrow* arrow = arrows[static_cast<size_t>(which)];
  engine::Transform* target = arrowTargets[static_cast<size_t>(which)].Get();
  if (!arrow || !target) return;
  // With a root scale of 0.5 an offset of 150 becomes 75. ShowArrow places the arrow unscaled;
  // Update scales the offset from then on.
  const float scale = scaled ? transform().localScale().x : 1.0f;
  const engine::Vector2 at = CanvasPoint(*target);
  const engine::Vector3 offset = arrowOffsets[static_cast<size_t>(which)];
  arrow->transform().SetLocalPosition({at.x + offset.x * scale, at.y + offset.y * scale, 0});
}

// Points the first arrow at a target and keeps it there: Update places it anew each frame for as
// long as the target exists. A later call redirects the same arrow.
void OverlayOnboarding::ShowArrow(engine::Transform* target, float angle, engine::Vector3 offset, ArrowColor color) {
  OverlayArrow* arrow = arrows[0];
  if (!arrow) return;
  arrow->SetArrowColor(color);
  arrowTargets[0] = engine::Handle<engine::Transform>(target);
  arrowOffsets[0] = offset;
  arrow->gameObject().SetActive(true);
  arrow->transform().SetLocalEulerAngles({0, 0, angle});
  PlaceArrow(0, false);
}

void OverlayOnboarding::HideArrow() {
  SetActive(arrows[0], false);
  // Emptying the target also stops Update from moving the hidden arrow.
  arrowTargets[0] = {};
  arrowOffsets[0] = {};
}

// The second arrow works like the first with its own slot, so two things can be pointed at
// together.
void OverlayOnboarding::ShowArrow2(engine::Transform* target, float angle, engine::Vector3 offset, ArrowColor color) {
  OverlayArrow* arrow = arrows[1];
  if (!arrow) return;
  arrow->SetArrowColor(color);
  arrowTargets[1] = engine::Handle<engine::Transform>(target);
  arrowOffsets[1] = offset;
  arrow->gameObject().SetActive(true);
  arrow->transform().SetLocalEulerAngles({0, 0, angle});
  PlaceArrow(1, false);
}

void OverlayOnboarding::HideArrow2() {
  SetActive(arrows[1], false);
  arrowTargets[1] = {};
  arrowOffsets[1] = {};
}

namespace {

// A rect transform's position lasts only through its layout values, so the world point is turned
// into the anchored position that puts the pivot there.
void PlaceAt(engine::Transform& t, engine::Vector3 world) {
  engine::RectTransform* rt = engine::AsRect(t);
  engine::RectTransform* parent = t.parent() ? engine::AsRect(*t.parent()) : nullptr;
  // Without rect transforms on both levels there is no layout to follow, and the world position is
  // set directly.
  if (!rt || !parent) {
    t.SetPosition(world);
    return;
  }
  const engine::Vector3 local = parent->transform().InverseTransformPoint(world);
  const engine::Rect area = parent->rect();
  const engine::Vector2 anchor = rt->anchorMin();
  // Measures the point from the anchor, taking anchorMin as the anchor. In a parent whose rect
  // starts at (-960, -540), with the anchor at (0, 0), the local point (-760, -310) becomes (200,
  // 230).
  rt->SetAnchoredPosition({local.x - (area.x + anchor.x * area.width), local.y - (area.y + anchor.y * area.height)});
}

// A copy of the source's subtree at its place on the screen (engine::Instantiate: its buttons
// and toggles emptied). Behind the dimming it only shows; on top its buttons are listed for the
// caller to pass their presses on, and a toggle's copy gets one button over it instead.
engine::GameObject* MakeCopy(engine::GameObject& source, engine::Transform& parent, bool interactive,
                             std::vector<engine::Button*>* copyButtons) {
  engine::Handle<engine::GameObject> copy = engine::Instantiate(source, &parent, true);
  // The copy is shown even when its source is switched off.
  copy->SetActive(true);
  if (!interactive) {
    // No part of the copy takes presses, so it cannot get in the way of what lies around it.
    for (engine::Graphic* g : copy->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = false;
    return copy.Get();
  }
  if (!copyButtons) return copy.Get();
  const std::vector<engine::Button*> buttons = copy->GetComponentsInChildren<engine::Button>();
  if (!buttons.empty()) {
    copyButtons->insert(copyButtons->end(), buttons.begin(), buttons.end());
  } else if (const std::vector<engine::Toggle*> toggles = copy->GetComponentsInChildren<engine::Toggle>(true);
             !toggles.empty()) {
    // The toggles are removed from the copy so that a press cannot flip a state of its own. The
    // new button needs a graphic to receive presses, so a fully transparent image is added when
    // the copy's root has none.
    for (engine::Toggle* t : toggles) engine::Destroy(t);
    if (!copy->GetComponent<engine::Graphic>()) copy->AddComponent<engine::Image>()->color = {1, 1, 1, 0};
    copyButtons->push_back(copy->AddComponent<engine::Button>());
  }
  return copy.Get();
}

}  // namespace

// Adds a copy that is for show only; it has no callbacks and no highlight. It follows its source
// in Update and goes with ClearClones.
OverlayOnboarding::Clone& OverlayOnboarding::CloneBehind(engine::GameObject& source) {
  clones.push_back({.copy = {},
                    .original = engine::Handle<engine::GameObject>(&source),
                    .highlightType = HighlightType::None,
                    .onClone = {},
                    .onClickButton = {}});
  Clone& clone = clones.back();
  engine::GameObject* copy = MakeCopy(source, behindObjects ? *behindObjects : transform(), false, nullptr);
  // A later copy is drawn over earlier ones.
  copy->transform().SetAsLastSibling();
  clone.copy = engine::Handle<engine::GameObject>(copy);
  return clone;
}

// Puts a pressable copy of a real button or toggle on top and records it for Update and
// ClearClones. A press runs the source's own action and then onClickButton. onClone gets the
// finished copy, after its highlight is placed, for adjustments by the caller.
OverlayOnboarding::Clone& OverlayOnboarding::CloneOnTop(engine::GameObject& source, HighlightType highlightType,
                                                        std::optional<engine::Vector3> highlightSize,
                                                        std::function<void(engine::Transform&)> onClone,
                                                        std::function<void()> onClickButton) {
  clones.push_back({.copy = {},
                    .original = engine::Handle<engine::GameObject>(&source),
                    .highlightType = highlightType,
                    .onClone = onClone,
                    .onClickButton = onClickButton});
  Clone& clone = clones.back();
  std::vector<engine::Button*> copyButtons;
  engine::GameObject* copy =
      MakeCopy(source, safeAreaRectTransform ? *safeAreaRectTransform : transform(), true, &copyButtons);
  copy->transform().SetAsFirstSibling();
  // The guide goes to the front of the list after the copy did, which puts it beneath all copies:
  // after copying A and then B the order is guide, B, A. The guide thus cannot cover a button to
  // be pressed.
  if (agentPanel) agentPanel->transform().SetAsFirstSibling();
  clone.copy = engine::Handle<engine::GameObject>(copy);
  const std::vector<engine::Button*> sourceButtons = source.GetComponentsInChildren<engine::Button>();
  engine::Handle<engine::GameObject> original(&source);
  // Buttons are paired by position in the two subtrees. This holds because the copy has the same
  // structure as its source; any surplus on either side gets no listener.
  for (size_t i = 0; i < copyButtons.size() && i < sourceButtons.size(); ++i) {
    engine::Handle<engine::Button> target(sourceButtons[i]);
    copyButtons[i]->onClick.AddListener([original, target, onClickButton] {
      // A copy whose source is gone does nothing.
      if (!original.Get() || !target.Get()) return;
      // The source's action comes first, so a tutorial step waiting for onClickButton resumes
      // after the real press has been made.
      target->onClick.Invoke();
      if (onClickButton) onClickButton();
    });
  }
  // A toggle's copy (a part or tab toggle) passes the press on as the toggle's own press.
  if (sourceButtons.empty() && !copyButtons.empty()) {
    const std::vector<engine::Toggle*> sourceToggles = source.GetComponentsInChildren<engine::Toggle>();
    if (!sourceToggles.empty()) {
      // Matches the single button MakeCopy lays over a toggle: it stands for the first toggle
      // found in the source.
      engine::Handle<engine::Toggle> target(sourceToggles.front());
      copyButtons.front()->onClick.AddListener([original, target, onClickButton] {
        if (!original.Get() || !target.Get()) return;
        target->OnSubmit();
        if (onClickButton) onClickButton();
      });
    }
  }
  if (highlightType != HighlightType::None) {
    // None has no shape, so the types after it are shifted down by one to index the list.
    engine::RectTransform* shape = highlights[static_cast<size_t>(highlightType) - 1];
    if (shape) {
      const engine::RectTransform* rt = engine::AsRect(copy->transform());
      shape->gameObject().SetActive(true);
      shape->SetSizeDelta(rt->sizeDelta());
      // The shape is placed once here, at the copy's position; Update moves the copies but not the
      // shapes.
      PlaceAt(shape->transform(), copy->transform().position());
      shape->transform().SetAsFirstSibling();
      if (highlightSize) {
        const engine::Vector3 s = shape->transform().localScale();
        shape->transform().SetLocalScale({s.x + highlightSize->x, s.y + highlightSize->y, s.z + highlightSize->z});
      }
    }
  }
  if (onClone) onClone(copy->transform());
  return clone;
}

// Arms a single tap: the button's listener clears the action and hides the tap area before running
// it. A second call before the tap replaces the action.
void OverlayOnboarding::ShowTapAnywhereToContinue(std::function<void()> onPress) {
  onTap_ = std::move(onPress);
  SetActive(entireScreenInvisibleButton, true);
}

void OverlayOnboarding::ShowGenericButton(std::function<void(int32_t)> onPress,
                                          const std::vector<std::string>& buttonTexts) {
  if (genericButton) genericButton->Show(std::move(onPress), buttonTexts);
}

void OverlayOnboarding::HideGenericButton() {
  if (genericButton) genericButton->Close();
}

void OverlayOnboarding::ShowWatchNitroAd(int32_t amount, engine::Component* hud, std::function<void(bool)> onComplete) {
  if (nitroAd) nitroAd->Show(amount, hud, std::move(onComplete));
}

// The action is kept until the press and used up by OnClickFreeChestButton.
void OverlayOnboarding::ShowFreeChestModButton(std::function<void()> onClick) {
  onClickFreeModChestButton_ = std::move(onClick);
  SetActive(freeModChestButton, true);
}

namespace {

// Rises to 1 and bounces back three times, smaller each time, in four parabolas that join without
// a jump. It first reaches 1 at t = 1/2.75, is 0.765625 at t = 0.5 and ends at exactly 1: 7.5625 *
// 0.04545² + 0.984375.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    const float u = t - 1.5f / d;
    return n * u * u + 0.75f;
  }
  if (t < 2.5f / d) {
    const float u = t - 2.25f / d;
    return n * u * u + 0.9375f;
  }
  const float u = t - 2.625f / d;
  return n * u * u + 0.984375f;
}

}  // namespace

// Pops the chest picture up from nothing. It works again after ModBoxAnimateOut, because it ends
// any tween still running and restores the position and scale that the flight changed.
void OverlayOnboarding::ModBoxAnimateIn() {
  if (!modBoxImg) return;
  modBoxImg->texture = ChestSpriteList().GetClosedSprite(ModItemManager::onboardingChestId);
  engine::GameObject& go = modBoxImg->gameObject();
  engine::Tweens::Kill(&go);
  go.SetActive(true);
  if (engine::RectTransform* rt = engine::AsRect(go)) rt->SetAnchoredPosition({kModBoxAt.x, kModBoxAt.y});
  go.transform().SetLocalScale({0, 0, 0});
  engine::Handle<engine::GameObject> picture(&go);
  engine::Tween::Create(kModBoxInSeconds,
                        [picture](float p) {
                          // The curve is applied by hand to the tween's progress, giving one scale
                          // for all axes.
                          const float s = OutBounce(p);
                          if (engine::GameObject* g = picture.Get()) g->transform().SetLocalScale({s, s, s});
                        })
      .SetUnscaledTime(true)
      .SetTarget(&go);
}

// Flies the picture to a world position while shrinking it to nothing, then switches it off. The
// tweens run on their own; the routine just waits a fixed time on the real clock, also when there
// is no picture to move.
engine::Routine OverlayOnboarding::ModBoxAnimateOut(engine::Vector3 destination) {
  engine::GameObject* go = modBoxImg ? &modBoxImg->gameObject() : nullptr;
  engine::RectTransform* rt = go ? engine::AsRect(*go) : nullptr;
  engine::Transform* parent = rt ? rt->transform().parent() : nullptr;
  if (rt && parent) {
    engine::Tweens::Kill(go);
    go->SetActive(true);
    // The anchored position is measured from the parent's centre, as the local point is.
    engine::Vector3 to = parent->InverseTransformPoint(destination);
    const engine::Vector2 from = rt->anchoredPosition();
    // Both tweens start from the present position and scale, so the flight continues smoothly even
    // when it interrupts the pop-up.
    const engine::Vector3 scale = go->transform().localScale();
    engine::Handle<engine::GameObject> picture(go);
    engine::Tween::Create(kModBoxOutSeconds,
                          [picture, from, to](float p) {
                            if (engine::RectTransform* r = picture.Get() ? engine::AsRect(*picture.Get()) : nullptr)
                              r->SetAnchoredPosition({from.x + (to.x - from.x) * p, from.y + (to.y - from.y) * p});
                          })
        .SetEase(engine::Ease::InQuad)
        .SetUnscaledTime(true)
        .OnComplete([picture] {
          if (engine::GameObject* g = picture.Get()) g->SetActive(false);
        })
        .SetTarget(go);
    engine::Tween::Create(kModBoxOutSeconds,
                          [picture, scale](float p) {
                            if (engine::GameObject* g = picture.Get())
                              g->transform().SetLocalScale({scale.x * (1 - p), scale.y * (1 - p), scale.z * (1 - p)});
                          })
        .SetUnscaledTime(true)
        .SetTarget(go);
  }
  co_await engine::WaitForSecondsRealtime{kModBoxOutWait};
}

void OverlayOnboarding::OnClickFreeChestButton() {
  // Taken out before it runs, so one press gives one chest, and the action may itself arm the
  // button again.
  auto action = std::move(onClickFreeModChestButton_);
  onClickFreeModChestButton_ = nullptr;
  if (action) action();
}

// Clear means that the background is active but invisible: the screen is blocked without being
// darkened.
OverlayOnboarding::Dimming OverlayOnboarding::dimming() const {
  if (!background || !background->gameObject().activeSelf()) return Dimming::None;
  return background->color.a > 0 ? Dimming::Dim : Dimming::Clear;
}

// Returns the first active guide and, if asked, its place; placement is left unwritten when none
// is shown.
const OverlayUiAgent* OverlayOnboarding::shownAgent(AgentPlacement* placement) const {
  for (size_t i = 0; i < agents.size(); ++i) {
    if (agents[i] && agents[i]->gameObject().activeSelf()) {
      if (placement) *placement = static_cast<AgentPlacement>(i);
      return agents[i];
    }
  }
  return nullptr;
}

int32_t OverlayOnboarding::shownArrows() const {
  int32_t n = 0;
  for (const OverlayArrow* arrow : arrows)
    if (arrow && arrow->gameObject().activeSelf()) ++n;
  return n;
}

int32_t OverlayOnboarding::copies() const {
  int32_t n = 0;
  // A copy whose source is gone is no longer counted: it only waits for ClearClones.
  for (const Clone& clone : clones)
    if (clone.copy.Get() && clone.original.Get()) ++n;
  return n;
}

void OverlayOnboarding::Update() {
  // The layer's own fades.
  if (canvasGroup) {
    // Three fades can write the alpha, and the later one in this order wins within a frame. The
    // show fade and the hide fade run on game time, the canvas fade-in on unscaled time.
    if (showFade_ >= 0) {
      if (showDelayFrames_ > 0) {
        --showDelayFrames_;
      } else {
        showFade_ += engine::Time::deltaTime();
        canvasGroup->alpha = std::clamp(showFade_ / kShowFade, 0.0f, 1.0f);
        if (showFade_ >= kShowFade) showFade_ = -1;
      }
    }
    if (canvasFadeInTimer > 0) {
      canvasFadeInTimer -= engine::Time::unscaledDeltaTime();
      canvasGroup->alpha = canvasFadeInTimer > 0 && fadeInDuration_ > 0
                               ? 1 - std::clamp(canvasFadeInTimer / fadeInDuration_, 0.0f, 1.0f)
                               : 1.0f;
      if (canvasFadeInTimer <= 0) canvasFadeInTimer = 0;
    }
    if (hideFade_ >= 0) {
      hideFade_ += engine::Time::deltaTime();
      canvasGroup->alpha = 1 - std::clamp(hideFade_ / kHideFade, 0.0f, 1.0f);
      if (hideFade_ >= kHideFade) {
        hideFade_ = -1;
        if (destroying_) {
          // Fading is emptied only if it still means this layer. The return matters: once
          // destroyed, the layer must not go on to move its copies and arrows.
          if (Fading().Get() == this) Fading() = {};
          engine::Destroy(&gameObject());
          return;
        }
      }
    }
  }
  // Copies follow their sources; a copy whose source is gone stays where it is (and on the
  // record, so that ClearClones still takes it away).
  for (auto it = clones.begin(); it != clones.end();) {
    engine::GameObject* copy = it->copy.Get();
    engine::GameObject* original = it->original.Get();
    if (!copy || !original) {
      ++it;
      continue;
    }
    // The source may move, for example while a list scrolls or a menu slides, so the position is
    // taken anew each frame.
    PlaceAt(copy->transform(), original->transform().position());
    if (it->highlightType == HighlightType::Frame && highlightObjectFrameImg) {
      // A triangle wave with a period of one second: f is 0 at 0 s, 0.5 at 0.25 s, 1 at 0.5 s and
      // 0.5 again at 0.75 s. The frame's colour swings between its two end colours accordingly.
      const float t = std::fmod(engine::Time::time() * 2, 2.0f);
      const float f = t < 1 ? t : 2 - t;
      highlightObjectFrameImg->color = {kFrameFrom.r + (kFrameTo.r - kFrameFrom.r) * f,
                                        kFrameFrom.g + (kFrameTo.g - kFrameFrom.g) * f,
                                        kFrameFrom.b + (kFrameTo.b - kFrameFrom.b) * f, 1};
    }
    ++it;
  }
  for (int32_t i = 0; i < 2; ++i)
    if (arrowTargets[static_cast<size_t>(i)].Get()) PlaceArrow(i, true);
}

// Makes the whole layer in code and returns its root. Children of one parent are layered in the
// order they are made, so moving a block changes what covers what. Show calls Revive on the
// result, which hides the parts that are still active here.
engine::Handle<engine::GameObject> OverlayOnboarding::Build() {
  engine::Handle<engine::GameObject> root;
  OverlayOnboarding* overlay = nullptr;
  {
    engine::ConstructionScope scope;
    root = engine::CreateUIObject("OverlayOnboarding");
    // The layer has to survive scene changes, since a tutorial can lead from one menu to another.
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    root->AddComponent<engine::CanvasScaler>();
    overlay = root->AddComponent<OverlayOnboarding>();
    overlay->canvasGroup = root->AddComponent<engine::CanvasGroup>();
    engine::Transform& r = root->transform();
    // The listeners hold a handle and check it, so a press on a layer already destroyed does
    // nothing.
    OverlayHandle self(overlay);

    // The blocking and dimming background: it takes every press.
    engine::RectTransform* bg = widgets::Box(r, {.name = "OverlayBackground", .stretch = widgets::Insets{}});
    overlay->background = widgets::Panel(*bg, {.color = kDimming, .raycastTarget = true, .plain = true});
    // Remembered so that BlockScreenWithBackground can bring the dimming back after a transparent
    // block.
    overlay->backgroundColor = overlay->background->color;
    auto* bgButton = bg->gameObject().AddComponent<engine::Button>();
    bgButton->onClick.AddListener([self] {
      if (OverlayOnboarding* o = self.Get()) o->OnClickBlockingBackground();
    });
    overlay->behindObjects = widgets::Box(r, {.name = "BehindObjects", .stretch = widgets::Insets{}});

    // The tap anywhere: above the dimming, below the copies and the answers.
    engine::RectTransform* tap = widgets::Box(r, {.name = "OverlayTapAnywhere", .stretch = widgets::Insets{}});
    widgets::Panel(*tap, {.color = {0, 0, 0, 0}, .raycastTarget = true, .plain = true});
    overlay->entireScreenInvisibleButton = tap->gameObject().AddComponent<engine::Button>();
    overlay->entireScreenInvisibleButton->onClick.AddListener([self] {
      OverlayOnboarding* o = self.Get();
      if (!o) return;
      // The action is moved out and the tap area hidden before the action runs, so it may call
      // ShowTapAnywhereToContinue again for the next message.
      auto action = std::move(o->onTap_);
      o->onTap_ = nullptr;
      if (o->entireScreenInvisibleButton) o->entireScreenInvisibleButton->gameObject().SetActive(false);
      if (action) action();
    });

    // Highlight shapes under the copies.
    const char* shapeNames[] = {"HighlightSquare", "HighlightCircle", "HighlightRing", "HighlightFrame"};
    // The order must match HighlightType without None, because CloneOnTop finds the shape by
    // number. The last one is the frame, whose image is kept for the colour swing in Update.
    for (size_t i = 0; i < 4; ++i) {
      engine::RectTransform* shape = widgets::Box(r, {.name = shapeNames[i], .size = {200, 200}});
      engine::Image* image = widgets::Panel(
          *shape, {.sprite = i == 1 || i == 2 ? "onboarding_highlight_circle" : "onboarding_highlight_square",
                   .color = kFrameFrom,
                   .fallbackColor = engine::Color{1, 0.72f, 0, 0.6f}});
      if (i == 3) overlay->highlightObjectFrameImg = image;
      overlay->highlights[i] = shape;
    }
    overlay->safeAreaRectTransform = widgets::Box(r, {.name = "SafeArea", .stretch = widgets::Insets{}});

    // The guide at its four places, each with a bubble.
    engine::RectTransform* panel =
        widgets::Box(*overlay->safeAreaRectTransform, {.name = "AgentPanel", .stretch = widgets::Insets{}});
    overlay->agentPanel = &panel->gameObject();
    struct Place {
      const char* name;
      engine::Vector2 anchor, guide, bubble;
    };
    const Place places[] = {{"BottomLeftAgent", {0, 0}, {200, 230}, {720, 330}},
                            {"BottomRightAgent", {1, 0}, {-200, 230}, {-720, 330}},
                            {"BottomLeftAgentBubbleTop", {0, 0}, {200, 230}, {420, 640}},
                            {"BottomRightAgentBubbleTop", {1, 0}, {-200, 230}, {-420, 640}}};
    // ShowAgent uses the placement value as an index, so this order must match AgentPlacement. The
    // right-hand places mirror the left-hand ones, anchored at 1 with negative x offsets.
    for (size_t i = 0; i < 4; ++i) {
      engine::RectTransform* place = widgets::Box(*panel, {.name = places[i].name, .stretch = widgets::Insets{}});
      auto* agent = place->gameObject().AddComponent<OverlayUiAgent>();
      const char* poses[] = {"onboarding_guide_point", "onboarding_guide_underline"};
      // The pictures must likewise stand in the order of AgentPose, as SetAgentImage selects them
      // by index.
      for (size_t p = 0; p < 2; ++p) {
        engine::RectTransform* pic = widgets::Box(*place, {.name = p == 0 ? "GuideArmPoint" : "GuideArmUnderline",
                                                           .anchor = places[i].anchor,
                                                           .position = places[i].guide,
                                                           .size = {320, 420}});
        widgets::Panel(
            *pic, {.sprite = poses[p], .preserveAspect = true, .fallbackColor = engine::Color{0.18f, 0.6f, 0.96f, 1}});
        agent->agentImages[p] = &pic->gameObject();
      }
      engine::RectTransform* bubble = widgets::Box(
          *place, {.name = "TextBubble", .anchor = places[i].anchor, .position = places[i].bubble, .size = {760, 300}});
      widgets::Panel(*bubble, {.sprite = "popup_panel", .color = engine::Color::white(), .raycastTarget = true});
      auto* bubbleButton = bubble->gameObject().AddComponent<engine::Button>();
      engine::Handle<OverlayUiAgent> guide(agent);
      // The bubble takes presses itself, so a press on it reaches the guide and not the background
      // behind it.
      bubbleButton->onClick.AddListener([guide] {
        if (OverlayUiAgent* a = guide.Get()) a->OnClickAgent();
      });
      agent->textBubbleContainer = &bubble->gameObject();
      agent->textBubbleLabel =
          widgets::Label(*widgets::Box(*bubble, {.name = "Text", .stretch = widgets::Insets{40, 30, 40, 30}}),
                         {.fontSize = 38, .color = {0.1f, 0.12f, 0.2f, 1}});
      overlay->agents[i] = agent;
    }

    // Two arrows.
    for (size_t i = 0; i < 2; ++i) {
      engine::RectTransform* box =
          widgets::Box(r, {.name = i == 0 ? "OverlayArrow" : "OverlayArrow2", .size = {160, 110}});
      auto* arrow = box->gameObject().AddComponent<OverlayArrow>();
      arrow->images[0] = widgets::Panel(
          *box,
          {.sprite = "onboarding_arrow", .preserveAspect = true, .fallbackColor = engine::Color{1, 0.87f, 0.15f, 1}});
      overlay->arrows[i] = arrow;
    }

    // The answers, the free chest and the advert panel.
    engine::RectTransform* answers =
        widgets::Box(*overlay->safeAreaRectTransform,
                     {.name = "Answers", .anchor = {0.5f, 0}, .position = {0, 160}, .size = {1000, 140}});
    overlay->genericButton = answers->gameObject().AddComponent<OnboardingGenericButton>();
    engine::Button* chest =
        widgets::Button(*overlay->safeAreaRectTransform,
                        {.box = {.name = "FreeChestButton", .position = {0, -120}, .size = {420, 150}},
                         .label = {.fontSize = 44, .bold = true, .term = "Onboarding/Mods/FreeChest"}});
    chest->onClick.AddListener([self] {
      if (OverlayOnboarding* o = self.Get()) o->OnClickFreeChestButton();
    });
    overlay->freeModChestButton = engine::AsRect(chest->transform());
    // The onboarding chest's picture, shown only while it pops up or flies away.
    engine::RectTransform* box =
        widgets::Box(*overlay->safeAreaRectTransform, {.name = "ModBoxImage", .size = {360, 360}});
    overlay->modBoxImg = box->gameObject().AddComponent<engine::RawImage>();
    // The picture is decoration and must not catch presses meant for what lies under it.
    overlay->modBoxImg->raycastTarget = false;
    box->gameObject().SetActive(false);
    engine::RectTransform* ad = widgets::Box(*overlay->safeAreaRectTransform,
                                             {.name = "WatchNitroAd", .position = {0, 80}, .size = {760, 360}});
    widgets::Panel(*ad, {.raycastTarget = true});
    overlay->nitroAd = ad->gameObject().AddComponent<OnboardingWatchNitroAd>();
    overlay->nitroAd->amountLable = widgets::Label(
        *widgets::Box(*ad, {.name = "Amount", .position = {0, 90}, .size = {600, 90}}), {.fontSize = 72, .bold = true});
    engine::RectTransform* adButtons =
        widgets::Box(*ad, {.name = "Buttons", .position = {0, -100}, .size = {700, 130}});
    overlay->nitroAd->buttons = &adButtons->gameObject();
    engine::Handle<OnboardingWatchNitroAd> panelHandle(overlay->nitroAd);
    engine::Button* watch =
        widgets::Button(*adButtons, {.box = {.name = "WatchNitroAdButton", .position = {-180, 0}, .size = {320, 120}},
                                     .label = {.fontSize = 40, .bold = true, .term = "Onboarding/Career/WatchAd"}});
    watch->onClick.AddListener([panelHandle] {
      if (OnboardingWatchNitroAd* p = panelHandle.Get()) p->OnClickWatchAd();
    });
    engine::Button* cancel =
        widgets::Button(*adButtons, {.box = {.name = "CancelNitroAdButton", .position = {180, 0}, .size = {320, 120}},
                                     .label = {.fontSize = 40, .bold = true, .term = "Onboarding/Career/NotNow"}});
    cancel->onClick.AddListener([panelHandle] {
      if (OnboardingWatchNitroAd* p = panelHandle.Get()) p->OnClickCancel();
    });
    // The skip button is never shown here.
    engine::RectTransform* skip =
        widgets::Box(r, {.name = "DebugSkipButton", .anchor = {1, 1}, .position = {-120, -60}, .size = {200, 80}});
    overlay->debugSkipButton = &skip->gameObject();
  }
  // Made with the guides hidden; the advert panel hides itself.
  overlay->agents[0]->gameObject().SetActive(false);
  overlay->agents[1]->gameObject().SetActive(false);
  // This one has to be hidden here, because DisableEverything, which Revive uses to clear the
  // layer, does not cover the advert panel.
  overlay->nitroAd->gameObject().SetActive(false);
  return root;
}

}  // namespace Onboarding
