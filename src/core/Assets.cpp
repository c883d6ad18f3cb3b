#include "core/Assets.h"

#include <map>
#include <vector>

namespace engine {

namespace {

struct Entry {
  std::type_index type;
  std::shared_ptr<void> asset;
};

struct Registry {
  std::map<std::string, Entry, std::less<>> assets;
  uint64_t asked = 0;               // tickets handed out
  uint64_t swept = 0;               // the last ticket a sweep has served
  std::map<uint64_t, int> dropped;  // per sweep's ticket: what it dropped
  uint64_t forgotten = 0;           // tickets up to this one were served by sweeps no longer kept
};

Registry& R() {
  static Registry r;
  return r;
}

}  // namespace

void Assets::AddErased(std::string key, std::type_index type, std::shared_ptr<void> asset) {
  auto& a = R().assets;
  a.insert_or_assign(std::move(key), Entry{type, std::move(asset)});
}

std::shared_ptr<void> Assets::FindErased(std::string_view key, std::type_index type) {
  auto& a = R().assets;
  auto it = a.find(key);
  return it == a.end() || it->second.type != type ? nullptr : it->second.asset;
}

bool Assets::Has(std::string_view key) { return R().assets.find(key) != R().assets.end(); }
int Assets::count() { return static_cast<int>(R().assets.size()); }

long Assets::useCount(std::string_view key) {
  auto it = R().assets.find(key);
  return it == R().assets.end() ? 0 : it->second.asset.use_count() - 1;
}

bool Assets::UnloadOperation::isDone() const { return R().swept >= ticket_; }

int Assets::UnloadOperation::unloaded() const {
  if (!isDone() || ticket_ <= R().forgotten) return 0;
  auto it = R().dropped.lower_bound(ticket_);
  return it != R().dropped.end() ? it->second : 0;
}

Assets::UnloadOperation Assets::UnloadUnusedAssets() { return UnloadOperation(++R().asked); }

void Assets::RunPendingUnload() {
  Registry& r = R();
  if (r.swept >= r.asked) return;
  int n = 0;
  // An asset may hold others (a material its textures): sweep until nothing more goes.
  for (bool again = true; again;) {
    again = false;
    std::vector<std::shared_ptr<void>> gone;
    for (auto it = r.assets.begin(); it != r.assets.end();) {
      if (it->second.asset.use_count() <= 1) {
        gone.push_back(std::move(it->second.asset));
        it = r.assets.erase(it);
        ++n;
      } else {
        ++it;
      }
    }
    again = !gone.empty();
    gone.clear();  // the last pointers: the assets and their device copies are freed here
  }
  r.dropped[r.asked] = n;
  // Only recent sweeps are asked about; older counts read as 0.
  while (r.dropped.size() > 32) {
    r.forgotten = r.dropped.begin()->first;
    r.dropped.erase(r.dropped.begin());
  }
  r.swept = r.asked;
}

void Assets::Clear() {
  Registry& r = R();
  r.assets.clear();
  r.dropped.clear();
  r.forgotten = r.asked;
  r.swept = r.asked;
}

}  // namespace engine
