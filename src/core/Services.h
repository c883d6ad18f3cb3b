#pragma once
// A layer's services record: what the layer needs from the layers above it (a clock that asks
// the backend, a downloader, a sound player), gathered in one struct whose entries each document
// their default. Start-up (src/app) installs every record with one call per layer and logs the
// required entries it left empty; code reads `Get()` at the moment it needs a service, so the
// record can be installed after the objects that use it were made.
//
//   struct LevelServices : engine::ServicesRecord<LevelServices> {
//       std::function<int()> trackDetails;  // required; empty: the highest detail
//       std::vector<std::string_view> MissingRequired() const;
//   };
//
// Tests change single entries with `Edit` and put the record back as they found it.
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

template <class Record>
class ServicesRecord {
 public:
  static const Record& Get() { return Slot(); }
  static void Install(Record services) { Slot() = std::move(services); }
  template <class F>
  static void Edit(F&& edit) {
    edit(Slot());
  }

 private:
  static Record& Slot() {
    static Record record;
    return record;
  }
};

// Appends `name` to `missing` when the entry is empty.
template <class Entry>
void RequireService(std::vector<std::string_view>& missing, const Entry& entry, std::string_view name) {
  if (!entry) missing.push_back(name);
}

}  // namespace engine
