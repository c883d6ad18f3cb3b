/*
 * Gives lists and dictionaries joining to text, content comparison, shuffling, medians and typed
 * lookup, plus a few small value types. ToText sits under the joining helpers and the tuples'
 * ToString, and DictionaryExt::Convert under both GetValue forms, so a change to either shows in
 * several places. Failed lookups and conversions are reported by exceptions, while the medians
 * answer an empty list with a default value.
 */
#pragma once
// Generic helpers over lists, dictionaries and small value bundles. No state between calls.
// A "missing" list or dictionary is passed as a null pointer.

#include <algorithm>
#include <any>
#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "foundation/util/Errors.h"
#include "foundation/util/SharedRandom.h"
#include "foundation/util/StringExt.h"

namespace ZarnothUtils {

// Text form of a value for the joining helpers: numbers and texts as themselves, a missing
// value (empty optional, null pointer) as nothing.
template <class T>
std::string ToText(const T& value) {
  // bool counts as an arithmetic type, so it has to be handled before the numbers to come out as
  // "True" rather than fmt's "true".
  if constexpr (std::is_same_v<T, bool>) {
    return value ? "True" : "False";
  } else if constexpr (std::is_arithmetic_v<T>) {
    return fmt::format("{}", value);
  } else if constexpr (std::is_convertible_v<T, std::string_view>) {
    // Must come before the pointer branch: a const char* also compares with nullptr and
    // dereferences, and would print just its first character.
    return std::string(std::string_view(value));
  } else if constexpr (requires {
                         value.has_value();
                         *value;
                       }) {
    // The recursion applies these same choices to the contained value, so an optional holding true
    // gives "True".
    return value.has_value() ? ToText(*value) : std::string();
  } else if constexpr (requires {
                         value == nullptr;
                         *value;
                       }) {
    return value == nullptr ? std::string() : ToText(*value);
  } else if constexpr (requires { value.ToString(); }) {
    return value.ToString();
  } else {
    return fmt::format("{}", value);
  }
}

class ListExt {
 public:
  template <class Seq, class F>
  static void ForEach(Seq&& self, F&& func) {
    for (auto&& element : self) func(element);
  }

  // Fisher-Yates from the end; the draw comes before the decrement.
  template <class T>
  static void Randomize(std::vector<T>& list) {
    // With three entries, the first draw picks from 0 to 2 and swaps with index 2, the second
    // picks from 0 to 1 and swaps with index 1. This needs Range to leave out its upper bound. A
    // list of zero or one entry makes no draw.
    size_t n = list.size();
    while (n > 1) {
      size_t k = static_cast<size_t>(SharedRandom::Range(0, static_cast<int32_t>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }

  // The returned reference points into the list, so it must not outlive the list or a reallocation
  // of it.
  template <class T>
  static const T& RandomEntry(const std::vector<T>& list) {
    int32_t i = SharedRandom::Range(0, static_cast<int32_t>(list.size()));
    if (list.empty()) throw OutOfRangeError("RandomEntry of an empty list");
    return list[static_cast<size_t>(i)];
  }

  // Position matters: the same values in another order differ. Two null pointers are equal, but a
  // null pointer and an empty list are not.
  template <class T>
  static bool IsContentEqual(const std::vector<T>* first, const std::vector<T>* second) {
    if (first == second) return true;
    if (first == nullptr || second == nullptr) return false;
    if (first->size() != second->size()) return false;
    for (size_t i = 0; i < first->size(); ++i)
      if (!((*first)[i] == (*second)[i])) return false;
    return true;
  }
  template <class T>
  static bool IsContentEqual(const std::vector<T>& first, const std::vector<T>& second) {
    return IsContentEqual(&first, &second);
  }

  // The element at count / 2 (the upper middle for even counts), after sorting in place
  // when asked.
  template <class T>
  static T Median(std::vector<T>& self) {
    // Leaves the order alone, so the caller must have sorted the list for the result to be its
    // median.
    return Median(self, false);
  }
  // S must be exactly bool. A plain bool parameter would also take a captureless lambda, through
  // its conversion to a function pointer, and calls on a non-const list would be ambiguous with
  // the overload below.
  template <class T, class S>
  requires std::same_as<S, bool>
  static T Median(std::vector<T>& self, S sort) {
    if (self.empty()) return T{};
    if (sort) std::sort(self.begin(), self.end());
    // For {1, 9, 2, 4} this gives 2 as the list stands and 4 once sorted to {1, 2, 4, 9}.
    return self[self.size() / 2];
  }
  // The element whose value is the median, equal values keeping their index order.
  template <class T, class F>
  requires std::is_invocable_v<F, const T&>
  static T Median(const std::vector<T>& self, F&& value) {
    if (self.empty()) return T{};
    using V = std::invoke_result_t<F, const T&>;
    // Sorting pairs of index and value leaves the list untouched and calls value once per element.
    // For values 7, 3, 7, 1 the indices end up as 3, 1, 0, 2, and position 2 picks element 0.
    std::vector<std::pair<size_t, V>> pairs;
    pairs.reserve(self.size());
    for (size_t i = 0; i < self.size(); ++i) pairs.emplace_back(i, value(self[i]));
    std::stable_sort(pairs.begin(), pairs.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    return self[pairs[self.size() / 2].first];
  }

  template <class T>
  static std::string ToString(const std::vector<T>* list, const std::function<std::string(const T&)>& stringify = {}) {
    return JoinList(list, stringify, ", ");
  }
  template <class T>
  static std::string ToString(const std::vector<T>& list, const std::function<std::string(const T&)>& stringify = {}) {
    return JoinList(&list, stringify, ", ");
  }

  // A null list gives "null" and an empty one "[]". Without a stringify function the elements go
  // through ToText.
  template <class T>
  static std::string JoinList(const std::vector<T>* list, const std::function<std::string(const T&)>& stringify,
                              std::string_view delimiter) {
    if (list == nullptr) return "null";
    std::string out = "[";
    for (size_t i = 0; i < list->size(); ++i) {
      if (i > 0) out += delimiter;
      out += stringify ? stringify((*list)[i]) : ToText((*list)[i]);
    }
    return out + "]";
  }
};

class ArrayUtil {
 public:
  template <class T>
  using ToStringDelegate = std::function<std::string(const T&)>;

  template <class T>
  static void Shuffle(std::vector<T>& list) {
    ListExt::Randomize(list);
  }
  template <class T>
  static std::string ToStringArray(const std::vector<T>* list, const ToStringDelegate<T>& stringify = {},
                                   std::string_view delimiter = ", ") {
    return ListExt::JoinList(list, stringify, delimiter);
  }
  template <class T>
  static std::string ToStringArray(const std::vector<T>& list, const ToStringDelegate<T>& stringify = {},
                                   std::string_view delimiter = ", ") {
    return ListExt::JoinList(&list, stringify, delimiter);
  }
};

// A text-keyed table of untyped values (parsed settings, replay headers).
using UntypedDictionary = std::map<std::string, std::any>;

class DictionaryExt {
 public:
  // Converts between numeric types, from text by parsing and to and from flags; anything
  // else raises. A missing key raises OutOfRangeError.
  template <class T>
  static T GetValue(const UntypedDictionary& dict, const std::string& key) {
    auto it = dict.find(key);
    if (it == dict.end()) throw OutOfRangeError("The given key '" + key + "' was not present in the dictionary.");
    return Convert<T>(it->second, key);
  }
  // defVal covers a missing key alone. A key that is present with an empty or unconvertible value
  // still raises.
  template <class T>
  static T GetValue(const UntypedDictionary& dict, const std::string& key, T defVal) {
    auto it = dict.find(key);
    if (it == dict.end()) return defVal;
    return Convert<T>(it->second, key);
  }

  template <class Map>
  static bool IsContentEqual(const Map* first, const Map* second) {
    if (first == second) return true;
    if (first == nullptr || second == nullptr) return false;
    if (first->size() != second->size()) return false;
    // Equal sizes make the one-way search enough: once each key of first is found in second,
    // second has no room for another.
    for (const auto& [k, v] : *first) {
      auto it = second->find(k);
      if (it == second->end()) return false;
      if (!ValuesEqual(v, it->second)) return false;
    }
    return true;
  }
  template <class Map>
  static bool IsContentEqual(const Map& first, const Map& second) {
    return IsContentEqual(&first, &second);
  }

  // Copies every entry of addHash into target (added or overwritten).
  static void MergeStringKeys(UntypedDictionary& target, const UntypedDictionary* addHash) {
    if (addHash == nullptr || addHash == &target) return;
    for (const auto& [k, v] : *addHash) target[k] = v;
  }

  template <class T>
  static T Convert(const std::any& value, const std::string& key);

 private:
  // Pointer-like values are compared by what they point to, with null equal to null; other types
  // use their own ==.
  template <class V>
  static bool ValuesEqual(const V& a, const V& b) {
    if constexpr (requires {
                    a == nullptr;
                    *a == *b;
                  })
      return (a == nullptr && b == nullptr) || (a != nullptr && b != nullptr && *a == *b);
    else
      return a == b;
  }
};

template <class T>
T DictionaryExt::Convert(const std::any& value, const std::string& key) {
  if (!value.has_value()) throw FormatError("Value of '" + key + "' is missing.");
  // any_cast matches the exact type: an int32_t read as int64_t misses here and goes through
  // fromNumber.
  if (const T* exact = std::any_cast<T>(&value)) return *exact;
  auto fromNumber = [&](auto n) -> T {
    if constexpr (std::is_same_v<T, bool>) {
      return n != 0;
    } else if constexpr (std::is_arithmetic_v<T>) {
      if constexpr (std::is_integral_v<T>) {
        // Comparing as long double keeps the sign: a stored -1 asked for as uint32_t is refused
        // instead of wrapping. The check runs before rounding, so -0.4 is refused for an unsigned
        // type too.
        long double ln = static_cast<long double>(n);
        if (ln < static_cast<long double>(std::numeric_limits<T>::lowest()) ||
            ln > static_cast<long double>(std::numeric_limits<T>::max()))
          throw FormatError("Value of '" + key + "' is out of range.");
        // llround takes halves away from zero: 2.5 becomes 3 and -2.5 becomes -3, where a cast
        // would cut them to 2 and -2.
        if constexpr (std::is_floating_point_v<decltype(n)>) return static_cast<T>(std::llround(n));
      }
      return static_cast<T>(n);
    } else if constexpr (std::is_same_v<T, std::string>) {
      return ToText(n);
    } else {
      // Raised at run time, so Convert still compiles for a type that can be had by exact match
      // alone.
      throw FormatError("Value of '" + key + "' cannot be converted.");
    }
  };
// An any holds one exact type, so each width needs its own probe; at most one can hit, so their
// order has no effect.
#define ZU_TRY_NUMBER(type) \
  if (const type* p = std::any_cast<type>(&value)) return fromNumber(*p);
  ZU_TRY_NUMBER(int32_t)
  ZU_TRY_NUMBER(int64_t)
  ZU_TRY_NUMBER(uint32_t)
  ZU_TRY_NUMBER(uint64_t)
  ZU_TRY_NUMBER(int16_t)
  ZU_TRY_NUMBER(uint16_t)
  ZU_TRY_NUMBER(int8_t)
  ZU_TRY_NUMBER(uint8_t)
  ZU_TRY_NUMBER(double)
  ZU_TRY_NUMBER(float)
#undef ZU_TRY_NUMBER
  if (const bool* b = std::any_cast<bool>(&value)) {
    // T cannot be bool at this point, since the exact match above has already returned it.
    if constexpr (std::is_arithmetic_v<T>)
      return static_cast<T>(*b ? 1 : 0);
    else if constexpr (std::is_same_v<T, std::string>)
      return *b ? "True" : "False";
    else
      throw FormatError("Value of '" + key + "' cannot be converted.");
  }
  if (const std::string* s = std::any_cast<std::string>(&value)) {
    // Case is ignored, but nothing is trimmed and digits are refused: "TRUE" works, "1" raises.
    if constexpr (std::is_same_v<T, bool>) {
      std::string lower;
      for (char c : *s) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (lower == "true") return true;
      if (lower == "false") return false;
      throw FormatError("String '" + *s + "' was not recognized as a valid Boolean.");
    } else if constexpr (std::is_integral_v<T>) {
      // Going back through fromNumber applies the range check, so 300 is refused for uint8_t.
      return fromNumber(StringExt::ToLong(*s));
    } else if constexpr (std::is_floating_point_v<T>) {
      return static_cast<T>(StringExt::ToDouble(*s));
    } else {
      throw FormatError("Value of '" + key + "' cannot be converted.");
    }
  }
  throw FormatError("Value of '" + key + "' cannot be converted.");
}

// A dictionary the asset store keeps as two parallel lists.
template <class TKey, class TValue>
class SerializedDictionary : public std::unordered_map<TKey, TValue> {
 public:
  // Keys and values pair up by index. The lists are a snapshot: later changes to the map reach
  // them at the next OnBeforeSerialize.
  std::vector<TKey> keyData;
  std::vector<TValue> valueData;

  void OnBeforeSerialize() {
    keyData.clear();
    valueData.clear();
    for (const auto& [k, v] : *this) {
      keyData.push_back(k);
      valueData.push_back(v);
    }
  }
  void OnAfterDeserialize() {
    this->clear();
    // Surplus entries of the longer list are dropped: three keys and two values restore two
    // entries. Of duplicate keys the last one wins.
    size_t n = std::min(keyData.size(), valueData.size());
    for (size_t i = 0; i < n; ++i) (*this)[keyData[i]] = valueData[i];
  }

 protected:
  SerializedDictionary() = default;
};

// Value() does not look at enabled: a default-built instance returns T{}, so callers check
// Enabled() first when the difference matters.
template <class T>
struct Optional {
  bool enabled = false;
  T value{};

  Optional() = default;
  Optional(T initialValue) : enabled(true), value(std::move(initialValue)) {}  // NOLINT: implicit by design
  bool Enabled() const { return enabled; }
  const T& Value() const { return value; }
};

// void marks an absent member. Since a void member cannot be declared, the two- and three-value
// forms are specializations and the primary template holds four.
template <class A, class B, class C = void, class D = void>
struct Tuple;

template <class A, class B>
struct Tuple<A, B, void, void> {
  A a{};
  B b{};
  Tuple() = default;
  Tuple(A a_, B b_) : a(std::move(a_)), b(std::move(b_)) {}
  bool operator==(const Tuple&) const = default;
  // Tuple<int, bool>(1, true) gives "[1, True]". ToText calls ToString on a nested tuple, so the
  // brackets nest as well.
  std::string ToString() const { return "[" + ToText(a) + ", " + ToText(b) + "]"; }
};

template <class A, class B, class C>
struct Tuple<A, B, C, void> {
  A a{};
  B b{};
  C c{};
  Tuple() = default;
  Tuple(A a_, B b_, C c_) : a(std::move(a_)), b(std::move(b_)), c(std::move(c_)) {}
  bool operator==(const Tuple&) const = default;
  std::string ToString() const { return "[" + ToText(a) + ", " + ToText(b) + ", " + ToText(c) + "]"; }
};

template <class A, class B, class C, class D>
struct Tuple {
  A a{};
  B b{};
  C c{};
  D d{};
  Tuple() = default;
  Tuple(A a_, B b_, C c_, D d_) : a(std::move(a_)), b(std::move(b_)), c(std::move(c_)), d(std::move(d_)) {}
  bool operator==(const Tuple&) const = default;
  std::string ToString() const {
    return "[" + ToText(a) + ", " + ToText(b) + ", " + ToText(c) + ", " + ToText(d) + "]";
  }
};

}  // namespace ZarnothUtils

// One specialization serves the three sizes and lets tuples be unordered_map keys. It must cover
// no member that == ignores, or equal tuples could hash differently.
template <class A, class B, class C, class D>
struct std::hash<ZarnothUtils::Tuple<A, B, C, D>> {
  size_t operator()(const ZarnothUtils::Tuple<A, B, C, D>& t) const {
    // Multiplying by 31 makes position count: member hashes 1 and 2 give 33, 2 and 1 give 63.
    // Overflow wraps, as size_t is unsigned.
    size_t h = std::hash<A>{}(t.a) * 31 + std::hash<B>{}(t.b);
    if constexpr (!std::is_void_v<C>) h = h * 31 + std::hash<C>{}(t.c);
    if constexpr (!std::is_void_v<D>) h = h * 31 + std::hash<D>{}(t.d);
    return h;
  }
};
