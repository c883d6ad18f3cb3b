#pragma once
// The race's event hub between the code that notices race situations (trick detection, the
// participant's fixed step, the game mode, the game core) and the sled mods that react to them.
// Raisers do not know which mods are fitted; mods do not know who raises. One hub belongs to
// each game mode.
//
// A subscription may carry its subscriber's lifetime token (a weak pointer): once the token has
// expired the callback is skipped and dropped, so a raise never reaches a destroyed mod, whether
// or not anyone unsubscribed. Main thread only.
#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class PlayerModsEventHandler;

// What the mods need of the game mode; the game mode implements it.
class ModsGameMode {
 public:
  virtual ~ModsGameMode() = default;
  virtual bool allowMods() const = 0;
  // The mode's hub, made with the mode; may be null.
  virtual std::shared_ptr<PlayerModsEventHandler> playerModsEventHandler() = 0;
  // The game core's race has started (its gate opened); false without a game core.
  virtual bool hasRaceStarted() const = 0;

  // The current game mode, none between races (RaceServices::modsGameMode for tests).
  static ModsGameMode* Current();
};

// One event: callbacks in subscription order.
template <class... Args>
class ModsEvent {
 public:
  using Callback = std::function<void(Args...)>;

  // Lives as long as the hub (or until unsubscribed).
  void Subscribe(Callback callback) { entries_.push_back({{}, false, std::move(callback)}); }
  // Called only while `lifetime` has not expired.
  void Subscribe(std::weak_ptr<const void> lifetime, Callback callback) {
    entries_.push_back({std::move(lifetime), true, std::move(callback)});
  }
  // Drops every callback subscribed with this lifetime token.
  void Unsubscribe(const std::weak_ptr<const void>& lifetime) {
    for (auto& e : entries_)
      if (e.bound && !e.lifetime.owner_before(lifetime) && !lifetime.owner_before(e.lifetime)) e.dropped = true;
    Prune();
  }

  void Raise(Args... args) {
    ++raising_;
    // By index: a callback may subscribe more (they are called too) or end a subscriber.
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].dropped) continue;
      std::shared_ptr<const void> keep;
      if (entries_[i].bound) {
        keep = entries_[i].lifetime.lock();
        if (!keep) {
          entries_[i].dropped = true;
          continue;
        }
      }
      Callback call = entries_[i].callback;
      call(args...);
    }
    --raising_;
    Prune();
  }

  void Clear() {
    for (auto& e : entries_) e.dropped = true;
    Prune();
  }
  // Subscriptions whose subscriber still lives.
  size_t subscriberCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
      return !e.dropped && (!e.bound || !e.lifetime.expired());
    }));
  }

 private:
  struct Entry {
    std::weak_ptr<const void> lifetime;
    bool bound = false;
    Callback callback;
    bool dropped = false;
  };
  void Prune() {
    if (raising_ > 0) return;
    std::erase_if(entries_, [](const Entry& e) { return e.dropped || (e.bound && e.lifetime.expired()); });
  }
  std::vector<Entry> entries_;
  int raising_ = 0;
};

class PlayerModsEventHandler {
 public:
  using Event = ModsEvent<>;

  Event OnBackflip, OnFrontflip, OnCrash;
  Event OnSpeedBoostEnter, OnSpeedBoostLeave;
  Event OnWaterEnter, OnWaterLeave, OnPowderEnter, OnPowderLeave, OnIceEnter, OnIceLeave, OnRampEnter, OnRampLeave;
  // (position, number of players); 1 is leading.
  ModsEvent<int, int> OnPositionChanged;
  Event OnRestart, OnStartRace, OnRollCageCollision;

  // The current game mode's hub; without one, a new hub nobody else holds, so subscriptions to
  // it are lost and raising on it reaches no one.
  static std::shared_ptr<PlayerModsEventHandler> instance();

  void CallOnBackflip() { OnBackflip.Raise(); }
  void CallOnFrontflip() { OnFrontflip.Raise(); }
  // The participant's crash.
  void CallOnCrash() { OnCrash.Raise(); }
  void CallSpeedBoostEnter() { OnSpeedBoostEnter.Raise(); }
  void CallSpeedBoostLeave() { OnSpeedBoostLeave.Raise(); }
  void CallOnWaterEnter() { OnWaterEnter.Raise(); }
  void CallOnWaterLeave() { OnWaterLeave.Raise(); }
  void CallOnIceEnter() { OnIceEnter.Raise(); }
  void CallOnIceLeave() { OnIceLeave.Raise(); }
  void CallOnPowderEnter() { OnPowderEnter.Raise(); }
  void CallOnPowderLeave() { OnPowderLeave.Raise(); }
  void CallOnRampEnter() { OnRampEnter.Raise(); }
  void CallOnRampLeave() { OnRampLeave.Raise(); }
  void CallOnPositionChanged(int position, int numberOfPlayers) { OnPositionChanged.Raise(position, numberOfPlayers); }
  void CallOnRestart() { OnRestart.Raise(); }
  void CallOnStartRace() { OnStartRace.Raise(); }
  void CallOnRollCageCollision() { OnRollCageCollision.Raise(); }

  // Drops every subscription of all seventeen events.
  void Reset();
};
