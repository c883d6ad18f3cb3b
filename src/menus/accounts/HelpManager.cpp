/*
 * Sends the help requests to one web page and keeps a small amount of state, the notification
 * count and the language code, on the scene's single instance. It also formats time spans as short
 * text.
 */
#include "menus/accounts/HelpManager.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "foundation/build/BuildInfo.h"
#include "foundation/localization/LocalizationManager.h"
#include "platform/browser/OpenUrl.h"

const char* HelpManager::defaultUrl() { return ZarnothUtils::BuildInfo::helpUrl; }

void HelpManager::ShowFAQs() {
  EnsureExistance();
  platform::OpenUrl(defaultUrl());
}

void HelpManager::ShowFAQSection(std::string_view) { ShowFAQs(); }
void HelpManager::ShowSingleFAQ(std::string_view) { ShowFAQs(); }

void HelpManager::RefreshLanguage() {
  std::string code = LocalizationManager::CurrentLanguageCode();
  // The lambda takes an unsigned char because tolower is undefined for negative values, which a
  // plain char can hold.
  std::transform(code.begin(), code.end(), code.begin(), [](unsigned char c) { return std::tolower(c); });
  currentLanguage = code;
}

void HelpManager::didReceiveNotificationCount(std::string_view count) {
  int value = 0;
  const char* end = count.data() + count.size();
  const auto [p, ec] = std::from_chars(count.data(), end, value);
  // The whole text has to be a number that fits an int. "12" sets 12, while "12a" stops before the
  // end and leaves the old count.
  if (ec == std::errc() && p == end && !count.empty()) notificationCount = value;
}

std::string HelpManager::GetFormattedTimeSpan(ZarnothUtils::TimeSpan span) {
  std::string text;
  // Days come from the floored total, the smaller units from what remains. Seconds appear only
  // below one minute, so 90 seconds give "1m".
  if (span.TotalDays() >= 1) text += std::to_string(static_cast<long long>(std::floor(span.TotalDays()))) + "d ";
  if (span.TotalHours() >= 1) text += std::to_string(span.Hours()) + "h ";
  if (span.TotalMinutes() >= 1)
    text += std::to_string(span.Minutes()) + "m";
  else
    text += std::to_string(span.Seconds()) + "s";
  return text;
}
