#include "userdata/sections/WalletItems.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

void to_json(::ZarnothUtils::Json& j, const WalletItems::Item& t) {
    j = ::ZarnothUtils::Json::object();
    j["earned"] = t.earned;
    j["spent"] = t.spent;
    j["bought"] = t.bought;
    j["count"] = t.count();
}

void from_json(const ::ZarnothUtils::Json& j, WalletItems::Item& t) {
    RequireRecordObject(j, "WalletItems.Item");
    if (auto it = j.find("earned"); it != j.end()) it->get_to(t.earned);
    if (auto it = j.find("spent"); it != j.end()) it->get_to(t.spent);
    if (auto it = j.find("bought"); it != j.end()) it->get_to(t.bought);
}

USERDATA_RECORD_JSON(WalletItems, items)

}  // namespace ZarnNet::Glimra::UserData

// The routing lives here with the record; it reads the registry's four item sections.
#include <algorithm>
#include <cctype>

#include "userdata/UserDataManager.h"
#include "userdata/UserDataServices.h"

namespace ZarnNet::Glimra::UserData {

namespace {

int32_t ItemType(const std::string& id) {
    const auto& f = UserDataServices::Get().itemType;
    if (!f) return 0;
    auto begin = std::find_if_not(id.begin(), id.end(), [](unsigned char c) { return std::isspace(c); });
    auto end = std::find_if_not(id.rbegin(), id.rend(), [](unsigned char c) { return std::isspace(c); }).base();
    std::string key(begin, begin < end ? end : begin);
    std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
    return f(key);
}

}  // namespace

MyUserDataBlobBase& WalletItemsRouting::GetItemsUserData(const std::string& id) {
    switch (ItemType(id)) {
        case 1: return UserDataManager::walletSnowmobileParts;
        case 2: return UserDataManager::walletSnowmobileDecals;
        case 4: return UserDataManager::walletRiderGear;
        default: return UserDataManager::walletGeneralItems;
    }
}

WalletItems& WalletItemsRouting::GetItemsCollection(const std::string& id) {
    switch (ItemType(id)) {
        case 1: return UserDataManager::walletSnowmobileParts.data;
        case 2: return UserDataManager::walletSnowmobileDecals.data;
        case 4: return UserDataManager::walletRiderGear.data;
        default: return UserDataManager::walletGeneralItems.data;
    }
}

const WalletItems::Item* WalletItemsRouting::TryGetItem(const std::string& id) {
    const auto& items = GetItemsCollection(id).items;
    auto it = items.find(id);
    return it == items.end() ? nullptr : &it->second;
}

void WalletItemsRouting::SetItem(const std::string& id, const WalletItems::Item& item) {
    GetItemsCollection(id).items[id] = item;
}

void WalletItemsRouting::Save(const std::string& id) { GetItemsUserData(id).Save(); }

}  // namespace ZarnNet::Glimra::UserData
