/*
 * Stores the two trail switches in the settings and tells subscribers. The handler list is never
 * changed in place: a change swaps in an edited copy, while Raise walks the list it loaded, so
 * handlers may subscribe or unsubscribe during it.
 */
#include "race/core/TrailOptions.h"

#include "race/RaceObjects.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Settings.h"

template <class Change>
void TrailOptionEvent::Replace(Change change) {
  std::shared_ptr<const List> seen = list_.load();
  for (;;) {
    auto next = std::make_shared<List>(*seen);
    change(*next);
    // On failure `seen` is reloaded and `change` runs again on a fresh copy, so a change must be
    // repeatable; Subscribe therefore copies its handler.
    if (list_.compare_exchange_weak(seen, std::shared_ptr<const List>(std::move(next)))) return;
  }
}

void TrailOptionEvent::Subscribe(std::weak_ptr<const void> lifetime, Handler handler) {
  Replace([&](List& list) { list.push_back({lifetime, handler}); });
}

void TrailOptionEvent::Unsubscribe(const std::weak_ptr<const void>& lifetime) {
  Replace([&](List& list) {
    // Tokens are matched by owner, so an expired one still finds its entries.
    std::erase_if(
        list, [&](const Entry& e) { return !e.lifetime.owner_before(lifetime) && !lifetime.owner_before(e.lifetime); });
  });
}

void TrailOptionEvent::Raise() const {
  const std::shared_ptr<const List> list = list_.load();
  for (const Entry& e : *list) {
    // Holding the lock keeps the subscriber alive until its handler returns.
    const std::shared_ptr<const void> keep = e.lifetime.lock();
    if (keep && e.handler) e.handler();
  }
}

namespace {

void Changed() {
  if (PlayerData().settings.isLoaded) PlayerData().settings.Save();
  TrailOptions::onTrailOptionClicked().Raise();
}

}  // namespace

namespace TrailOptions {

TrailOptionEvent& onTrailOptionClicked() {
  auto& event = Race().trailOptionClicked;
  if (!event) event = std::make_shared<TrailOptionEvent>();
  return *event;
}

void SetDisableTrails(bool on) {
  PlayerData().settings.data.disableTrailsToggle = on;
  Changed();
}

void SetOnlyNormalTrails(bool on) {
  PlayerData().settings.data.onlyNormalTrailsToggle = on;
  Changed();
}

}  // namespace TrailOptions
