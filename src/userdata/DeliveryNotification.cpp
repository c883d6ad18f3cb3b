#include "userdata/DeliveryNotification.h"

#include <string>

#include "foundation/localization/LocalizationManager.h"
#include "platform/notifications/LocalNotification.h"
#include "platform/notifications/Notifications.h"
#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/Deliveries.h"
#include "userdata/UserDataServices.h"

namespace ZarnNet::Glimra::UserData {

namespace {

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

}  // namespace

bool ScheduleNextDeliveryNotification() {
  const auto& deliveries = PlayerData().deliveries.data;
  if (deliveries.shipment.empty()) return false;
  const Deliveries::Shipment* next = nullptr;
  const auto id = deliveries.GetNextDeliveryNotification(&next);
  if (!id || !next || !next->isEnoughTimeForNotification()) return false;
  std::string text = LocalizationManager::GetTranslation(kPartHasArrivedTerm);
  std::pair<std::string, std::string> typeAndRarity;
  if (const auto& names = UserDataServices::Get().partTypeAndRarity) typeAndRarity = names(*id);
  ReplaceAll(text, "{[TYPE]}", typeAndRarity.first);
  ReplaceAll(text, "{[RARITY]}", typeAndRarity.second);
  const auto arrival = next->arrivalDate.WithKind(ZarnothUtils::DateTimeKind::Utc).ToLocalTime();
  platform::LocalNotification::Schedule(arrival.Ticks(), text, kDeliverBikePartIntent,
                                        platform::Notifications::defaultTitle);
  return true;
}

}  // namespace ZarnNet::Glimra::UserData
