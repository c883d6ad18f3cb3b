/*
 * Rotates cards of front offers through one clipped window, with a row of dots below.
 * StoreOfferScrollerCarousel holds the rules and knows only offer names, indices and timers;
 * StoreOfferScrollerController owns the cards and moves them to match. A store refresh fills
 * offers, cards are made for the new ones, and a card's name enters the carousel through Sync once
 * its loading is done. After that each frame ticks the carousel, places the cards and dots from
 * its state, and starts another refresh when the carousel says it is time.
 */
#include "menus/offers/StoreOfferScrollerController.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/GameObject.h"
#include "core/Object.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/offers/StoreOfferMainMenu.h"
#include "menus/offers/StoreOfferMainMenuDisplay.h"
#include "menus/offers/StoreOfferMainMenuFolder.h"
#include "progression/economy/StoreManager.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

// Merges the new set into the shown order instead of replacing it, so the cards do not jump about
// on a refresh. Names already shown keep their order, new ones join at the end and missing ones
// drop out. With A, B, C shown, C current and B, C, D given, the list becomes B, C, D and the
// current index moves from 2 to 1. An empty set resets the carousel, and the next offers start it
// anew.
void StoreOfferScrollerCarousel::UpdateDisplayedOffers(const std::vector<std::string>& offers) {
  knownOffers = static_cast<int32_t>(offers.size());
  if (offers.empty()) {
    isInitialized = false;
    displayedOffers.clear();
    currentDataIndex = -1;
    moveLeft = 0;
    return;
  }
  // The current card is remembered by name, because the removals below can shift its index.
  const std::string current = currentDataIndex >= 0 ? displayedOffers[static_cast<size_t>(currentDataIndex)] : "";
  bool changed = false;
  for (const std::string& id : offers) {
    if (std::find(displayedOffers.begin(), displayedOffers.end(), id) == displayedOffers.end()) {
      displayedOffers.push_back(id);
      changed = true;
    }
  }
  const auto gone = std::remove_if(displayedOffers.begin(), displayedOffers.end(), [&](const std::string& id) {
    return std::find(offers.begin(), offers.end(), id) == offers.end();
  });
  // Has to be read before the erase, which invalidates gone.
  if (gone != displayedOffers.end()) changed = true;
  displayedOffers.erase(gone, displayedOffers.end());
  const auto kept = std::find(displayedOffers.begin(), displayedOffers.end(), current);
  if (currentDataIndex >= 0 && kept == displayedOffers.end()) {
    // Both movements are forgotten, so the first remaining card shows without animation.
    moveLeft = 0;
    currentDataIndex = -1;
    // JumpToIndex refuses to act while a movement runs, and without a current card it sets the
    // index at once. Clearing moveLeft and currentDataIndex beforehand is therefore what makes
    // this call take effect immediately.
    JumpToIndex(0, kJumpTime);
  } else if (currentDataIndex >= 0) {
    currentDataIndex = static_cast<int32_t>(kept - displayedOffers.begin());
    // A movement under way goes on, but its goal must stay inside a list that may have shrunk:
    // target 2 with two cards left becomes 1.
    if (target >= 0 && moveLeft > 0) target = std::min(target, static_cast<int32_t>(displayedOffers.size()) - 1);
  } else if (changed && !isInitialized) {
    JumpToIndex(0, kJumpTime);
  }
  isInitialized = changed || !displayedOffers.empty();
}

// Returns true only when an animated movement begins; a direct change of the index, an empty list
// and a movement still running all give false. During a movement currentDataIndex keeps naming the
// leaving card, and Tick replaces it at the end.
bool StoreOfferScrollerCarousel::JumpToIndex(int32_t index, float animationTime) {
  const auto n = static_cast<int32_t>(displayedOffers.size());
  if (n == 0 || moveLeft > 0) return false;
  // Wraps in both directions. The extra + n is needed because the remainder of a negative number
  // is negative in C++: with n = 3, index -1 gives (-1 + 3) % 3 = 2, and index 3 gives 0. A single
  // card wraps onto itself, so it never moves.
  const int32_t to = ((index % n) + n) % n;
  if (currentDataIndex < 0 || to == currentDataIndex || animationTime <= 0) {
    currentDataIndex = to;
    return false;
  }
  target = to;
  moveLeft = moveTime = animationTime;
  return true;
}

// Returns true when the offers should be refreshed. The scroll timer stands still during a
// movement, so the sliding time does not shorten a card's rest, while the refresh timer runs all
// the time.
bool StoreOfferScrollerCarousel::Tick(float dt) {
  if (!isInitialized) return false;
  if (moveLeft > 0) {
    moveLeft -= dt;
    if (moveLeft <= 0) {
      moveLeft = 0;
      currentDataIndex = target;
      target = -1;
    }
  } else {
    scrollTimer += dt;
    if (scrollTimer >= scrollInterval) {
      // Subtracting keeps the overshoot for the next interval, so the rhythm does not slip with
      // the frame length. The refresh timer below starts from zero instead.
      scrollTimer -= scrollInterval;
      JumpToIndex(currentDataIndex + 1, kStepTime);
    }
  }
  updateTimer += dt;
  if (updateTimer >= updateFrequency) {
    updateTimer = 0;
    return true;
  }
  return false;
}

// Offers beyond kDotCount get no dot, and while a card past that point is current no dot is
// active. The count comes from the caller, which can include offers whose cards are still loading.
std::vector<StoreOfferScrollerCarousel::Dot> StoreOfferScrollerCarousel::Dots(int32_t offerCount) const {
  std::vector<Dot> dots(kDotCount, Dot::Hidden);
  if (!isInitialized) return dots;
  for (int32_t i = 0; i < std::min(offerCount, kDotCount); ++i) dots[static_cast<size_t>(i)] = Dot::Regular;
  if (currentDataIndex >= 0 && currentDataIndex < kDotCount) dots[static_cast<size_t>(currentDataIndex)] = Dot::Active;
  return dots;
}

std::string StoreOfferScrollerCarousel::StatusLine() const {
  const auto dots = Dots(knownOffers);
  const auto shown = std::count_if(dots.begin(), dots.end(), [](Dot d) { return d != Dot::Hidden; });
  std::string line = "carousel offers " + std::to_string(displayedOffers.size()) + " dots " + std::to_string(shown) +
                     " current " + std::to_string(currentDataIndex) + " ";
  line += currentDataIndex >= 0 ? displayedOffers[static_cast<size_t>(currentDataIndex)] : "-";
  return line;
}

// ---- the carousel on screen

namespace {

bool Front(OfferSpecialBehaviour b) {
  return b == OfferSpecialBehaviour::StoreFront || b == OfferSpecialBehaviour::Both ||
         b == OfferSpecialBehaviour::BothRepeated;
}

// A missing marker counts as the origin, so the cards can be placed without null checks at each
// use.
engine::Vector2 At(const engine::RectTransform* node) { return node ? node->anchoredPosition() : engine::Vector2{}; }

engine::Vector2 Lerp(engine::Vector2 a, engine::Vector2 b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}

// Sine ease in and out.
float Eased(float t) { return 0.5f - 0.5f * std::cos(std::numbers::pi_v<float> * std::clamp(t, 0.0f, 1.0f)); }

}  // namespace

StoreOfferMainMenuScrollerDot* StoreOfferScrollerController::MakeDot(engine::Transform& parent,
                                                                     const std::string& name) {
  engine::RectTransform* dot = widgets::Box(parent, {.name = name, .size = {18, 18}});
  auto* scrollDot = dot->gameObject().AddComponent<StoreOfferMainMenuScrollerDot>();
  constexpr engine::Color kRegular{0.75f, 0.8f, 0.9f, 0.6f}, kActive{1, 0.82f, 0.18f, 1};
  engine::RectTransform* regular = widgets::Box(*dot, {.name = "Regular", .stretch = widgets::Insets{3, 3, 3, 3}});
  widgets::Panel(*regular, {.sprite = "dot", .color = kRegular, .fallbackColor = kRegular});
  engine::RectTransform* active = widgets::Box(*dot, {.name = "Active", .stretch = widgets::Insets{}});
  widgets::Panel(*active, {.sprite = "dot", .color = kActive, .fallbackColor = kActive});
  scrollDot->regularGraphics = &regular->gameObject();
  scrollDot->activeGraphics = &active->gameObject();
  // Both graphics are built active, so this call is what leaves only the regular one showing.
  scrollDot->SetEnabled(false);
  return scrollDot;
}

// Keeps exactly one of the two graphics on, which is why the second test looks for equality: the
// regular one is wrong when it matches enabled. PlaceCards' companion UpdateDots calls this every
// frame, so nothing is set unless it differs.
void StoreOfferMainMenuScrollerDot::SetEnabled(bool enabled) {
  if (activeGraphics && activeGraphics->activeSelf() != enabled) activeGraphics->SetActive(enabled);
  if (regularGraphics && regularGraphics->activeSelf() == enabled) regularGraphics->SetActive(!enabled);
}

bool StoreOfferScrollerController::isBlocked() {
  return StoreOfferMainMenuDisplay::isBlocked() || !ZarnothUtils::TimeUtil::hasOfflineServerTime() ||
         !DownloadableAssetManager::hasDownloadedMainAssets();
}

// The dots are made before the first request, so an answer finds them ready. The template is not
// copied; its presence only decides whether dots are made, and it is hidden itself. started_ keeps
// an enabling that comes before this point from asking for offers too early.
void StoreOfferScrollerController::Start() {
  if (visibleContent) visibleContent->SetActive(false);
  if (scrollDotTemplate) {
    scrollDotTemplate->gameObject().SetActive(false);
    for (int32_t i = 0; i < StoreOfferScrollerCarousel::kDotCount && ScrollDotContainer; ++i) {
      StoreOfferMainMenuScrollerDot* dot = MakeDot(*ScrollDotContainer, "Dot" + std::to_string(i));
      dot->gameObject().SetActive(false);
      scrollDots.push_back(dot);
    }
  }
  started_ = true;
  UpdateStoreOffers();
}

void StoreOfferScrollerController::OnEnable() {
  if (started_) UpdateStoreOffers();
}

void StoreOfferScrollerController::UpdateStoreOffers() {
  // The flag holds back further requests while it is set, for example when an enabling and a due
  // refresh fall together.
  if (isBlocked() || updatedThisFrame) return;
  updatedThisFrame = true;
  engine::Handle<StoreOfferScrollerController> self(this);
  StoreManager::UpdateStoreOffers(engine::Handle<engine::Component>(this))
      .Then([self] {
        // The block is checked again, since the menu may have changed while the request ran; the
        // offers shown before then stay as they are.
        if (!self || isBlocked()) return;
        self->offers.clear();
        for (const auto& o : PlayerData().storeInfo.data.currentStoreOffers)
          if (o && Front(o->specialBehaviour) && StoreManager::IsAvailable(*o)) self->offers.push_back(o);
        self->UpdateDisplayedOffers();
        self->UpdateDots();
      })
      .Fail([](const Tessolt::Value&) {});
}

// Cards are keyed by offerName, so a kept offer keeps its loaded card across refreshes, and a
// second offer of the same name gets none. The method ends with its own Sync, because removals and
// unchanged cards bring no callback that would do it.
void StoreOfferScrollerController::UpdateDisplayedOffers() {
  // Cards of vanished offers go; new offers get a card, counted once it is ready.
  for (auto it = cards.begin(); it != cards.end();) {
    const bool kept =
        std::any_of(offers.begin(), offers.end(), [&](const auto& o) { return o->offerName == it->first; });
    if (kept) {
      ++it;
      continue;
    }
    if (it->second) engine::Destroy(&it->second->gameObject());
    // Must come before the erase from cards, as the name it compares with lives in that entry.
    std::erase(readyCards, it->first);
    it = cards.erase(it);
  }
  engine::Handle<StoreOfferScrollerController> self(this);
  // A card loads its pictures as routines of its own widgets, which run only while it is active:
  // the clipped content shows while cards load, each waiting out of view at the entry point.
  const bool making =
      std::any_of(offers.begin(), offers.end(), [&](const auto& o) { return !cards.count(o->offerName); });
  if (making && offersParent && visibleContent && !visibleContent->activeSelf()) visibleContent->SetActive(true);
  for (const auto& offer : offers) {
    if (cards.count(offer->offerName) || !offersParent) continue;
    StoreOfferMainMenu* card = StoreOfferMainMenu::Make(*offersParent, offer->offerName, cardSize);
    cards[offer->offerName] = card;
    if (auto* rt = engine::AsRect(card->transform())) rt->SetAnchoredPosition(At(startPosition));
    card->gameObject().SetActive(true);
    // A copy of the name goes into the callback, since offers may be refilled before the card is
    // ready. If the card was dropped in the meantime, the lookup fails and the late result is
    // ignored.
    const std::string name = offer->offerName;
    card->Initialize(engine::Handle<engine::Component>(this), offer, nullptr).Then([self, name] {
      if (!self || !self->cards.count(name)) return;
      self->readyCards.push_back(name);
      self->Sync();
    });
  }
  Sync();
}

// Passes on only names that are both loaded and still offered, in the order their loading
// finished, which becomes the order of rotation.
void StoreOfferScrollerController::Sync() {
  std::vector<std::string> ready;
  for (const std::string& name : readyCards)
    if (std::any_of(offers.begin(), offers.end(), [&](const auto& o) { return o->offerName == name; }))
      ready.push_back(name);
  carousel.UpdateDisplayedOffers(ready);
  // The content is hidden only when nothing can be shown and nothing is on its way. Three cards
  // with none ready keep it active, because hiding it would stop their loading.
  const bool loading = readyCards.size() < cards.size();
  if (visibleContent && !carousel.isInitialized && !loading) visibleContent->SetActive(false);
  PlaceCards();
  UpdateDots();
}

StoreOfferMainMenu* StoreOfferScrollerController::currentOffer() const {
  if (carousel.currentDataIndex < 0) return nullptr;
  const auto it = cards.find(carousel.displayedOffers[static_cast<size_t>(carousel.currentDataIndex)]);
  return it == cards.end() ? nullptr : it->second;
}

// Puts every card in one of four states: entering, current, loading or resting. At the middle of a
// movement in a window 400 wide, the entering card is at x = 200 and the leaving one at x = -200,
// so they travel edge to edge. The order of the tests matters: resting comes last and catches
// loaded cards that are neither current nor the target.
void StoreOfferScrollerController::PlaceCards() {
  const int32_t current = carousel.currentDataIndex;
  const int32_t target = carousel.TargetIndex();
  const float e = Eased(carousel.MoveProgress());
  for (auto& [name, card] : cards) {
    if (!card) continue;
    const auto at = std::find(carousel.displayedOffers.begin(), carousel.displayedOffers.end(), name);
    const auto index =
        at == carousel.displayedOffers.end() ? -1 : static_cast<int32_t>(at - carousel.displayedOffers.begin());
    auto* rt = engine::AsRect(card->transform());
    if (!rt) continue;
    // Only what changes is set: the resting cards are left alone frame after frame.
    engine::GameObject& go = card->gameObject();
    auto place = [&go, rt](bool shown, engine::Vector2 to) {
      if (go.activeSelf() != shown) go.SetActive(shown);
      if (rt->anchoredPosition() != to) rt->SetAnchoredPosition(to);
    };
    if (index >= 0 && index == target)
      place(true, Lerp(At(startPosition), At(displayPosition), e));
    else if (index >= 0 && index == current)
      place(true, target >= 0 ? Lerp(At(displayPosition), At(endPosition), e) : At(displayPosition));
    else if (std::find(readyCards.begin(), readyCards.end(), name) == readyCards.end())
      place(true, At(startPosition));  // still loading, out of view
    else
      place(false, At(startPosition));
  }
  // Content that was hidden comes back here as soon as a card is current.
  if (visibleContent && current >= 0 && !visibleContent->activeSelf()) visibleContent->SetActive(true);
}

void StoreOfferScrollerController::UpdateDots() {
  // Without cards every dot is hidden.
  const auto dots = carousel.Dots(static_cast<int32_t>(offers.size()));
  for (size_t i = 0; i < scrollDots.size() && i < dots.size(); ++i) {
    if (!scrollDots[i]) continue;
    const bool shown = dots[i] != StoreOfferScrollerCarousel::Dot::Hidden;
    if (scrollDots[i]->gameObject().activeSelf() != shown) scrollDots[i]->gameObject().SetActive(shown);
    scrollDots[i]->SetEnabled(dots[i] == StoreOfferScrollerCarousel::Dot::Active);
  }
}

void StoreOfferScrollerController::Update() {
  if (isBlocked()) {
    blockedLastFrame = true;
    return;
  }
  // Step does nothing until the carousel has a card, so its refresh timer cannot fetch the first
  // offers. The end of a block must therefore ask for them directly when there are none.
  if (blockedLastFrame && offers.empty()) UpdateStoreOffers();
  blockedLastFrame = false;
  Step(engine::Time::deltaTime());
}

// The tick comes first so that cards and dots show this frame's state. The refresh is asked for
// last, after everything is placed.
void StoreOfferScrollerController::Step(float dt) {
  if (!carousel.isInitialized) return;
  const bool refresh = carousel.Tick(dt);
  PlaceCards();
  UpdateDots();
  if (refresh) UpdateStoreOffers();
}

// The offer count covers loaded cards only, the dots all front offers up to kDotCount. With three
// offers and one card ready, one offer stands beside several dots.
std::string StoreOfferScrollerController::StatusLine() const {
  const auto dots = carousel.Dots(static_cast<int32_t>(offers.size()));
  const auto shown =
      std::count_if(dots.begin(), dots.end(), [](auto d) { return d != StoreOfferScrollerCarousel::Dot::Hidden; });
  const StoreOfferMainMenu* card = currentOffer();
  return "carousel offers " + std::to_string(carousel.displayedOffers.size()) + " dots " + std::to_string(shown) +
         " current " + std::to_string(carousel.currentDataIndex) + " " +
         (card && card->offer && visibleContent && visibleContent->activeSelf() ? card->offer->offerName : "-");
}

std::string StoreOfferScrollerController::OffersStatusLine() {
  // The last made is on top: the developer layout over the main menu's.
  const StoreOfferScrollerController* carousel = nullptr;
  for (const StoreOfferScrollerController* c : engine::FindObjectsOfType<StoreOfferScrollerController>(false))
    carousel = c;
  const StoreOfferMainMenuFolder* folder = nullptr;
  for (const StoreOfferMainMenuFolder* f : engine::FindObjectsOfType<StoreOfferMainMenuFolder>(false)) folder = f;
  return "offers " + (carousel ? carousel->StatusLine() : std::string("carousel none")) + " " +
         (folder ? folder->StatusLine() : std::string("folder none"));
}

StoreOfferScrollerController* StoreOfferScrollerController::Make(engine::Transform& parent, engine::Vector2 position,
                                                                 engine::Vector2 size) {
  engine::RectTransform* rt = widgets::Box(parent, {.name = "StoreOfferCarousel", .position = position, .size = size});
  auto* carousel = rt->gameObject().AddComponent<StoreOfferScrollerController>();
  constexpr float kDotsHeight = 34;
  // The dots get a strip at the bottom and the cards the rest. A size of 400 by 334 gives cards of
  // 400 by 300; the window's centre then lies 150 below the top edge, and the dots' centre 17
  // above the bottom.
  carousel->cardSize = {size.x, size.y - kDotsHeight};
  // The cards slide in from the right and out to the left, clipped to the visible part.
  engine::RectTransform* visible = widgets::Box(*rt, {.name = "VisibleContent",
                                                      .anchor = {0.5f, 1},
                                                      .position = {0, -carousel->cardSize.y / 2},
                                                      .size = carousel->cardSize});
  visible->gameObject().AddComponent<engine::RectMask2D>();
  carousel->visibleContent = &visible->gameObject();
  carousel->offersParent = visible;
  // The markers are children of the same node as the cards, so their positions can be used for a
  // card unchanged. The entry and the exit lie one full width to either side, just outside the
  // clipped window.
  carousel->startPosition = widgets::Box(*visible, {.name = "StartPosition", .position = {size.x, 0}});
  carousel->displayPosition = widgets::Box(*visible, {.name = "DisplayPosition"});
  carousel->endPosition = widgets::Box(*visible, {.name = "EndPosition", .position = {-size.x, 0}});
  engine::RectTransform* dots = widgets::Box(
      *rt,
      {.name = "ScrollDots", .anchor = {0.5f, 0}, .position = {0, kDotsHeight / 2}, .size = {size.x, kDotsHeight}});
  auto* row = dots->gameObject().AddComponent<engine::HorizontalLayoutGroup>();
  row->spacing = 8;
  row->childAlignment = engine::TextAnchor::MiddleCenter;
  row->childControlWidth = row->childControlHeight = false;
  row->childForceExpandWidth = row->childForceExpandHeight = false;
  carousel->ScrollDotContainer = dots;
  // Made under the root and not in the dot row, where it would take up room in the layout.
  StoreOfferMainMenuScrollerDot* scrollDot = MakeDot(*rt, "DotTemplate");
  carousel->scrollDotTemplate = scrollDot;
  return carousel;
}
