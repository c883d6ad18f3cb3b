#pragma once
// What the singleton bases hold for each closed type, in the FoundationObjects record: each type
// takes a slot number once, and its entries sit at that index.
#include <cstddef>
#include <memory>
#include <vector>

#include "core/Component.h"
#include "core/Object.h"

namespace ZarnothUtils {

struct SingletonInstances {
  std::vector<engine::Handle<engine::Component>> scene;   // SceneSingleton<T>: the registered one
  std::vector<engine::Handle<engine::Component>> global;  // Singleton<T>: the registered one
  std::vector<char> quitting;                             // Singleton<T>: the application quit
  std::vector<std::shared_ptr<void>> assets;              // DataAssetSingleton<T>: the loaded one
};

// A slot number no type has taken.
std::size_t NewSingletonSlot();

// The installed record's.
SingletonInstances& Singletons();

// The slot's entry, made when missing.
template <class Entry>
Entry& SlotEntry(std::vector<Entry>& entries, std::size_t slot) {
  if (slot >= entries.size()) entries.resize(slot + 1);
  return entries[slot];
}

// The slot's entry, or null when it was never made.
template <class Entry>
const Entry* FindSlotEntry(const std::vector<Entry>& entries, std::size_t slot) {
  return slot < entries.size() ? &entries[slot] : nullptr;
}

}  // namespace ZarnothUtils
