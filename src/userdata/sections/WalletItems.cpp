/*
 * Converts item tables to and from JSON and routes an item id to one of four wallet sections. The
 * store's item type picks the section, and the id as given is the key inside it. Changing an item
 * takes two calls with the same id: SetItem alters the table in memory, then Save writes the
 * section that holds it.
 */
#include "userdata/sections/WalletItems.h"

#include "userdata/JsonText.h"
#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

namespace {

// Keys appended straight to the ordered object: they are unique by construction, and the keyed
// insert would search the whole object for each one (quadratic in a section of many items).
using Members = ::ZarnothUtils::Json::object_t::Container;
// Discards whatever j held and returns the vector beneath its ordered object, so the reference
// goes stale once j is assigned again.
Members& MembersOf(::ZarnothUtils::Json& j) {
  j = ::ZarnothUtils::Json::object();
  return static_cast<Members&>(j.get_ref<::ZarnothUtils::Json::object_t&>());
}

}  // namespace

void to_json(::ZarnothUtils::Json& j, const WalletItems::Item& t) {
  auto& m = MembersOf(j);
  m.reserve(4);
  m.emplace_back("earned", t.earned);
  m.emplace_back("spent", t.spent);
  m.emplace_back("bought", t.bought);
  m.emplace_back("count", t.count());
}

// An absent counter keeps its present value, and "count" is ignored because it follows from the
// other three.
void from_json(const ::ZarnothUtils::Json& j, WalletItems::Item& t) {
  RequireRecordObject(j, "WalletItems.Item");
  if (auto it = j.find("earned"); it != j.end()) t.earned = RequireInteger(*it, "earned", -maxCounter, maxCounter);
  if (auto it = j.find("spent"); it != j.end()) t.spent = RequireInteger(*it, "spent", -maxCounter, maxCounter);
  if (auto it = j.find("bought"); it != j.end()) t.bought = RequireInteger(*it, "bought", -maxCounter, maxCounter);
}

void to_json(::ZarnothUtils::Json& j, const WalletItems& t) {
  MembersOf(j).emplace_back("items", ::ZarnothUtils::Json::object());
  // The empty "items" value appended above is the only member, so front() reaches it without a key
  // search.
  auto& items = MembersOf(j.front() = ::ZarnothUtils::Json());
  items.reserve(t.items.size());
  for (const auto& [id, item] : t.items) {
    ::ZarnothUtils::Json value;
    to_json(value, item);
    items.emplace_back(id, std::move(value));
  }
}

// Field names and order must match the to_json pair above, or the two ways of writing would
// differ. One item "a" with earned 5, spent 2, bought 1 gives
// {"items":{"a":{"earned":5,"spent":2,"bought":1,"count":4}}}.
std::string WalletItems::WriteJsonText() const {
  std::string out;
  out.reserve(16 + items.size() * 80);
  out += "{\"items\":{";
  bool first = true;
  for (const auto& [id, item] : items) {
    if (!first) out += ',';
    first = false;
    JsonText::AppendString(out, id);
    out += ":{\"earned\":";
    JsonText::AppendNumber(out, item.earned);
    out += ",\"spent\":";
    JsonText::AppendNumber(out, item.spent);
    out += ",\"bought\":";
    JsonText::AppendNumber(out, item.bought);
    out += ",\"count\":";
    JsonText::AppendNumber(out, item.count());
    out += '}';
  }
  out += "}}";
  return out;
}

void from_json(const ::ZarnothUtils::Json& j, WalletItems& t) {
  RequireRecordObject(j, "WalletItems");
  if (auto it = j.find("items"); it != j.end() && !it->is_null()) it->get_to(t.items);
}

}  // namespace ZarnNet::Glimra::UserData

// The routing lives here with the record; it reads the registry's four item sections.
#include <algorithm>
#include <cctype>

#include "userdata/UserDataManager.h"
#include "userdata/MyUserData.h"
#include "userdata/sections/WalletGeneralItems.h"
#include "userdata/sections/WalletRiderGear.h"
#include "userdata/sections/WalletSnowmobileDecals.h"
#include "userdata/sections/WalletSnowmobileParts.h"
#include "userdata/UserDataServices.h"

namespace ZarnNet::Glimra::UserData {

namespace {

int32_t ItemType(const std::string& id) {
  const auto& f = UserDataServices::Get().itemType;
  // With no type service set, every id falls through to the general section.
  if (!f) return 0;
  auto begin = std::find_if_not(id.begin(), id.end(), [](unsigned char c) { return std::isspace(c); });
  auto end = std::find_if_not(id.rbegin(), id.rend(), [](unsigned char c) { return std::isspace(c); }).base();
  // For an id of spaces only, begin is at the end and end at the start, so the check yields an
  // empty key instead of a reversed range.
  std::string key(begin, begin < end ? end : begin);
  std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return std::tolower(c); });
  return f(key);
}

}  // namespace

// Its cases must pair with those of GetItemsCollection, or Save would write a different section
// from the one SetItem changed.
MyUserDataBlobBase& WalletItemsRouting::GetItemsUserData(const std::string& id) {
  switch (ItemType(id)) {
    case 1:
      return PlayerData().walletSnowmobileParts;
    case 2:
      return PlayerData().walletSnowmobileDecals;
    case 4:
      return PlayerData().walletRiderGear;
    default:
      return PlayerData().walletGeneralItems;
  }
}

WalletItems& WalletItemsRouting::GetItemsCollection(const std::string& id) {
  switch (ItemType(id)) {
    case 1:
      return PlayerData().walletSnowmobileParts.data;
    case 2:
      return PlayerData().walletSnowmobileDecals.data;
    case 4:
      return PlayerData().walletRiderGear.data;
    default:
      return PlayerData().walletGeneralItems.data;
  }
}

// "Sled" and "sled" route to the same section but are separate entries there. The pointer refers
// into the map and lasts until that entry is erased or the table replaced.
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
