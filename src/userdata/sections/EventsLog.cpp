/*
 * Turns purchases, earnings and received items into single text lines and keeps them in two capped
 * lists. The template AddLog calls Line, which stamps the server time at that moment, and hands
 * the text to the other AddLog, which makes room and appends it.
 */
#include "userdata/sections/EventsLog.h"

#include "foundation/time/DotNetFormat.h"
#include "foundation/time/TimeUtil.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

USERDATA_RECORD_JSON(EventsLog, importantLogs, regularLogs)

using ZarnothUtils::DotNetFormat;

std::string EventsLog::TimeText() {
  // The device culture is the invariant one on this platform: "MM/dd/yyyy HH:mm:ss".
  return ZarnothUtils::TimeUtil::serverTime().ToInvariantString();
}

std::string EventsLog::PurchaseLog::Line() const {
  return DotNetFormat::Format("PURCHASE from {0} | {1}, {2}, {3}, {4}, {5}, {6}",
                              {source, TimeText(), currencyType, amount, isoCurrencyCode, rewardId, productWalletId});
}

std::string EventsLog::PlayerEarningsLog::Line() const {
  return DotNetFormat::Format("EARNINGS from {0} | {1}, {2}, {3}, {4}",
                              {source, TimeText(), currencyType, static_cast<long long>(amount), raceId});
}

std::string EventsLog::ReceivedItemLog::Line() const {
  return DotNetFormat::Format("EARNINGS from {0} | {1}, {2}, {3}, {4}",
                              {source, TimeText(), static_cast<long long>(amount), rewardId, productWalletId});
}

void EventsLog::AddLog(bool isImportant, const std::string& line) {
  auto& list = isImportant ? importantLogs : regularLogs;
  const size_t limit = isImportant ? MaxImportantLogs : MaxRegularLogs;
  // Removes enough from the front, the oldest end, to leave room for one line: 200 regular lines
  // lose 1, while 205 read from a file lose 6, leaving 199 before the new one.
  if (list.size() >= limit)
    list.erase(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(list.size() - limit + 1));
  list.push_back(line);
}

}  // namespace ZarnNet::Glimra::UserData
