/*
 * Builds the popup that presents a chest's contents and sets the timing of its animations. Init()
 * turns the contents into hidden cards laid out in a row, and entering the popup hands each card,
 * and the coins, a delay taken from one shared timetable. The chest's own opening runs by itself
 * on its component. For the onboarding chest the close button is held back until a guided ending
 * has moved the chest aside and the player has tapped. Closing runs the stored callback, after any
 * guide has been put away.
 */
#include "menus/garage/ModUnboxingPopup.h"

#include <memory>
#include <utility>

#include "core/GameObject.h"
#include "core/Transform.h"
#include "core/tween/Tween.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "foundation/util/Collections.h"
#include "garage/mods/ModChestSpriteList.h"
#include "garage/mods/ModItemManager.h"
#include "menus/garage/GarageModsCards.h"
#include "menus/garage/ModBoxCard.h"
#include "menus/garage/ModUnboxingAnimations.h"
#include "menus/onboarding/OverlayOnboarding.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"
#include "ui/widgets/AnimatedWidgets.h"
#include "ui/widgets/CurrencyParticlesToTopBar.h"
#include "ui/widgets/ParticleAttractor.h"
#include "ui/widgets/WidgetArt.h"

namespace {

// Both the width of a cell and the step between cells, so neighbours touch without a gap.
constexpr float kCardCellWidth = 240;

// Four parabolas of falling height, the usual bounce ease. At 0.5 the second one applies and gives
// about 0.77; at 1 the last gives exactly 1. No piece rises above 1.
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

engine::RawImage* ChestImage(engine::Transform& parent, const char* name) {
  engine::RectTransform* box = widgets::Box(parent, {.name = name, .size = {300, 300}});
  auto* image = box->gameObject().AddComponent<engine::RawImage>();
  // The picture is decoration and must not take taps.
  image->raycastTarget = false;
  image->SetEnabled(false);  // drawn once a chest's picture is given
  return image;
}

engine::Handle<engine::GameObject> Build() {
  namespace L = PopupLayout;
  auto root = L::Root("ModUnboxingPopup");
  root->AddComponent<engine::CanvasGroup>();
  auto* popup = root->AddComponent<ModUnboxingPopup>();
  popup->useAnimator = false;
  engine::RectTransform* panel = L::Panel(root->transform(), {1700, 940});
  popup->title = widgets::Label(
      *widgets::Box(*panel, {.name = "Title", .anchor = {0.5f, 1}, .position = {0, -60}, .size = {1500, 90}}),
      {.fontSize = 52, .bold = true});

  engine::RectTransform* chest =
      widgets::Box(*panel, {.name = "Chest", .anchor = {0.5f, 1}, .position = {0, -280}, .size = {320, 320}});
  engine::RectTransform* glowBox = widgets::Box(*chest, {.name = "Glow", .size = {420, 420}});
  auto* glow = glowBox->gameObject().AddComponent<ModChestGlowAnimation>();
  glow->glow = widgets::Panel(*glowBox, {.sprite = "", .color = {1, 0.9f, 0.5f, 0.5f}, .plain = true});
  // The same two pictures serve two users: Init() gives them their textures, and the chest
  // animation switches between them.
  popup->readyChestImage = ChestImage(*chest, "ReadyChest");
  popup->openChestImage = ChestImage(*chest, "OpenChest");
  auto* chestAnimation = chest->gameObject().AddComponent<ModChestAnimation>();
  chestAnimation->closedImage = popup->readyChestImage;
  chestAnimation->openImage = popup->openChestImage;
  chestAnimation->glow = glow;
  popup->chestAnimation = chestAnimation;
  popup->cardSpawnPoint = widgets::Box(*chest, {.name = "CardSpawnPoint", .size = {10, 10}});

  popup->cardRow =
      widgets::Box(*panel, {.name = "CardRow", .anchor = {0.5f, 0.5f}, .position = {0, -120}, .size = {1600, 320}});

  engine::RectTransform* coins =
      widgets::Box(*panel, {.name = "Coins", .anchor = {0.5f, 0}, .position = {0, 140}, .size = {600, 120}});
  engine::RectTransform* stackBox =
      widgets::Box(*coins, {.name = "CoinStack", .position = {-160, 0}, .size = {120, 120}});
  auto* stack = stackBox->gameObject().AddComponent<UIDeck>();
  // The state names below must match what ModCoinsAnimation::StackState() returns. "empty" is a
  // box without an icon.
  stack->defaultState = "empty";
  widgets::Box(*stackBox, {.name = "empty", .stretch = widgets::Insets{}});
  const struct {
    const char* name;
    float size;
  } stacks[] = {{"small", 50}, {"medium", 80}, {"large", 120}};
  for (const auto& s : stacks)
    widgets::Icon(*widgets::Box(*stackBox, {.name = s.name, .size = {s.size, s.size}, .active = false}), "mod_coin");
  engine::Text* count =
      widgets::Label(*widgets::Box(*coins, {.name = "CoinCount", .position = {80, 0}, .size = {300, 100}}),
                     {.fontSize = 56, .bold = true});
  auto* coinsAnimation = coins->gameObject().AddComponent<ModCoinsAnimation>();
  coinsAnimation->countLabel = count;
  coinsAnimation->coinStack = stack;
  // The coin effect is kept at the chest's position, while the attractor's target is the stack, so
  // the coins travel from one to the other.
  coinsAnimation->chest = &chest->transform();
  // 1,000 coins and the burst at one particle per 5 coins.
  const IconBurst coinBurst = MakeIconBurst(
      root->transform(), {.name = "Coin", .icon = "mod_coin", .minSize = 36, .maxSize = 44, .maxParticles = 512});
  coinsAnimation->coinParticles = coinBurst.effect;
  coinBurst.attractor->target = &stackBox->transform();
  coinsAnimation->attractor = coinBurst.attractor;
  popup->coinsAnimation = coinsAnimation;

  ModUnboxingPopup* p = popup;
  popup->closeButton =
      L::Button(*panel, {.name = "OkButton", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {320, 100}},
                LocalizationManager::GetTranslation("Popup/ModUnboxingPopup/Ok"));
  popup->closeButton->onClick.AddListener([p] { p->OnClickOK(); });
  return root;
}

}  // namespace

// Cards follow each other at 0.3 s. For two cards the flights start at 1.8 and 2.1 s, the gains at
// 3.3 and 3.6 s, the coins at 2.8 s and the guided ending at 3.6 s. A gain comes 1.5 s after its
// flight starts, half a second after the card has finished turning. With no cards the lists are
// empty and the coins start at 2.2 s.
ModUnboxingPopup::Delays ModUnboxingPopup::DelaysFor(int32_t cards) {
  Delays d;
  float x = 0.2f;
  for (int32_t k = 0; k < cards; ++k) {
    x += 0.3f;
    d.flight.push_back(x + 1.3f);
    d.gain.push_back(x + 2.8f);
  }
  d.coins = x + 2.0f;
  d.guidedEnding = x + 2.8f;
  return d;
}

ModUnboxingPopup* ModUnboxingPopup::ShowPopup(const std::string& kindId, const ModChestContent& chestContent) {
  ModUnboxingPopup* popup = Popup<ModUnboxingPopup>::Open();
  // Init() has to fill the cards before the unboxing animation starts, as the timetable is made
  // for the cards present at that moment.
  if (popup) popup->Init(kindId, chestContent);
  return popup;
}

ModUnboxingPopup* ModUnboxingPopup::ShowPopup(const std::shared_ptr<ModChestInstance>& chest,
                                              const ModChestContent& chestContent) {
  return ShowPopup(chest ? chest->ID : std::string(), chestContent);
}

void ModUnboxingPopup::Init(const std::string& kindId, const ModChestContent& chestContent) {
  chestId = kindId;
  isOnboardingChest = kindId == ModItemManager::onboardingChestId;
  // From here on only GuidedEnding() brings the button back.
  if (isOnboardingChest && closeButton) closeButton->gameObject().SetActive(false);
  if (title) title->SetText(ModItems().GetLocalizedChestNameWithColor(kindId));
  content = chestContent;
  cards.clear();
  const ModChestSpriteList& sprites = ChestSpriteList();
  for (auto [image, texture] : {std::pair{openChestImage, sprites.GetOpenSprite(kindId)},
                                std::pair{readyChestImage, sprites.GetReadySprite(kindId)}}) {
    if (!image) continue;
    image->texture = texture;
    // A kind without a picture leaves its image undrawn.
    image->SetEnabled(texture != nullptr);
  }
  // Without a row the popup still shows title, chest and coins, just no cards.
  if (!cardRow) return;
  while (cardRow->childCount() > 0) engine::DestroyImmediate(cardRow->GetChild(0)->gameObject());
  std::vector<GarageModsCardSmall*> made;
  for (const auto& [modId, count] : content.mods) {
    // Entries with no count or an unknown mod get no card, so there can be fewer cards than
    // entries in the contents.
    if (count <= 0) continue;
    const auto mod = ModItems().GetModItem(modId);
    if (!mod) continue;
    engine::RectTransform* cell = widgets::Box(*cardRow, {.name = "Cell_" + modId, .size = {kCardCellWidth, 300}});
    GarageModsCardSmall* card = GarageModsCardSmall::Make(*cell, "ModCard_" + modId);
    card->Setup(mod);
    // The card stays hidden until its flight begins and switches it to "back".
    if (card->content) card->content->SetState("hidden", true);
    card->showRarityLable();
    card->gameObject().AddComponent<ModCardAnimation>()->card = card;
    made.push_back(card);
  }
  // Shuffling comes before the layout because the place in this list decides both the cell and the
  // moment of flight. The onboarding chest keeps the order of its contents.
  if (!isOnboardingChest) ZarnothUtils::ArrayUtil::Shuffle(made);
  // The cells side by side in list order, centred on the row.
  const float left = -kCardCellWidth * static_cast<float>(made.size() - (made.empty() ? 0 : 1)) / 2;
  // Three cards land at -240, 0 and 240. The empty case is treated apart above because subtracting
  // 1 from an unsigned size of 0 would wrap round.
  for (size_t i = 0; i < made.size(); ++i) {
    // The cell is moved, not the card, since the card's flight ends at the cell's origin.
    engine::Transform* cell = made[i]->transform().parent();
    cell->SetSiblingIndex(static_cast<int>(i));
    engine::AsRect(*cell)->SetAnchoredPosition({left + kCardCellWidth * static_cast<float>(i), 0});
  }
  cards = std::move(made);
}

void ModUnboxingPopup::OnEnter() {
  Popup<ModUnboxingPopup>::OnEnter();
  StartUnboxingAnimation();
}

void ModUnboxingPopup::StartUnboxingAnimation() {
  // Built from the same list that is walked below, so every index k has its entry in both delay
  // lists.
  const Delays d = DelaysFor(static_cast<int32_t>(cards.size()));
  // A world position; each card converts it into the space of its own cell.
  const engine::Vector3 start = cardSpawnPoint ? cardSpawnPoint->position() : engine::Vector3{};
  for (size_t k = 0; k < cards.size(); ++k) {
    GarageModsCardSmall* card = cards[k];
    if (auto* flight = card->gameObject().GetComponent<ModCardAnimation>())
      flight->DoUnboxingAnimation(start, d.flight[k]);
    // The card knows its mod but not the amount, so that is looked up again by ID.
    int32_t gained = 0;
    for (const auto& [modId, count] : content.mods)
      if (card->GetModItem() && modId == card->GetModItem()->ID) gained = count;
    card->ShowGain(gained, d.gain[k]);
  }
  // Runs for zero coins too; the burst still plays and the label ends at "+0".
  if (coinsAnimation) coinsAnimation->DoGainCoinsAnimation(content.modCoins, d.coins);
  if (isOnboardingChest) DoOnboardingAnimation(d.guidedEnding);
}

void ModUnboxingPopup::DoOnboardingAnimation(float delay) {
  if (closeButton) closeButton->gameObject().SetActive(false);
  StartRoutine(GuidedEnding(delay));
}

// Moves the chest aside, runs the guide if there is one, then lets the close button bounce in.
// Without an overlay the button follows directly after the chest has moved.
engine::Routine ModUnboxingPopup::GuidedEnding(float delay) {
  co_await engine::WaitForSecondsRealtime{delay};
  engine::RectTransform* chest = openChestImage ? engine::AsRect(openChestImage->gameObject()) : nullptr;
  if (chest) {
    // Start values are kept so that each step is computed from them. From scale 1 the chest is at
    // 0.875 halfway, 300 to the left and 30 down.
    const engine::Vector2 from = chest->anchoredPosition();
    const engine::Vector3 scale = chest->localScale();
    engine::Tween::Create(0.6f,
                          [chest, from, scale](float p) {
                            const float s = scale.x + (0.75f - scale.x) * p;
                            chest->SetLocalScale({s, s, s});
                            chest->SetAnchoredPosition({from.x - 600 * p, from.y - 60 * p});
                          })
        .SetEase(engine::Ease::InQuad)
        .SetUnscaledTime(true)
        .SetTarget(this);
  }
  // As long as the tween above, so the guide does not speak while the chest is still moving.
  co_await engine::WaitForSecondsRealtime{0.6f};
  if (!closeButton) co_return;
  // The guide asks for a tap, then points at the close button, which only then appears.
  if (Onboarding::OverlayOnboarding* o = Onboarding::OverlayOnboarding::Show()) {
    // Shared by the tap callback and the waiting routine; the callbacks own a share, so the flag
    // outlives whichever ends first.
    auto tapped = std::make_shared<bool>(false);
    Onboarding::OverlayHandle overlay(o);
    engine::Handle<engine::Transform> target(&closeButton->transform());
    o->ShowAgent(Onboarding::OverlayOnboarding::AgentPlacement::BottomRightBubbleTops,
                 Onboarding::OverlayOnboarding::AgentPose::ArmUnderline,
                 Onboarding::OverlayOnboarding::AgentType::OpenMouth, "Onboarding/Mods/AfterUnboxing",
                 [overlay, tapped, target] {
                   Onboarding::OverlayOnboarding* ov = overlay.Get();
                   if (!ov) return;
                   ov->ShowTapAnywhereToContinue([overlay, tapped, target] {
                     *tapped = true;
                     Onboarding::OverlayOnboarding* o2 = overlay.Get();
                     if (!o2) return;
                     // The screen is released before the arrow appears, or the button it points at
                     // could not be tapped.
                     o2->UnblockScreen();
                     o2->HideSpeachBubble();
                     if (target.Get())
                       o2->ShowArrow(target.Get(), 90, {0, -150, 0}, Onboarding::OverlayOnboarding::ArrowColor::Yellow);
                   });
                 });
    // A vanished overlay also ends the wait; otherwise the close button would never appear and the
    // player would be stuck.
    auto ready1 = [tapped, overlay] { return *tapped || !overlay.Get(); };
    co_await engine::WaitUntil{ready1};
  }
  if (!closeButton) co_return;
  engine::Transform* button = &closeButton->transform();
  closeButton->gameObject().SetActive(true);
  // Set to zero in the same step as the activation, so the button is not seen at full size before
  // the tween begins.
  button->SetLocalScale({0, 0, 0});
  engine::Tween::Create(0.8f,
                        [button](float p) {
                          const float s = OutBounce(p);
                          button->SetLocalScale({s, s, s});
                        })
      .SetUnscaledTime(true)
      .SetTarget(this);
}

void ModUnboxingPopup::OnClickOK() {
  // The flag and the callback are still read after this call, so the popup object has to last
  // until the method returns.
  Close();
  if (isOnboardingChest && Onboarding::OverlayOnboarding::current() && !Onboarding::OverlayOnboarding::IsDestroyed()) {
    Onboarding::OverlayOnboarding::current()->DisableEverything();
    Onboarding::OverlayOnboarding::Hide(true);
  }
  // Taken out and cleared before it runs, so a second tap can't run it again and the callback may
  // set a new one.
  auto done = std::move(onCloseUnboxing);
  onCloseUnboxing = nullptr;
  if (done) done();
}

void ModUnboxingPopup::OnDestroy() {
  // The chest and button tweens write through raw pointers, so they are stopped before the base
  // class cleans up.
  engine::Tweens::Kill(this);
  Popup<ModUnboxingPopup>::OnDestroy();
}

std::string ModUnboxingPopup::StatusLine() {
  ModUnboxingPopup* popup = nullptr;
  // There is no early exit: if several unboxing popups are in the list, the last one is reported.
  for (Popup<>* p : Popup<>::popupList())
    if (auto* u = dynamic_cast<ModUnboxingPopup*>(p)) popup = u;
  if (!popup) return "unboxing none";
  // The number counted up so far, which trails the popup's total until the last coin particle is
  // consumed.
  const int32_t shown = popup->coinsAnimation ? popup->coinsAnimation->shownCoins() : 0;
  return "unboxing " + popup->chestId + " cards " + std::to_string(popup->cards.size()) + " coins " +
         std::to_string(popup->content.modCoins) + " shown " + std::to_string(shown);
}

// Passes the builder itself; nothing is built at this point.
void ModUnboxingPopup::RegisterTemplate() { UIResources::RegisterPopup<ModUnboxingPopup>(&Build); }
