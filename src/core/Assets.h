#pragma once
// Loaded assets (textures, meshes, materials, any shared value) by key, so everything that asks
// for the same key shares one copy. An asset's users hold its shared pointer; the registry holds
// one more. UnloadUnusedAssets drops every asset only the registry still holds: the last pointer
// goes, and with it the asset's device copy (GpuSlot frees its GL names). The sweep runs at the
// end of the frame it was asked in, as the engine's other deferred work does; the operation says
// when it has run. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Assets {
 public:
  // Keeps the asset under the key (replacing an earlier one of the key) and returns it.
  template <class T>
  static std::shared_ptr<T> Add(std::string key, std::shared_ptr<T> asset) {
    AddErased(std::move(key), std::type_index(typeid(T)), asset);
    return asset;
  }
  // The asset of that key and type, or null.
  template <class T>
  static std::shared_ptr<T> Find(std::string_view key) {
    return std::static_pointer_cast<T>(FindErased(key, std::type_index(typeid(T))));
  }
  static bool Has(std::string_view key);
  static int count();
  // Users besides the registry (0 for an unknown key).
  static long useCount(std::string_view key);

  // Asks for a sweep; several asks before it runs share it. The returned operation is done once
  // a sweep asked for at or after this call has run.
  class UnloadOperation {
   public:
    bool isDone() const;
    // Assets the sweep dropped (0 until done).
    int unloaded() const;

   private:
    friend class Assets;
    explicit UnloadOperation(uint64_t ticket) : ticket_(ticket) {}
    uint64_t ticket_;
  };
  static UnloadOperation UnloadUnusedAssets();
  // Runs an asked-for sweep now; the engine calls it at the end of each frame.
  static void RunPendingUnload();
  // Forgets every asset and every pending sweep (Engine::Reset).
  static void Clear();

 private:
  static void AddErased(std::string key, std::type_index type, std::shared_ptr<void> asset);
  static std::shared_ptr<void> FindErased(std::string_view key, std::type_index type);
};

}  // namespace engine
