// Save-section files lie in the player's data folder and their values come back from the
// backend: the file's wrapper and the record text inside it are read as the section does, for
// several record kinds. Bad input ends in an exception; an accepted record writes a text that
// reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Log.h"
#include "foundation/json/JsonFile.h"
#include "userdata/sections/Career.h"
#include "userdata/sections/DailyDash.h"
#include "userdata/sections/Equipment.h"
#include "userdata/sections/ModsUserData.h"
#include "userdata/sections/Settings.h"
#include "userdata/sections/Stats.h"
#include "userdata/sections/Teams.h"
#include "userdata/sections/Versus.h"
#include "userdata/sections/WalletCurrencies.h"
#include "userdata/sections/WalletGeneralItems.h"

using namespace ZarnNet::Glimra::UserData;
using ZarnothUtils::Json;

namespace {

template <class T>
void ReadRecord(const std::string& text) {
  T record{};
  ParseRecordText(text).get_to(record);
  record.OnLoad();
  const Json written = record;
  const std::string first = written.dump();
  T again{};
  ParseRecordText(first).get_to(again);
  again.OnLoad();
  const Json rewritten = again;
  if (rewritten.dump() != first) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  const uint8_t kind = data[0];
  const std::vector<uint8_t> bytes(data + 1, data + size);
  std::string text;
  try {
    // The high bit: the bytes are a whole section file, whose "savedValue" holds the record.
    if ((kind & 0x80) != 0) {
      const Json file = ZarnothUtils::JsonFile::Parse(bytes);
      if (!file.is_object()) return 0;
      const auto value = file.find("savedValue");
      if (value == file.end() || !value->is_string()) return 0;
      text = value->get<std::string>();
    } else {
      text.assign(bytes.begin(), bytes.end());
    }
    switch (kind % 10) {
      case 0:
        ReadRecord<WalletCurrencies>(text);
        break;
      case 1:
        ReadRecord<WalletGeneralItems>(text);
        break;
      case 2:
        ReadRecord<Equipment>(text);
        break;
      case 3:
        ReadRecord<Career>(text);
        break;
      case 4:
        ReadRecord<Stats>(text);
        break;
      case 5:
        ReadRecord<ModsUserData>(text);
        break;
      case 6:
        ReadRecord<Settings>(text);
        break;
      case 7:
        ReadRecord<Teams>(text);
        break;
      case 8:
        ReadRecord<Versus>(text);
        break;
      default:
        ReadRecord<DailyDash>(text);
        break;
    }
  } catch (const std::exception&) {}
  return 0;
}
