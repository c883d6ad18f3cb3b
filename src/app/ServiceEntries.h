#pragma once
// Every entry of every services record, whether start-up filled it, and the short list of
// entries that wait for a subsystem not built yet. Start-up fills every other entry; a test
// (tests/app) holds the wiring to that, and `--verbose` logs the waiting ones at start.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace glimra::app {

struct ServiceEntry {
  std::string name;  // "Record.entry"
  bool filled = false;
  std::size_t size = 0;  // bytes the entry takes in its record
  // A seam: the game leaves it at its documented default and tests put their own in, so it
  // counts as neither filled nor waiting.
  bool seam = false;
};

struct ServiceRecordEntries {
  std::string_view record;
  std::size_t recordSize = 0;  // sizeof the record: the entries' sizes add up to it
  std::vector<ServiceEntry> entries;
};

// Each record with all its entries, as installed now.
std::vector<ServiceRecordEntries> AllServiceEntries();

// The subsystems (numbered as in the game's overview) not built yet: the only ones an entry may
// wait on.
const std::vector<int>& UnbuiltSubsystems();

// An entry left empty until the subsystem that answers it is built.
struct WaitingService {
  std::string_view entry;
  int subsystem = 0;
};
const std::vector<WaitingService>& WaitingServices();

// The empty entries that are neither seams nor on the waiting list, and the listed ones that are
// filled.
std::vector<std::string> UnlistedEmptyServices();
std::vector<std::string> ListedButFilledServices();

// One debug line per waiting entry still empty: "services waiting: <Record>.<entry> (subsystem N)".
void LogWaitingServices();

}  // namespace glimra::app
