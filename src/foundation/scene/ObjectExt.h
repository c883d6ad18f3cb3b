#pragma once
// Type tests and the text form of arrays.
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "core/Object.h"
#include "foundation/promise/Value.h"

class ObjectExt {
 public:
  // True when obj is a T (or derives from it); none is not.
  template <class T, class U>
  static bool Is(const U* obj) {
    if (!obj) return false;
    if constexpr (std::is_base_of_v<T, U>) {
      return true;
    } else if constexpr (std::is_polymorphic_v<U>) {
      return dynamic_cast<const T*>(obj) != nullptr;
    } else {
      return false;
    }
  }
  template <class T, class U>
  static bool Is(const std::shared_ptr<U>& obj) {
    return Is<T>(obj.get());
  }
  template <class T, class U>
  static bool Is(const engine::Handle<U>& obj) {
    return Is<T>(obj.Get());
  }
  template <class T, class U>
  static bool IsNot(const U& obj) {
    return !Is<T>(obj);
  }
  template <class T, class U>
  static bool IsNot(const U* obj) {
    return !Is<T>(obj);
  }

  // "null" for a missing array; otherwise the elements' text forms ("null" for a missing one)
  // joined with ", ".
  static std::string ToStringFull(const std::vector<Tessolt::Value>* data);
  template <class T>
  static std::string ToStringFull(const std::vector<T>* data) {
    if (!data) return "null";
    std::vector<Tessolt::Value> values;
    values.reserve(data->size());
    for (const T& item : *data) {
      if constexpr (Tessolt::detail::IsReferenceLike<T>::value) {
        if (!item) {
          values.emplace_back();
          continue;
        }
      }
      values.push_back(Tessolt::ToValue(item));
    }
    return ToStringFull(&values);
  }
};
