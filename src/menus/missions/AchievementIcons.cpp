/*
 * Picks the sprite name for an achievement from a table keyed by trigger type, and falls back to
 * one default name when no entry fits. GetIcon only reads the table; Shipped builds the built-in
 * one on its first call and hands every caller the same constant object.
 */
#include "menus/missions/AchievementIcons.h"

using achievements::TriggerType;

std::string AchievementIcons::GetIcon(const achievements::Achievement& a) const {
  const auto it = families.find(a.triggerType);
  if (it == families.end() || it->second.list.empty()) return defaultIcon;
  const auto& list = it->second.list;
  const std::string zone = a.zone();
  const Family* entry = nullptr;
  if (zone.empty()) {
    if (a.familyOrder < 0) {
      entry = &list.front();
    } else if (list.front().isSameIcon && !list.front().icon.empty()) {
      // One picture serves the whole family here, so the order is not looked at, not even an order
      // of 0.
      entry = &list.front();
    } else if (a.familyOrder >= 1 && static_cast<size_t>(a.familyOrder) <= list.size()) {
      // Orders count from 1: order 2 reads list[1], while order 3 in a list of two leaves entry
      // null and so gives the default icon.
      entry = &list[static_cast<size_t>(a.familyOrder - 1)];
    }
  } else {
    for (const Family& f : list)
      if (f.zone == zone) {
        entry = &f;
        break;
      }
  }
  return entry && !entry->icon.empty() ? entry->icon : defaultIcon;
}

const AchievementIcons& AchievementIcons::Shipped() {
  static const AchievementIcons icons = [] {
    AchievementIcons i;
    i.defaultIcon = "trophy";
    // Adds a zone-less entry marked as shared, so orders -1, 0 and 7 all end at the same picture.
    auto same = [&](TriggerType t, const char* icon) { i.families[t].list.push_back({"", true, icon}); };
    for (TriggerType t :
         {TriggerType::BackflipsDone, TriggerType::BackflipsInSingleRace, TriggerType::BackflipsPerSingleJump})
      same(t, "arrow_left");
    for (TriggerType t :
         {TriggerType::FrontflipsDone, TriggerType::FrontflipsInSingleRace, TriggerType::FrontflipsPerSingleJump})
      same(t, "arrow_right");
    for (TriggerType t :
         {TriggerType::Airtime, TriggerType::AirTimeInSingleJump, TriggerType::UpsideDownTime, TriggerType::Wheelie,
          TriggerType::Stoppies, TriggerType::SingleWheelie, TriggerType::SingleStoppie})
      same(t, "timer");
    for (TriggerType t : {TriggerType::TotalCrashes, TriggerType::CrashFinishLine, TriggerType::CrashAndWin})
      same(t, "mark_cross");
    for (TriggerType t : {TriggerType::WhipsDone, TriggerType::WhipPassingOpponent}) same(t, "bolt");
    for (TriggerType t : {TriggerType::CompleteRaces, TriggerType::JamsPlayed}) same(t, "ticket_white");
    same(TriggerType::CollectItem, "nitro");
    return i;
  }();
  return icons;
}
