/*
 * Keeps one process-wide, bounded list of call records and logs each before storing it.
 */
#include "ui/framework/StandinPopupCalls.h"

#include "core/Log.h"

namespace {

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

}  // namespace

void StandinPopupCalls::Add(std::string call) {
  engine::Log::Debug("Popup: " + call);
  auto& calls = Calls();
  // At 256 entries the oldest is erased before the new one goes in.
  if (calls.size() >= maxKept) calls.erase(calls.begin());
  calls.push_back(std::move(call));
}

const std::vector<std::string>& StandinPopupCalls::All() { return Calls(); }
void StandinPopupCalls::Clear() { Calls().clear(); }
