/*
 * Keeps the latest HUD calls in a ring of reused slots, with a running total per call name. Both
 * live in the record that Race() holds, made on first access and then switched off and empty.
 * Calls pass the header's check of the switch before they are stored, and are read back oldest
 * first. The totals also cover calls the ring has since overwritten.
 */
#include "race/core/hud/HUDCallLog.h"

#include <cstdio>
#include <memory>

#include "race/RaceObjects.h"

namespace {

HUDCallRecord& TheRing() {
  auto& record = Race().hudCalls;
  if (!record) record = std::make_shared<HUDCallRecord>();
  return *record;
}

}  // namespace

std::string HUDCall::ToString() const {
  std::string out(name);
  if (!text.empty()) {
    out += " \"";
    out += text;
    out += '"';
  }
  for (int i = 0; i < numberCount; ++i) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, " %g", static_cast<double>(numbers[static_cast<size_t>(i)]));
    out += buffer;
  }
  return out;
}

bool HUDCallLog::isOn() { return TheRing().on; }

void HUDCallLog::Start() {
  Clear();
  TheRing().on = true;
}

void HUDCallLog::Stop() {
  TheRing().on = false;
  Clear();
}

void HUDCallLog::Record(std::string_view name, std::initializer_list<float> numbers, std::string_view text) {
  HUDCallRecord& ring = TheRing();
  if (ring.slots.size() < maxKept) ring.slots.resize(maxKept);
  HUDCall& call = ring.slots[ring.next];
  call.name.assign(name);
  call.text.assign(text);
  call.numberCount = 0;
  for (float n : numbers) {
    // Numbers past the fourth are dropped, not reported.
    if (call.numberCount == static_cast<int>(call.numbers.size())) break;
    call.numbers[static_cast<size_t>(call.numberCount++)] = n;
  }
  ring.next = (ring.next + 1) % maxKept;
  if (ring.size < maxKept) ++ring.size;
  auto it = ring.counts.find(name);
  if (it == ring.counts.end()) {
    ring.counts.emplace(std::string(name), 1);
  } else {
    ++it->second;
  }
}

std::vector<HUDCall> HUDCallLog::Calls() {
  const HUDCallRecord& ring = TheRing();
  std::vector<HUDCall> calls;
  calls.reserve(ring.size);
  // Adding maxKept before subtracting keeps the unsigned value from wrapping below zero: with next
  // 2 and a full ring, (2 + 1024 - 1024) % 1024 gives slot 2, the oldest.
  const size_t first = (ring.next + maxKept - ring.size) % maxKept;
  for (size_t i = 0; i < ring.size; ++i) calls.push_back(ring.slots[(first + i) % maxKept]);
  return calls;
}

int64_t HUDCallLog::Count(std::string_view name) {
  const HUDCallRecord& ring = TheRing();
  auto it = ring.counts.find(name);
  return it == ring.counts.end() ? 0 : it->second;
}

void HUDCallLog::Clear() {
  HUDCallRecord& ring = TheRing();
  ring.next = ring.size = 0;
  ring.counts.clear();
}
