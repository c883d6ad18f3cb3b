/*
 * Builds and drives the two reward widgets, a row for a won sled part and the counter of victory
 * chest keys. Both are built inactive and filled by Initialize or Init before they are activated.
 * A row sends its show, hide and pop requests to two animators, which accept them only while
 * active, so a request made too early is kept as a needTo flag and tried again in Update. The key
 * counter has no such requests: being enabled with a chest starts a timed routine that plays the
 * whole sequence.
 */
#include "menus/endrace/EndRaceRewardWidgets.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/tween/Tween.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "garage/BikeUpgradeManager.h"
#include "garage/SledEquipment.h"
#include "garage/mods/ModItemManager.h"
#include "menus/endrace/EndRaceView.h"
#include "menus/widgets/BikePartModel.h"
#include "menus/widgets/PartComparison.h"
#include "race/presentation/audio/Audio.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"

namespace {

void PlaySound(const std::string& sound) {
  if (Audio::hasInstance()) Audio::PlaySound(sound);
}

// Whitespace inside the text stays: " a b\n" gives "a b". Text of whitespace alone gives an empty
// string, which is caught first because the subtraction below needs a real position.
std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n");
  return text.substr(first, last - first + 1);
}

// The rarity shine: an int "rarity" and the triggers "hide" and "show".
engine::AnimatorControllerRef ShineController() {
  // Built on the first call and then shared by every row, so it must not be changed for one row
  // alone.
  static const engine::AnimatorControllerRef controller = [] {
    auto clip = [](const char* name, float from, float to) {
      auto c = std::make_shared<engine::AnimationClip>();
      c->name = name;
      c->length = 0.3f;
      c->curves.push_back(
          {"", engine::AnimatedProperty::Alpha, "", engine::AnimationCurve::EaseInOut(0, from, 0.3f, to)});
      return engine::AnimationClipRef(c);
    };
    auto made = std::make_shared<engine::AnimatorController>();
    made->states = {{"Hidden", clip("Hide", 1, 0)}, {"Shown", clip("Show", 0, 1)}};
    made->parameters = {{"rarity", engine::AnimatorParameterType::Int, 0},
                        {"hide", engine::AnimatorParameterType::Trigger, 0},
                        {"show", engine::AnimatorParameterType::Trigger, 0}};
    made->transitions = {{"", "Hidden", {{"hide", engine::AnimatorCondition::Mode::If}}},
                         {"", "Shown", {{"show", engine::AnimatorCondition::Mode::If}}}};
    return engine::AnimatorControllerRef(made);
  }();
  return controller;
}

}  // namespace

// ---------------------------------------------------------------- part row

EndRaceRewardsLayerReward* EndRaceRewardsLayerReward::Build(engine::Transform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "PartReward", .size = {280, 140}});
  widgets::Panel(*root, EndRaceView::Tint({0.12f, 0.2f, 0.36f, 0.95f}));
  auto* row = root->gameObject().AddComponent<EndRaceRewardsLayerReward>();
  // Two nested boxes: the inner one carries the shine and the model and can be moved away by
  // MoveTo, while the outer one stays in the row as the place ReInitializeItem brings it back to.
  engine::RectTransform* holder =
      widgets::Box(*root, {.name = "RewardAndShineParent", .position = {0, 20}, .size = {200, 80}});
  engine::RectTransform* container = widgets::Box(*holder, {.name = "RewardAndShine", .size = {200, 80}});
  container->gameObject().AddComponent<engine::CanvasGroup>();
  row->shineAnimator = container->gameObject().AddComponent<engine::Animator>();
  row->shineAnimator->SetController(ShineController());
  row->rewardAndShineContainerParent = &holder->gameObject();
  row->rewardAndShineContainer = &container->gameObject();
  row->partNameLabel = widgets::Label(
      *widgets::Box(*root, {.name = "PartName", .anchor = {0.5f, 1}, .position = {0, -20}, .size = {280, 40}}),
      {.fontSize = 24});
  engine::RectTransform* stats =
      widgets::Box(*root, {.name = "StatComparison", .anchor = {0.5f, 0}, .position = {0, 50}, .size = {280, 30}});
  row->statComparison = stats->gameObject().AddComponent<StatComparison>();
  row->statComparison->label = widgets::Label(*stats, {.fontSize = 20});
  row->equipButton =
      widgets::Button(*root, EndRaceView::TermButton({.name = "EquipButton", .position = {0, -50}, .size = {200, 40}},
                                                     "General/Button/Equip"));
  row->equipButton->onClick.AddListener([row] { row->OnClickEquip(); });
  root->gameObject().SetActive(false);
  return row;
}

// Kept before any move, since ReInitializeItem needs the original place after MoveTo has changed
// the local position.
void EndRaceRewardsLayerReward::Awake() {
  if (rewardAndShineContainer) localRewardParentSpawnPosition = rewardAndShineContainer->transform().localPosition();
}

bool EndRaceRewardsLayerReward::Initialize(const std::string& itemId) {
  const std::string id = Trim(itemId);
  BikePart* part = BikeUpgrades().GetBikePart(id);
  if (!part) {
    // Battle pass experience can arrive among the reward ids without being a part, so it is logged
    // as normal and not as an error. The row is turned off and false returned in both cases.
    if (id == EndRaceView::BattlePassXpName() && !id.empty())
      engine::Log::Debug("Battle pass experience");
    else
      engine::Log::Error("Cannot find part '" + id + "'");
    gameObject().SetActive(false);
    return false;
  }
  bikePart = part;
  // Parented to the inner container, so the model travels with it in MoveTo and ReInitializeItem.
  model = BikePartModel::Create(*part, gameObject().layer, rewardAndShineContainer->transform());
  model->scaler->SetLocalScale({modelScale, modelScale, modelScale});
  engine::Vector3 at = model->transform().localPosition();
  at.z -= modelTowardsCamera;
  model->transform().SetLocalPosition(at);
  model->StartIdleAnimation();
  bikePartAnimator = model->animator;
  partNameLabel->SetText(part->localizedRarity() + " " + part->localizedName());
  // On a row that is still inactive this just sets the flag, and OnEnable or Update sends the
  // rarity later. bikePart must be set by now, or the call returns without noting anything.
  SetShineAnimatorRarity();
  const BikePart* fitted = BikeTools::GetPart(PlayerData().equipment.data.currentBike(), part->type);
  statComparison->Init(StoreCompare::CompareParts(*part, fitted));
  return true;
}

// False for a missing animator too, so a show, hide or pop asked for before Initialize has made
// the model stays pending instead of reaching a null pointer.
bool EndRaceRewardsLayerReward::Ready(const engine::Animator* animator) const {
  return animator && animator->enabled() && animator->gameObject().activeInHierarchy();
}

// Callers test Ready first, as the animator is used here unchecked. The log entry is written here,
// so deferred requests appear when they are sent and not when they were asked for.
void EndRaceRewardsLayerReward::Fire(engine::Animator* animator, const char* trigger, const char* what) {
  animator->SetTrigger(trigger);
  requestsDone.push_back(what);
}

void EndRaceRewardsLayerReward::SetShineAnimatorRarity() {
  if (!bikePart) return;
  if (!Ready(shineAnimator)) {
    needToSetAnimatorRarity = true;
    return;
  }
  needToSetAnimatorRarity = false;
  shineAnimator->SetInteger("rarity", static_cast<int>(bikePart->rarity));
  requestsDone.push_back(fmt::format("rarity {}", static_cast<int>(bikePart->rarity)));
}

// A later request wins over an opposite one still pending.
void EndRaceRewardsLayerReward::HideShine() {
  // Clearing the opposite flag makes the last call win: ShowShine then HideShine on an inactive
  // row leaves just the hide pending, and one "shine hide" is sent once the animator is ready. The
  // other show and hide pairs work the same way.
  needToShowShine = false;
  needToHideShine = !Ready(shineAnimator);
  if (!needToHideShine) Fire(shineAnimator, "hide", "shine hide");
}

void EndRaceRewardsLayerReward::ShowShine() {
  needToHideShine = false;
  needToShowShine = !Ready(shineAnimator);
  if (!needToShowShine) Fire(shineAnimator, "show", "shine show");
}

void EndRaceRewardsLayerReward::HideBikePart() {
  needToShowBikePart = false;
  needToHideBikePart = !Ready(bikePartAnimator);
  if (!needToHideBikePart) Fire(bikePartAnimator, "hide", "part hide");
}

void EndRaceRewardsLayerReward::ShowBikePart() {
  needToHideBikePart = false;
  needToShowBikePart = !Ready(bikePartAnimator);
  if (!needToShowBikePart) Fire(bikePartAnimator, "show", "part show");
}

// Has no opposite to cancel, so a pending pop survives later show and hide calls. Several pops
// asked for while the animator is not ready become one.
void EndRaceRewardsLayerReward::Pop() {
  needToPop = !Ready(bikePartAnimator);
  if (!needToPop) Fire(bikePartAnimator, "pop", "part pop");
}

void EndRaceRewardsLayerReward::OnEnable() { SetShineAnimatorRarity(); }

// Each retry goes through the public method, which clears its own flag on success and sets it
// again otherwise. Rarity goes first so that it is set before a shine trigger sent in the same
// frame, and pop goes last so that it follows a pending show.
void EndRaceRewardsLayerReward::Update() {
  if (needToSetAnimatorRarity) SetShineAnimatorRarity();
  if (needToHideShine) HideShine();
  if (needToShowShine) ShowShine();
  if (needToHideBikePart) HideBikePart();
  if (needToShowBikePart) ShowBikePart();
  if (needToPop) Pop();
}

void EndRaceRewardsLayerReward::Show() {
  ShowBikePart();
  ShowShine();
  PlaySound("UI_reward_receive");
}

void EndRaceRewardsLayerReward::Hide() {
  HideBikePart();
  HideShine();
}

void EndRaceRewardsLayerReward::OnClickEquip() {
  if (!bikePart) return;
  PlaySound("UI_claim");
  auto& equipment = PlayerData().equipment;
  // A part of lower rarity is refused by the equip rule: the section is saved unchanged.
  BikeTools::TryEquipBikePart(equipment.data.currentBike(), *bikePart);
  equipment.Save();
  // Hidden whether or not the part was fitted, and nothing in the row turns it on again.
  equipButton->gameObject().SetActive(false);
  Pop();
}

void EndRaceRewardsLayerReward::ReInitializeItem() {
  engine::Transform& container = rewardAndShineContainer->transform();
  // The parent comes first because the position set below is relative to it. Place and scale are
  // then reset outright, which undoes whatever MoveTo left.
  container.SetParent(&rewardAndShineContainerParent->transform(), false);
  container.SetSiblingIndex(0);
  container.SetLocalPosition(localRewardParentSpawnPosition);
  container.SetLocalScale({1, 1, 1});
  Show();
}

void EndRaceRewardsLayerReward::MoveTo(engine::Transform& target, float seconds) {
  engine::Transform& container = rewardAndShineContainer->transform();
  // Keeps the container where it is on screen, so its local position becomes its offset from the
  // target. The tween shrinks that offset: 300 is 150 at an eased t of 0.5 and 0 at the end,
  // exactly on the target.
  container.SetParent(&target, true);
  const engine::Vector3 from = container.localPosition();
  // The tween can outlast the container, so it holds a handle and skips its step once the object
  // is gone.
  engine::Handle<engine::GameObject> moved(rewardAndShineContainer);
  engine::Tween::Create(seconds, [moved, from](float t) {
    if (moved) moved->transform().SetLocalPosition({from.x * (1 - t), from.y * (1 - t), from.z * (1 - t)});
  }).SetEase(engine::Ease::OutQuad);
}

// ---------------------------------------------------------------- victory points

EndRaceRewardsLayerVP* EndRaceRewardsLayerVP::Build(engine::Transform& parent) {
  engine::RectTransform* root =
      widgets::Box(parent, {.name = "VictoryPointsReward", .position = {300, 80}, .size = {400, 140}});
  auto* vp = root->gameObject().AddComponent<EndRaceRewardsLayerVP>();
  engine::RectTransform* deck =
      widgets::Box(*root, {.name = "ChestIcon", .anchor = {0, 0.5f}, .position = {70, 0}, .size = {120, 120}});
  vp->iconDeck = deck->gameObject().AddComponent<UIDeck>();
  // The deck's states go by the names of its child boxes, so "closed" and "open" here, in Init and
  // in Flow must stay the same as the names of the two panels below.
  vp->iconDeck->defaultState = "closed";
  widgets::Panel(*widgets::Box(*deck, {.name = "closed", .size = {120, 120}}),
                 EndRaceView::Tint({0.45f, 0.3f, 0.15f, 1}));
  widgets::Panel(*widgets::Box(*deck, {.name = "open", .size = {120, 120}}), EndRaceView::Tint({1, 0.8f, 0.3f, 1}));
  vp->vpText =
      widgets::Label(*widgets::Box(*root, {.name = "Keys", .position = {60, 0}, .size = {240, 120}}), {.fontSize = 48});
  engine::RectTransform* gained =
      widgets::Box(*root, {.name = "Gained", .anchor = {0.5f, 1}, .position = {60, 30}, .size = {240, 60}});
  vp->rewardCanvas = gained->gameObject().AddComponent<engine::CanvasGroup>();
  widgets::Label(*gained, {.fontSize = 40, .color = {1, 0.85f, 0.2f, 1}, .text = "+1"});
  root->gameObject().SetActive(false);
  return vp;
}

// Must run before the widget is activated, as OnEnable starts nothing without a chest. ownedKeys
// is taken to include the new keys already: with 7 owned, 2 gained and 10 needed it shows "5/10"
// and "+2", and Flow later changes the count to "7/10".
void EndRaceRewardsLayerVP::Init(int32_t victoryPoints) {
  victoryPointsGained = victoryPoints;
  chest = ModItems().GetVictoryChest();
  if (!chest) {
    gameObject().SetActive(false);
    return;
  }
  iconDeck->SetState("closed", true);
  vpText->SetText(fmt::format("{}/{}", chest->ownedKeys - victoryPointsGained, chest->requiredKeysToOpen));
  if (rewardCanvas)
    if (auto* label = rewardCanvas->gameObject().GetComponentInChildren<engine::Text>(true))
      label->SetText(fmt::format("+{}", victoryPointsGained));
}

void EndRaceRewardsLayerVP::OnEnable() {
  if (chest) StartRoutine(Flow());
}

engine::Routine EndRaceRewardsLayerVP::Flow() {
  // The tweens run apart from this routine and hold plain pointers to the widget's parts, so each
  // step tests this handle before it touches one.
  engine::Handle<engine::Component> self(this);
  co_await engine::WaitForSeconds{1.5f};
  if (rewardCanvas) {
    engine::RectTransform* canvas = engine::AsRect(rewardCanvas->transform());
    const engine::Vector2 from = canvas->anchoredPosition();
    engine::Tween::Create(1.0f, [self, canvas, from](float t) {
      // Falls 200 units towards the count, from y = 30 to -170 as built. The fade lasts from 0.3 s
      // to 0.8 s of this one-second drop, so the label is invisible before it stops.
      if (self) canvas->SetAnchoredPosition({from.x, from.y - 200 * t});
    }).SetEase(engine::Ease::OutQuad);
  }
  co_await engine::WaitForSeconds{0.3f};
  if (rewardCanvas) {
    engine::CanvasGroup* group = rewardCanvas;
    engine::Tween::Create(0.5f, [self, group](float t) {
      if (self) group->alpha = 1 - t;
    });
  }
  co_await engine::WaitForSeconds{0.3f};
  vpText->SetText(fmt::format("{}/{}", chest->ownedKeys, chest->requiredKeysToOpen));
  engine::Text* text = vpText;
  // The count's punch and its flash of green.
  engine::Tween::Create(0.33f, [self, text](float t) {
    if (!self) return;
    // Five full swings that die away with 1 - t: about 1.48 at an eased t of 0.05, about 0.58 at
    // 0.15, and exactly 1 at the end, so the text is left at its normal size.
    const float s = 1 + 0.5f * std::sin(t * 3.14159265f * 10) * (1 - t);
    text->transform().SetLocalScale({s, s, 1});
  }).SetEase(engine::Ease::OutQuad);
  engine::Tween::Create(0.3f,
                        [self, text](float t) {
                          // Red and blue fall from 1 to 0, taking white to pure green, and the
                          // follow-up tween raises them again over 0.4 s. Both assume a white
                          // label, which is also the colour it ends with.
                          if (self) text->color = {1 - t, 1, 1 - t, 1};
                        })
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([self, text] {
        if (!self) return;
        engine::Tween::Create(0.4f, [self, text](float t) {
          if (self) text->color = {t, 1, t, 1};
        }).SetEase(engine::Ease::OutQuad);
      });
  // With too few keys the sequence ends here and the icon stays closed.
  if (!ModChestRules::canBeOpened(chest)) co_return;
  co_await engine::WaitForSeconds{0.2f};
  engine::Transform* deck = &iconDeck->transform();
  engine::Tween::Create(0.25f, [self, deck](float t) {
    if (!self) return;
    // The same fading punch with two swings, peaking near 1.44 at t = 0.125 and ending at 1.
    const float s = 1 + 0.5f * std::sin(t * 3.14159265f * 4) * (1 - t);
    deck->SetLocalScale({s, s, 1});
  });
  // Shorter than the 0.25 s shake, so the icon changes to open while the chest is still moving.
  co_await engine::WaitForSeconds{0.175f};
  iconDeck->SetState("open", true);
}
