#pragma once
// The two trail switches of the options popup and the event a running race's track particles
// listen to, so that the sleds apply the toggles again. Handlers may be added and removed from
// any thread: each change installs a new handler list by compare-and-swap.
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TrailOptionEvent {
 public:
  using Handler = std::function<void()>;

  // Called only while `lifetime` has not expired.
  void Subscribe(std::weak_ptr<const void> lifetime, Handler handler);
  // Drops every handler subscribed with this lifetime token.
  void Unsubscribe(const std::weak_ptr<const void>& lifetime);
  void Raise() const;
  size_t subscriberCount() const { return list_.load()->size(); }

 private:
  struct Entry {
    std::weak_ptr<const void> lifetime;
    Handler handler;
  };
  using List = std::vector<Entry>;
  template <class Change>
  void Replace(Change change);

  std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
};

namespace TrailOptions {

// This run's event (the RaceObjects record's).
TrailOptionEvent& onTrailOptionClicked();
// "Disable trails": no cosmetic or speed trail unless "only normal trails" is on.
void SetDisableTrails(bool on);
// "Only normal trails": the speed trail instead of the equipped cosmetic trail.
void SetOnlyNormalTrails(bool on);

}  // namespace TrailOptions
