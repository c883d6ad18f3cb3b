/*
 * Shows up to two store offers side by side and steps through the others from one fill to the
 * next. Update decides when to act, UpdateOffers refreshes the store's offers, and Fill hands the
 * available ones to two slots. Each slot has two cards: a new offer loads into the hidden one
 * while the other stays on screen, and PostInitializeSwitchOffer swaps them once loading is done.
 * Both steps work from the slot's index, so Initialize has to come first.
 */
#include "menus/offers/StoreOfferMainMenuDisplay.h"

#include "core/Assets.h"
#include "core/GameObject.h"
#include "core/Scene.h"
#include "core/Time.h"
#include "engine/ui/RectTransform.h"
#include "foundation/files/DownloadableAssetManager.h"
#include "foundation/time/TimeUtil.h"
#include "menus/offers/StoreOfferMainMenu.h"
#include "progression/economy/StoreManager.h"
#include "ui/framework/LoadingScreen.h"
#include "ui/UIServices.h"
#include "ui/framework/Popup.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/StoreInfo.h"

namespace {

constexpr engine::Vector2 kCardSize{520, 300};

bool Front(OfferSpecialBehaviour b) {
  return b == OfferSpecialBehaviour::StoreFront || b == OfferSpecialBehaviour::Both ||
         b == OfferSpecialBehaviour::BothRepeated;
}

std::string NameOf(const StoreOfferMainMenuBuffer& slot) {
  const StoreOfferMainMenu* card = slot.front();
  if (!slot.root || !slot.root->activeSelf() || !card || !card->gameObject().activeSelf() || !card->offer) return "-";
  return card->offer->offerName;
}

}  // namespace

void StoreOfferMainMenuBuffer::Hide() {
  if (root) root->SetActive(false);
}

Tessolt::Promise<> StoreOfferMainMenuBuffer::Initialize(const engine::Handle<engine::Component>& listener,
                                                        const std::shared_ptr<StoreOffer>& storeOffer,
                                                        StoreOfferMainMenuDisplay* display) {
  // Flipped before loading, so the card on screen is left alone while the other is filled. That
  // card compares the new offer with the one it held itself, from the fill before last, not with
  // the visible one.
  index = (index + 1) % 2;
  return front()->Initialize(listener, storeOffer, display);
}

// Belongs after the promise from Initialize has resolved: switching the card on runs its OnEnable,
// which writes the countdown only for an initialized card.
void StoreOfferMainMenuBuffer::PostInitializeSwitchOffer() {
  if (StoreOfferMainMenu* back = offers[static_cast<size_t>((index + 1) % 2)]) back->gameObject().SetActive(false);
  if (StoreOfferMainMenu* card = front()) card->gameObject().SetActive(true);
}

bool StoreOfferMainMenuDisplay::isBlocked() {
  if (Popup<>::isShowingPopup()) return true;
  // Asked of the one instance each, as this runs every frame while something holds the display back.
  if (LoadingScreen::IsShowing()) return true;
  const auto& duel = UIServices::Get().duelMatchmakingShowing;
  return duel && duel();
}

std::vector<std::shared_ptr<StoreOffer>> StoreOfferMainMenuDisplay::FrontOffers() {
  std::vector<std::shared_ptr<StoreOffer>> taken;
  for (const auto& o : PlayerData().storeInfo.data.currentStoreOffers)
    if (o && Front(o->specialBehaviour) && StoreManager::IsAvailable(*o)) taken.push_back(o);
  return taken;
}

// With three offers, no welcome offer and first at 0, the pairs run (1,2), (2,0), (0,1). A welcome
// offer always takes the second place: with welcome 2 and first 1 the step lands on 2 and moves on
// to 0, giving (0,2). n must be at least 2 for the places to differ. The modulo also brings an
// index left from a longer list back into range.
StoreOfferMainMenuDisplay::Pair StoreOfferMainMenuDisplay::NextPair(int32_t n, int32_t first, int32_t welcome) {
  Pair p{(first + 1) % n, 0};
  p.second = (p.first + 1) % n;
  if (welcome >= 0) {
    p.second = welcome;
    if (p.first == welcome) p.first = (p.first + 1) % n;
  }
  return p;
}

void StoreOfferMainMenuDisplay::Update() {
  updateTimer += engine::Time::deltaTime();
  // Tried on each frame until an update gets through, since isShowing is set only after
  // UpdateOffers has passed its own checks. From then on the timer sets the pace.
  if (!isShowing && DownloadableAssetManager::hasDownloadedMainAssets() &&
      ZarnothUtils::TimeUtil::hasOfflineServerTime()) {
    updateTimer = 0;
    UpdateOffers();
  }
  if (updateTimer >= updateFrequency) {
    updateTimer = 0;
    UpdateOffers();
  }
}

void StoreOfferMainMenuDisplay::UpdateOffers() {
  // Checked here and not only in Update, because a card whose offer has run out calls in directly.
  if (isBlocked() || updatedThisFrame || !ZarnothUtils::TimeUtil::hasOfflineServerTime() ||
      !DownloadableAssetManager::hasDownloadedMainAssets())
    return;
  isShowing = true;
  updatedThisFrame = true;
  engine::Handle<StoreOfferMainMenuDisplay> self(this);
  StoreManager::UpdateStoreOffers(engine::Handle<engine::Component>(this))
      .Then([self] {
        // Asked again, as a popup or the loading screen may have opened while the offers were on
        // their way.
        if (!self || isBlocked()) return;
        self->Fill(FrontOffers());
      })
      .Fail([](const Tessolt::Value&) {});
}

void StoreOfferMainMenuDisplay::Fill(const std::vector<std::shared_ptr<StoreOffer>>& taken) {
  offers = taken;
  const auto n = static_cast<int32_t>(offers.size());
  engine::Handle<engine::Component> listener(this);
  engine::Handle<StoreOfferMainMenuDisplay> self(this);
  if (n == 0) {
    firstOffer.Hide();
    secondOffer.Hide();
    return;
  }
  if (n == 1) {
    // The second slot goes at once, while the first appears when its card is ready. The rotation
    // index is left alone for a single offer.
    secondOffer.Hide();
    firstOffer.Initialize(listener, offers[0], this).Then([self] {
      if (!self) return;
      self->firstOffer.root->SetActive(true);
      self->firstOffer.PostInitializeSwitchOffer();
      ++self->refreshes;
    });
    return;
  }
  int32_t welcome = -1;
  for (int32_t i = 0; i < n && welcome < 0; ++i)
    if (offers[static_cast<size_t>(i)]->abTestKey.find(kWelcomeKey) != std::string::npos) welcome = i;
  const Pair p = NextPair(n, firstOfferIndex, welcome);
  firstOfferIndex = p.first;
  secondOfferIndex = p.second;
  std::vector<Tessolt::Promise<>> both{firstOffer.Initialize(listener, offers[static_cast<size_t>(p.first)], this),
                                       secondOffer.Initialize(listener, offers[static_cast<size_t>(p.second)], this)};
  // Both slots switch together after both have loaded, so a new offer does not stand beside an old
  // one. If something blocks the display by then, the visible cards stay.
  Tessolt::Promise<>::All(listener, both).Then([self] {
    if (!self || isBlocked()) return;
    for (StoreOfferMainMenuBuffer* slot : {&self->firstOffer, &self->secondOffer}) {
      slot->root->SetActive(true);
      slot->PostInitializeSwitchOffer();
    }
    ++self->refreshes;
    engine::Assets::UnloadUnusedAssets();
  });
}

std::string StoreOfferMainMenuDisplay::StatusLine() const {
  return "display " + std::to_string(refreshes) + " " + NameOf(firstOffer) + " | " + NameOf(secondOffer);
}

StoreOfferMainMenuDisplay* StoreOfferMainMenuDisplay::Make(engine::Transform& parent, engine::Vector2 position) {
  engine::RectTransform* rt = widgets::Box(
      parent, {.name = "StoreOfferDisplay", .position = position, .size = {kCardSize.x * 2 + 40, kCardSize.y}});
  auto* display = rt->gameObject().AddComponent<StoreOfferMainMenuDisplay>();
  int s = 0;
  for (StoreOfferMainMenuBuffer* slot : {&display->firstOffer, &display->secondOffer}) {
    // The slots sit 280 to either side (520 / 2 + 20), which leaves 40 between the cards and fills
    // the display's width of 1080.
    engine::RectTransform* slotRect =
        widgets::Box(*rt, {.name = s == 0 ? "FirstOffer" : "SecondOffer",
                           .position = {(s == 0 ? -1.0f : 1.0f) * (kCardSize.x / 2 + 20), 0},
                           .size = kCardSize});
    slot->root = &slotRect->gameObject();
    for (int c = 0; c < 2; ++c)
      slot->offers[static_cast<size_t>(c)] = StoreOfferMainMenu::Make(*slotRect, "Card" + std::to_string(c), kCardSize);
    slot->index = 1;  // the first fill takes card 0
    slotRect->gameObject().SetActive(false);
    ++s;
  }
  return display;
}
