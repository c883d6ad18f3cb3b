#pragma once
// The EventsLog save section's record: two bounded lists of text lines (oldest first) about
// purchases, earnings and received items.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct EventsLog : public IUserData {
  static constexpr std::string_view kTypeName = "EventsLog";
  static constexpr size_t MaxImportantLogs = 400;
  static constexpr size_t MaxRegularLogs = 200;

  struct PurchaseLog {
    std::string currencyType;
    double amount = 0;
    std::string isoCurrencyCode, rewardId, source, productWalletId;
    std::string Line() const;
  };
  struct PlayerEarningsLog {
    std::string raceId, currencyType;
    int64_t amount = 0;
    std::string source;
    std::string Line() const;
  };
  struct ReceivedItemLog {
    std::string productWalletId, rewardId;
    int64_t amount = 0;
    std::string source;
    std::string Line() const;
  };

  std::vector<std::string> importantLogs;
  std::vector<std::string> regularLogs;

  void AddLog(bool isImportant, const std::string& line);
  template <class Record>
  void AddLog(bool isImportant, const Record& record) {
    AddLog(isImportant, record.Line());
  }

  // The server time in the lines, in the general date-and-time pattern.
  static std::string TimeText();
};
USERDATA_DECLARE_RECORD_JSON(EventsLog)

}  // namespace ZarnNet::Glimra::UserData
