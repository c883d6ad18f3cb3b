#pragma once
// What the four wallet item sections share: one table from item id (as given, case-sensitive)
// to its counters. The table is ordered by id so the same data always gives the same text.

#include <cstdint>
#include <map>
#include <string>

#include "userdata/sections/UserDataRecord.h"

namespace ZarnNet::Glimra::UserData {

struct WalletItems : public IUserData {
  struct Item {
    int64_t earned = 0;
    int64_t spent = 0;
    int64_t bought = 0;
    // Written for readers of the file; never read back.
    int64_t count() const { return bought + earned - spent; }
  };

  std::map<std::string, Item> items;

  // The compact JSON text of the record, as its JSON conversion would dump it, written
  // directly: sections of many items are saved on every change.
  std::string WriteJsonText() const;
};
USERDATA_DECLARE_RECORD_JSON(WalletItems::Item)
USERDATA_DECLARE_RECORD_JSON(WalletItems)

}  // namespace ZarnNet::Glimra::UserData

// The four concrete sections differ only in their type name.
#define USERDATA_WALLET_ITEMS_SECTION(Type)              \
  namespace ZarnNet::Glimra::UserData {                  \
  struct Type : public WalletItems {                     \
    static constexpr std::string_view kTypeName = #Type; \
  };                                                     \
  USERDATA_DECLARE_RECORD_JSON(Type)                     \
  }

#define USERDATA_WALLET_ITEMS_JSON(Type)                                                                   \
  void to_json(::ZarnothUtils::Json& j, const Type& t) { to_json(j, static_cast<const WalletItems&>(t)); } \
  void from_json(const ::ZarnothUtils::Json& j, Type& t) { from_json(j, static_cast<WalletItems&>(t)); }

namespace ZarnNet::Glimra::UserData {
class MyUserDataBlobBase;

// The static routing from an item id to the section that holds it, by the store's item type of
// the trimmed, lower-cased id; the id itself is kept exactly as given.
struct WalletItemsRouting {
  static WalletItems& GetItemsCollection(const std::string& id);
  static MyUserDataBlobBase& GetItemsUserData(const std::string& id);
  static const WalletItems::Item* TryGetItem(const std::string& id);
  static void SetItem(const std::string& id, const WalletItems::Item& item);
  static void Save(const std::string& id);
};

}  // namespace ZarnNet::Glimra::UserData
