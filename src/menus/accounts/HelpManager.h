#pragma once
// The game's help links where a help-desk service would sit: every request for help opens the
// help-centre FAQ page in the browser; the notification callbacks only keep a count.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "foundation/singleton/SceneSingleton.h"
#include "foundation/time/DateTime.h"

class HelpManager : public ZarnothUtils::SceneSingleton<HelpManager> {
 public:
  static constexpr const char* section_general = "9";
  static constexpr const char* section_achievements = "12";
  static constexpr const char* section_gameplay = "13";
  static constexpr const char* section_unlocks = "14";
  static constexpr const char* section_purchases = "15";
  static constexpr const char* question_quickplay = "66";
  static constexpr const char* question_timeattack = "67";
  static constexpr const char* question_jam = "78";
  static constexpr const char* question_rocketmission = "81";
  static constexpr const char* question_backflipmission = "82";
  static constexpr const char* question_versus = "126";
  static const char* defaultUrl();

  // The unread count lives on the one instance (no state outside the records).
  int notificationCount = 0;
  ZarnothUtils::DateTime lastNotificationUpdate;
  std::string currentLanguage;

  static void ShowFAQs();
  // The ids are not used: the same page opens.
  static void ShowFAQSection(std::string_view sectionId);
  static void ShowSingleFAQ(std::string_view questionId);

  void RefreshLanguage();
  std::map<std::string, std::string> GetMetaData() const { return {}; }
  static std::map<std::string, std::string> GetConfigMap() { return {{"showSearchOnNewConversation", "yes"}}; }

  // A whole number sets the count; anything else leaves it.
  void didReceiveNotificationCount(std::string_view count);
  void didReceiveInAppNotificationCount(std::string_view count) { didReceiveNotificationCount(count); }
  void didReceiveUnreadMessagesCount(std::string_view count) { didReceiveNotificationCount(count); }
  void PollNotifications() {}
  void helpshiftSessionEnded(std::string_view) {}
  void updateMetaData() {}
  void Login() {}
  void Logout() {}

  // "1d 2h 3m", "2d 0h 0m", "1m", "45s": days and hours once reached, then minutes or seconds.
  static std::string GetFormattedTimeSpan(ZarnothUtils::TimeSpan span);

 protected:
  void Init() override { notificationCount = 0; }
};
