#pragma once
// Text parsing and cutting, rich-text tag removal, flag tests and grouped whole numbers.
// Numbers are read and written in the invariant form: "." as decimal point, "," between groups.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ZarnothUtils {

class StringExt {
 public:
  // Malformed text or a value out of range raises FormatError.
  static int32_t ToInt(std::string_view text);
  static int64_t ToLong(std::string_view text);
  static float ToFloat(std::string_view text);
  static double ToDouble(std::string_view text);
  static int32_t ToInt(std::string_view text, int32_t defaultValue);
  static int64_t ToLong(std::string_view text, int64_t defaultValue);
  static float ToFloat(std::string_view text, float defaultValue);
  static double ToDouble(std::string_view text, double defaultValue);
  // UTF-8 bytes of the text.
  static std::vector<uint8_t> ToBytes(std::string_view text);
  // The first `length` characters (code points) when the text is longer, else the text.
  static std::string MaxLength(std::string_view text, int32_t length);
};

class StringUtil {
 public:
  static int32_t IndexOf(const std::string& sb, char ch, int32_t index = 0);
  // Removes every span from a "<" to the next ">".
  static std::string StripRichTextTags(std::string_view text);
};

class EnumExt {
 public:
  template <class A, class B>
  requires std::is_enum_v<A> && std::is_enum_v<B>
  static bool HasFlagUntyped(A self, B flag) { return (static_cast<int32_t>(self) & static_cast<int32_t>(flag)) > 0; }
};

class NumberUtil {
 public:
  // 1234567 -> "1,234,567"; -1234 -> "-1,234".
  static std::string FormatNumber(int64_t number);
};

}  // namespace ZarnothUtils
