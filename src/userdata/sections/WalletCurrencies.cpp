#include "userdata/sections/WalletCurrencies.h"

#include "userdata/sections/RecordJson.h"

namespace ZarnNet::Glimra::UserData {

void to_json(::ZarnothUtils::Json& j, const WalletCurrencies::Currency& t) {
  j = ::ZarnothUtils::Json::object();
  j["earned"] = t.earned;
  j["spent"] = t.spent;
  j["bought"] = t.bought;
}

// The counters must be whole numbers within the counter range: a balance is their sum.
void from_json(const ::ZarnothUtils::Json& j, WalletCurrencies::Currency& t) {
  RequireRecordObject(j, "WalletCurrencies::Currency");
  for (auto [key, counter] : {std::pair{"earned", &t.earned}, {"spent", &t.spent}, {"bought", &t.bought}}) {
    if (auto it = j.find(key); it != j.end() && !it->is_null())
      *counter = RequireInteger(*it, key, -maxCounter, maxCounter);
  }
}
USERDATA_RECORD_JSON(WalletCurrencies, soft, hard, rewind, nitro, modCoins)

}  // namespace ZarnNet::Glimra::UserData
