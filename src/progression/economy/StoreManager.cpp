/*
 * Forwards each item-id question unchanged to the object GarageStore() returns and hands back its
 * answer, so lookup rules and naming belong there and callers need only this class.
 */
#include "progression/economy/StoreManager.h"

StoreManager::ItemType StoreManager::GetItemType(const std::string& itemId) {
  return GarageStore().GetItemType(itemId);
}

std::vector<std::string> StoreManager::GetAllItemKeys() { return GarageStore().GetAllItemKeys(); }

bool StoreManager::RewardContainsDecals(const std::vector<std::string>& itemIds) {
  return GarageStore().RewardContainsDecals(itemIds);
}

std::string StoreManager::GetItemNameLocalized(const std::string& itemId) {
  return GarageStore().GetItemNameLocalized(itemId);
}

std::string StoreManager::GetItemNameAndPrefixLocalized(const std::string& itemId) {
  return GarageStore().GetItemNameAndPrefixLocalized(itemId);
}
