#pragma once
// Keeps every live object of a class in one list (removed by swapping with the last), so the draw
// path walks renderers and cameras without searching the scene. A class joins by deriving from
// Registered<itself>; the list is never freed, since objects may outlive any static at exit.
#include <cstddef>
#include <vector>

namespace engine {

template <class T>
class Registered {
 public:
  // Every object alive, in no set order.
  static const std::vector<T*>& registered() { return List(); }

 protected:
  Registered() : index_(List().size()) { List().push_back(static_cast<T*>(this)); }
  ~Registered() {
    auto& all = List();
    all[index_] = all.back();
    static_cast<Registered*>(all[index_])->index_ = index_;
    all.pop_back();
  }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;

 private:
  static std::vector<T*>& List() {
    static auto* all = new std::vector<T*>();
    return *all;
  }
  std::size_t index_;
};

}  // namespace engine
