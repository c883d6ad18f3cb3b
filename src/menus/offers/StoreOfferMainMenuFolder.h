#pragma once
// The main menu's offer folder: a pile of at most two tiles of shuffled front offers with a
// running banner in front, each tile showing a colour offer's colours or the offer's picture with
// its currencies or extra text, and a countdown under 48 hours; a dot for free or unseen offers.
// The countdown reads the store's server-local clock both when shown and on every update, so a
// device clock set off never moves or ends a tile. The rules (storefolder) stand apart from the
// tiles so they can be driven frame by frame.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "core/Component.h"
#include "core/Math.h"
#include "userdata/StoreOffer.h"

namespace engine {
class GameObject;
class Image;
class InputField;
class RawImage;
class Text;
class Transform;
}  // namespace engine

namespace storefolder {

constexpr int64_t kCountdownLimitSeconds = 48 * 3600;

// "<sprite name=timer><color=#FFD02E>H:MM:SS</color>", hours cut toward zero.
std::string CountdownText(int64_t remainingSeconds);

// Candidates shuffled, the first two kept; a banner takes the first place.
std::vector<std::string> Pile(std::vector<std::string> candidates, const std::optional<std::string>& banner,
                              std::mt19937& rng);

struct Countdown {
  int64_t endOffer = 0;
  float timer = 0;
  bool shouldUpdate = false;
  bool visible = false;
  bool expired = false;
  std::string text;

  // First display: runs only for a timed offer outside the daily deals with 0 < left < 48 h.
  void Start(int64_t endTime, bool hasDuration, bool dailyDeal, int64_t serverLocalNow);
  // One frame; once a second the text follows serverLocalNow, and a passed end expires the tile.
  // Without a server time, or for a banner or freebie, the countdown is hidden instead.
  void Step(float dt, bool hasServerTime, bool updatable, int64_t serverLocalNow);
};

}  // namespace storefolder

class StoreOfferMainMenuFolder;

class StoreOfferMainMenuFile : public engine::Component {
 public:
  engine::GameObject* colorOfferObject = nullptr;
  engine::GameObject* imageOfferObject = nullptr;
  engine::GameObject* expirationObject = nullptr;
  engine::Text* expirationText = nullptr;
  engine::GameObject* titleObject = nullptr;
  engine::Text* title = nullptr;
  engine::RawImage* imageOffer = nullptr;
  engine::Image* canImageSpray = nullptr;
  engine::Image* backgroundImageToColor = nullptr;
  std::vector<engine::Image*> imageColors;
  engine::GameObject* currenciesNode = nullptr;
  engine::Text* hardCurrencyLabel = nullptr;
  engine::Text* softCurrencyLabel = nullptr;
  engine::Text* extraTextLabel = nullptr;
  std::shared_ptr<StoreOffer> offer;
  storefolder::Countdown countdown;
  StoreOfferMainMenuFolder* folder = nullptr;

  void Initialize(const std::shared_ptr<StoreOffer>& storeOffer, StoreOfferMainMenuFolder* owner);
  // The sled colours of a reward of colours only; empty when any item is something else.
  static std::vector<engine::Color> GetColorsFromOffer(const StoreOffer& storeOffer);
  void SetColorOfferObject(const std::vector<engine::Color>& colors);
  void SetImageOfferObject();
  void OnClickOffer();
  // "NAME" or "NAME H:MM:SS" while the countdown shows.
  std::string StatusLine() const;

  static StoreOfferMainMenuFile* Make(engine::Transform& parent, const std::string& name, engine::Vector2 size);

 protected:
  void Update() override;

 private:
  void ShowCountdown();
};

class StoreOfferMainMenuFolder : public engine::Component {
 public:
  static constexpr int32_t kTiles = 2;

  engine::Transform* content = nullptr;
  engine::Vector2 tileSize{};
  engine::InputField* debugText = nullptr;
  engine::GameObject* debugNode = nullptr;
  // The developer layout shows the override's panel; the main menu's keeps it hidden.
  bool showDebugNode = false;
  engine::GameObject* notification = nullptr;
  bool initialized = false;
  std::string lastDebugText;
  std::vector<std::shared_ptr<StoreOffer>> offers;
  std::vector<StoreOfferMainMenuFile*> displayedOffers;
  std::mt19937 rng{std::random_device{}()};

  void UpdateStoreOffers();
  void UpdateDisplayedOffers();
  void RemoveOffer(StoreOfferMainMenuFile* tile);
  static bool isBlocked();
  // "folder tiles N A | B notification shown|hidden" (a tile as its StatusLine).
  std::string StatusLine() const;

  static StoreOfferMainMenuFolder* Make(engine::Transform& parent, engine::Vector2 position, engine::Vector2 size);

 protected:
  void Awake() override;
  void OnEnable() override { initialized = false; }
  void FixedUpdate() override { UpdateStoreOffers(); }

 private:
  void Fill();
};
