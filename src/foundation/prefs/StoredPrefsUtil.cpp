/*
 * Packs values into byte blocks, turns the blocks into Base64 text and stores that text through
 * engine::Preferences; reading runs the same path backwards. Numeric arrays pass through SetBlock
 * and GetBlock as 4-byte values behind a type byte, with VecCodec splitting vectors, quaternions
 * and colours into floats. Single vectors, quaternions and colours are kept as short Float arrays,
 * while bool and string arrays have layouts of their own. Array getters return an empty result
 * quietly for a missing key, and with a logged error for malformed or mistyped data. The setters
 * leave it to the caller to run Save.
 */
#include "foundation/prefs/StoredPrefsUtil.h"

#include <bit>
#include <charconv>
#include <cstring>
#include <exception>

#include "core/Preferences.h"
#include "foundation/util/Log.h"

using ZarnothUtils::Log;

namespace {

using Bytes = std::vector<uint8_t>;

// The position of a character is its 6-bit value; the ranges in Base64Decode spell out the same
// order, so the two must change together.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Appends the lowest byte first whatever the machine's byte order: 0x01020304 becomes 04 03 02 01.
// GetU32 reverses this.
void PutU32(Bytes& block, uint32_t v) {
  for (int i = 0; i < 4; ++i) block.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The caller must make sure that four bytes exist from `at` onwards; there is no bounds check
// here.
uint32_t GetU32(const Bytes& block, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(block[at + static_cast<size_t>(i)]) << (8 * i);
  return v;
}

// Turns a standard exception from the preferences into a false result, which the array and vector
// setters pass on to their callers.
bool StoreText(std::string_view key, const std::string& text) {
  try {
    engine::Preferences::SetString(key, text);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void LogCorrupt(std::string_view key) { Log::Error("Corrupt preference file for " + std::string(key)); }

// Encodes n elements of k floats (or integers) each.
bool SetBlock(std::string_view key, StoredPrefsUtil::ArrayType type, const uint32_t* values, size_t count) {
  Bytes block;
  // One type byte plus four bytes per value, so three Vector2 elements, which are six floats, take
  // 25 bytes.
  block.reserve(1 + 4 * count);
  block.push_back(static_cast<uint8_t>(type));
  for (size_t i = 0; i < count; ++i) PutU32(block, values[i]);
  return StoreText(key, StoredPrefsUtil::Base64Encode(block));
}

// Reads the raw 4-byte values of a typed block, or nothing when missing, corrupt or mistyped.
std::vector<uint32_t> GetBlock(std::string_view key, StoredPrefsUtil::ArrayType type, size_t perElement) {
  if (!engine::Preferences::HasKey(key)) return {};
  Bytes block;
  // The block must be non-empty before the size test, because size() - 1 would wrap around on an
  // empty one. What follows the type byte must be a whole number of elements: for Vector3, 25
  // bytes leave 24, which is two elements of 12, while 21 bytes leave 20 and are rejected.
  if (!StoredPrefsUtil::Base64Decode(engine::Preferences::GetString(key), block) || block.empty() ||
      (block.size() - 1) % (4 * perElement) != 0) {
    LogCorrupt(key);
    return {};
  }
  // A type mismatch is reported apart from corruption, since the block itself is well formed but
  // was stored by another setter.
  if (block[0] != static_cast<uint8_t>(type)) {
    Log::Error(std::string(key) + " is not a " + StoredPrefsUtil::ArrayTypeName(type) + " array");
    return {};
  }
  std::vector<uint32_t> values((block.size() - 1) / 4);
  for (size_t i = 0; i < values.size(); ++i) values[i] = GetU32(block, 1 + 4 * i);
  return values;
}

// Copies the bit patterns rather than converting the numbers, so each float, negative zero and NaN
// included, comes back with the same bits.
std::vector<uint32_t> FloatBits(const float* f, size_t n) {
  std::vector<uint32_t> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = std::bit_cast<uint32_t>(f[i]);
  return out;
}

// Maps an element to and from K consecutive floats. The general template has no body, so using a
// type without a specialisation fails to compile. The component order in Put and Get is part of
// the stored format.
template <class V, size_t K>
struct VecCodec;
template <>
struct VecCodec<engine::Vector2, 2> {
  static void Put(const engine::Vector2& v, float* f) { f[0] = v.x, f[1] = v.y; }
  static engine::Vector2 Get(const float* f) { return {f[0], f[1]}; }
};
template <>
struct VecCodec<engine::Vector3, 3> {
  static void Put(const engine::Vector3& v, float* f) { f[0] = v.x, f[1] = v.y, f[2] = v.z; }
  static engine::Vector3 Get(const float* f) { return {f[0], f[1], f[2]}; }
};
template <>
struct VecCodec<engine::Quaternion, 4> {
  static void Put(const engine::Quaternion& v, float* f) { f[0] = v.x, f[1] = v.y, f[2] = v.z, f[3] = v.w; }
  static engine::Quaternion Get(const float* f) { return {f[0], f[1], f[2], f[3]}; }
};
template <>
struct VecCodec<engine::Color, 4> {
  static void Put(const engine::Color& v, float* f) { f[0] = v.r, f[1] = v.g, f[2] = v.b, f[3] = v.a; }
  static engine::Color Get(const float* f) { return {f[0], f[1], f[2], f[3]}; }
};

template <class V, size_t K>
bool SetVectors(std::string_view key, StoredPrefsUtil::ArrayType type, std::span<const V> values) {
  std::vector<float> flat(values.size() * K);
  // Element i starts at float i * K, so the third Vector3 fills flat[6] to flat[8].
  for (size_t i = 0; i < values.size(); ++i) VecCodec<V, K>::Put(values[i], &flat[i * K]);
  const std::vector<uint32_t> bits = FloatBits(flat.data(), flat.size());
  return SetBlock(key, type, bits.data(), bits.size());
}

template <class V, size_t K>
std::vector<V> GetVectors(std::string_view key, StoredPrefsUtil::ArrayType type) {
  const std::vector<uint32_t> raw = GetBlock(key, type, K);
  // GetBlock has already checked that the value count is a multiple of K, so this division leaves
  // no remainder.
  std::vector<V> out(raw.size() / K);
  for (size_t i = 0; i < out.size(); ++i) {
    float f[K];
    for (size_t k = 0; k < K; ++k) f[k] = std::bit_cast<float>(raw[i * K + k]);
    out[i] = VecCodec<V, K>::Get(f);
  }
  return out;
}

// Builds the fallback array for the getters that take a default; a zero or negative size gives an
// empty array instead of wrapping to a huge size_t.
template <class T>
std::vector<T> Defaults(T value, int size) {
  return std::vector<T>(size > 0 ? static_cast<size_t>(size) : 0, value);
}

// A single value kept as a Float array of its components.
std::vector<float> SingleFloats(std::string_view key) {
  // GetFloatArray reads through here too, so a vector stored with SetVector3 can also be read as
  // an array of three floats.
  const std::vector<uint32_t> raw = GetBlock(key, StoredPrefsUtil::ArrayType::Float, 1);
  std::vector<float> out(raw.size());
  for (size_t i = 0; i < raw.size(); ++i) out[i] = std::bit_cast<float>(raw[i]);
  return out;
}

bool SetSingleFloats(std::string_view key, std::initializer_list<float> f) {
  const std::vector<uint32_t> bits = FloatBits(f.begin(), f.size());
  return SetBlock(key, StoredPrefsUtil::ArrayType::Float, bits.data(), bits.size());
}

// Length of a UTF-8 text in UTF-16 units.
size_t Utf16Length(std::string_view s) {
  size_t units = 0;
  for (size_t i = 0; i < s.size();) {
    const uint8_t c = static_cast<uint8_t>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken byte by byte, which keeps i from passing
    // the end.
    if (i + len > s.size()) len = 1;
    units += len == 4 ? 2 : 1;
    i += len;
  }
  return units;
}

// Byte length of the first `units` UTF-16 units of a UTF-8 text, or npos when it is shorter
// (or a surrogate pair would be split).
size_t Utf8PrefixBytes(std::string_view s, size_t units) {
  size_t i = 0, taken = 0;
  while (taken < units) {
    if (i >= s.size()) return std::string_view::npos;
    const uint8_t c = static_cast<uint8_t>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) len = 1;
    const size_t u = len == 4 ? 2 : 1;
    // Taking only half of a four-byte character is impossible in UTF-8, so a length that ends
    // there does not belong to this text.
    if (taken + u > units) return std::string_view::npos;
    taken += u;
    i += len;
  }
  return i;
}

}  // namespace

const char* StoredPrefsUtil::ArrayTypeName(ArrayType type) {
  switch (type) {
    case ArrayType::Float:
      return "Float";
    case ArrayType::Int32:
      return "Int32";
    case ArrayType::Bool:
      return "Bool";
    case ArrayType::String:
      return "String";
    case ArrayType::Vector2:
      return "Vector2";
    case ArrayType::Vector3:
      return "Vector3";
    case ArrayType::Quaternion:
      return "Quaternion";
    case ArrayType::Color:
      return "Color";
  }
  // Reached only for a value outside the enumerators, for instance one cast from a number.
  return "Unknown";
}

// Takes three bytes at a time as one 24-bit number and writes it as four 6-bit characters. The
// single byte 0x41 gives v = 0x410000, whose first two groups are both 16, so the result is
// "QQ==".
std::string StoredPrefsUtil::Base64Encode(std::span<const uint8_t> bytes) {
  std::string out;
  // Rounds up to whole groups of three: four input bytes need (4 + 2) / 3 * 4 = 8 characters.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Missing bytes of the last group count as zero here; the padding below tells the decoder not
    // to emit them.
    const uint32_t b0 = bytes[i], b1 = i + 1 < bytes.size() ? bytes[i + 1] : 0,
                   b2 = i + 2 < bytes.size() ? bytes[i + 2] : 0;
    const uint32_t v = (b0 << 16) | (b1 << 8) | b2;
    out.push_back(kAlphabet[(v >> 18) & 63]);
    out.push_back(kAlphabet[(v >> 12) & 63]);
    out.push_back(i + 1 < bytes.size() ? kAlphabet[(v >> 6) & 63] : '=');
    out.push_back(i + 2 < bytes.size() ? kAlphabet[v & 63] : '=');
  }
  return out;
}

// Empty text decodes successfully to no bytes, which is why callers also test the block for being
// empty or too short. On failure `bytes` may hold the groups decoded so far.
bool StoredPrefsUtil::Base64Decode(std::string_view text, std::vector<uint8_t>& bytes) {
  bytes.clear();
  if (text.size() % 4 != 0) return false;
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  for (size_t i = 0; i < text.size(); i += 4) {
    const bool last = i + 4 == text.size();
    int v[4];
    int pad = 0;
    for (int k = 0; k < 4; ++k) {
      const char c = text[i + static_cast<size_t>(k)];
      // Padding is accepted only as the third or fourth character of the final group. Anywhere
      // else '=' falls to value(), which returns -1 and fails the decode; line breaks and spaces
      // fail in the same way.
      if (c == '=' && last && k >= 2) {
        v[k] = 0;
        ++pad;
      } else {
        if (pad > 0) return false;  // data after padding
        v[k] = value(c);
        if (v[k] < 0) return false;
      }
    }
    const uint32_t n = (static_cast<uint32_t>(v[0]) << 18) | (static_cast<uint32_t>(v[1]) << 12) |
                       (static_cast<uint32_t>(v[2]) << 6) | static_cast<uint32_t>(v[3]);
    bytes.push_back(static_cast<uint8_t>(n >> 16));
    // Each padding character drops one output byte: "QQ==" has pad = 2 and yields only 0x41.
    // Leftover low bits are not checked, so "QR==" decodes to the same byte.
    if (pad < 2) bytes.push_back(static_cast<uint8_t>(n >> 8));
    if (pad < 1) bytes.push_back(static_cast<uint8_t>(n));
  }
  return true;
}

bool StoredPrefsUtil::SetBool(std::string_view name, bool value) {
  try {
    engine::Preferences::SetInt(name, value ? 1 : 0);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Only a stored 1 counts as true; a missing key reads as 0, and any other number reads as false.
bool StoredPrefsUtil::GetBool(std::string_view name) { return engine::Preferences::GetInt(name, 0) == 1; }
bool StoredPrefsUtil::GetBool(std::string_view name, bool defaultValue) {
  return engine::Preferences::GetInt(name, defaultValue ? 1 : 0) == 1;
}

// Has no try block, so unlike the setters that return bool it lets an exception from storing reach
// the caller.
void StoredPrefsUtil::SetLong(std::string_view key, int64_t value) {
  engine::Preferences::SetString(key, std::to_string(value));
}

int64_t StoredPrefsUtil::GetLong(std::string_view key, int64_t defaultValue) {
  const std::string text = engine::Preferences::GetString(key, "");
  std::string_view s = text;
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars does not accept a leading plus sign, so it is removed first; a minus sign is left
  // for it to parse.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  int64_t value = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole remaining text has to be one number that fits in 64 bits. " 42 " gives 42, while
  // "42x", empty text and an overflowing number give the default.
  if (s.empty() || res.ec != std::errc() || res.ptr != s.data() + s.size()) return defaultValue;
  return value;
}

bool StoredPrefsUtil::SetVector2(std::string_view key, engine::Vector2 v) { return SetSingleFloats(key, {v.x, v.y}); }
bool StoredPrefsUtil::SetVector3(std::string_view key, engine::Vector3 v) {
  return SetSingleFloats(key, {v.x, v.y, v.z});
}
bool StoredPrefsUtil::SetQuaternion(std::string_view key, engine::Quaternion q) {
  return SetSingleFloats(key, {q.x, q.y, q.z, q.w});
}
bool StoredPrefsUtil::SetColor(std::string_view key, engine::Color c) {
  return SetSingleFloats(key, {c.r, c.g, c.b, c.a});
}

engine::Vector2 StoredPrefsUtil::GetVector2(std::string_view key) {
  const std::vector<float> f = SingleFloats(key);
  // Missing, corrupt or mistyped data arrives as an empty vector and becomes zero. A longer Float
  // array is accepted too, and only its first components are used.
  return f.size() >= 2 ? engine::Vector2{f[0], f[1]} : engine::Vector2::zero();
}
engine::Vector2 StoredPrefsUtil::GetVector2(std::string_view key, engine::Vector2 defaultValue) {
  // The default stands in for a missing key only. When the key exists but its data cannot be used,
  // the result is the plain getter's fallback, here zero; the other getters with a default follow
  // the same rule.
  return engine::Preferences::HasKey(key) ? GetVector2(key) : defaultValue;
}
engine::Vector3 StoredPrefsUtil::GetVector3(std::string_view key) {
  const std::vector<float> f = SingleFloats(key);
  return f.size() >= 3 ? engine::Vector3{f[0], f[1], f[2]} : engine::Vector3::zero();
}
engine::Vector3 StoredPrefsUtil::GetVector3(std::string_view key, engine::Vector3 defaultValue) {
  return engine::Preferences::HasKey(key) ? GetVector3(key) : defaultValue;
}
engine::Quaternion StoredPrefsUtil::GetQuaternion(std::string_view key) {
  const std::vector<float> f = SingleFloats(key);
  // The fallback is the identity rotation rather than four zeros, so the result still works as a
  // rotation.
  return f.size() >= 4 ? engine::Quaternion{f[0], f[1], f[2], f[3]} : engine::Quaternion::identity();
}
engine::Quaternion StoredPrefsUtil::GetQuaternion(std::string_view key, engine::Quaternion defaultValue) {
  return engine::Preferences::HasKey(key) ? GetQuaternion(key) : defaultValue;
}
engine::Color StoredPrefsUtil::GetColor(std::string_view key) {
  const std::vector<float> f = SingleFloats(key);
  // Falls back to zero in all four components, alpha included.
  return f.size() >= 4 ? engine::Color{f[0], f[1], f[2], f[3]} : engine::Color{0, 0, 0, 0};
}
engine::Color StoredPrefsUtil::GetColor(std::string_view key, engine::Color defaultValue) {
  return engine::Preferences::HasKey(key) ? GetColor(key) : defaultValue;
}

bool StoredPrefsUtil::SetIntArray(std::string_view key, std::span<const int32_t> values) {
  std::vector<uint32_t> bits(values.size());
  // The unsigned cast keeps the bit pattern, so -1 is stored as 0xFFFFFFFF; GetIntArray converts
  // it back to -1.
  for (size_t i = 0; i < values.size(); ++i) bits[i] = static_cast<uint32_t>(values[i]);
  return SetBlock(key, ArrayType::Int32, bits.data(), bits.size());
}

bool StoredPrefsUtil::SetFloatArray(std::string_view key, std::span<const float> values) {
  const std::vector<uint32_t> bits = FloatBits(values.data(), values.size());
  return SetBlock(key, ArrayType::Float, bits.data(), bits.size());
}

bool StoredPrefsUtil::SetVector2Array(std::string_view key, std::span<const engine::Vector2> values) {
  // The component count given here has to match the one in GetVector2Array, since GetBlock uses it
  // to check the stored size; the same holds for the other vector types.
  return SetVectors<engine::Vector2, 2>(key, ArrayType::Vector2, values);
}
bool StoredPrefsUtil::SetVector3Array(std::string_view key, std::span<const engine::Vector3> values) {
  return SetVectors<engine::Vector3, 3>(key, ArrayType::Vector3, values);
}
bool StoredPrefsUtil::SetQuaternionArray(std::string_view key, std::span<const engine::Quaternion> values) {
  return SetVectors<engine::Quaternion, 4>(key, ArrayType::Quaternion, values);
}
bool StoredPrefsUtil::SetColorArray(std::string_view key, std::span<const engine::Color> values) {
  return SetVectors<engine::Color, 4>(key, ArrayType::Color, values);
}

std::vector<int32_t> StoredPrefsUtil::GetIntArray(std::string_view key) {
  const std::vector<uint32_t> raw = GetBlock(key, ArrayType::Int32, 1);
  return std::vector<int32_t>(raw.begin(), raw.end());
}
std::vector<int32_t> StoredPrefsUtil::GetIntArray(std::string_view key, int32_t defaultValue, int defaultSize) {
  // With a missing key this gives defaultSize copies of the default; existing but unusable data
  // gives an empty array instead.
  return engine::Preferences::HasKey(key) ? GetIntArray(key) : Defaults(defaultValue, defaultSize);
}
std::vector<float> StoredPrefsUtil::GetFloatArray(std::string_view key) { return SingleFloats(key); }
std::vector<float> StoredPrefsUtil::GetFloatArray(std::string_view key, float defaultValue, int defaultSize) {
  return engine::Preferences::HasKey(key) ? GetFloatArray(key) : Defaults(defaultValue, defaultSize);
}
std::vector<engine::Vector2> StoredPrefsUtil::GetVector2Array(std::string_view key) {
  return GetVectors<engine::Vector2, 2>(key, ArrayType::Vector2);
}
std::vector<engine::Vector2> StoredPrefsUtil::GetVector2Array(std::string_view key, engine::Vector2 d, int size) {
  return engine::Preferences::HasKey(key) ? GetVector2Array(key) : Defaults(d, size);
}
std::vector<engine::Vector3> StoredPrefsUtil::GetVector3Array(std::string_view key) {
  return GetVectors<engine::Vector3, 3>(key, ArrayType::Vector3);
}
std::vector<engine::Vector3> StoredPrefsUtil::GetVector3Array(std::string_view key, engine::Vector3 d, int size) {
  return engine::Preferences::HasKey(key) ? GetVector3Array(key) : Defaults(d, size);
}
std::vector<engine::Quaternion> StoredPrefsUtil::GetQuaternionArray(std::string_view key) {
  return GetVectors<engine::Quaternion, 4>(key, ArrayType::Quaternion);
}
std::vector<engine::Quaternion> StoredPrefsUtil::GetQuaternionArray(std::string_view key, engine::Quaternion d,
                                                                    int size) {
  return engine::Preferences::HasKey(key) ? GetQuaternionArray(key) : Defaults(d, size);
}
std::vector<engine::Color> StoredPrefsUtil::GetColorArray(std::string_view key) {
  return GetVectors<engine::Color, 4>(key, ArrayType::Color);
}
std::vector<engine::Color> StoredPrefsUtil::GetColorArray(std::string_view key, engine::Color d, int size) {
  return engine::Preferences::HasKey(key) ? GetColorArray(key) : Defaults(d, size);
}

// The layout is a type byte, a 32-bit flag count and then eight flags per byte, lowest bit first.
// Ten flags need 5 + (10 + 7) / 8 = 7 bytes, and flag 9 is bit 1 of block[6].
bool StoredPrefsUtil::SetBoolArray(std::string_view key, const std::vector<bool>& values) {
  Bytes block;
  block.push_back(static_cast<uint8_t>(ArrayType::Bool));
  // The count is stored because the last byte may be partly filled; from the block size alone, ten
  // flags could not be told from sixteen.
  PutU32(block, static_cast<uint32_t>(values.size()));
  block.resize(5 + (values.size() + 7) / 8, 0);
  for (size_t i = 0; i < values.size(); ++i)
    if (values[i]) block[5 + i / 8] |= static_cast<uint8_t>(1u << (i % 8));
  return StoreText(key, Base64Encode(block));
}

std::vector<bool> StoredPrefsUtil::GetBoolArray(std::string_view key) {
  if (!engine::Preferences::HasKey(key)) return {};
  Bytes block;
  // Five bytes are the type and the count, so an empty array is still a valid block and GetU32
  // below stays inside it.
  if (!Base64Decode(engine::Preferences::GetString(key), block) || block.size() < 5) {
    LogCorrupt(key);
    return {};
  }
  if (block[0] != static_cast<uint8_t>(ArrayType::Bool)) {
    Log::Error(std::string(key) + " is not a boolean array");
    return {};
  }
  // A stored count of 2^31 or more turns negative here, which the test below rejects before
  // anything is allocated.
  const int32_t count = static_cast<int32_t>(GetU32(block, 1));
  // The count must fit the bits that follow.
  if (count < 0 || static_cast<uint64_t>(count) > (block.size() - 5) * 8) {
    LogCorrupt(key);
    return {};
  }
  std::vector<bool> out(static_cast<size_t>(count));
  for (size_t i = 0; i < out.size(); ++i) out[i] = (block[5 + i / 8] >> (i % 8)) & 1;
  return out;
}

std::vector<bool> StoredPrefsUtil::GetBoolArray(std::string_view key, bool defaultValue, int defaultSize) {
  return engine::Preferences::HasKey(key) ? GetBoolArray(key) : Defaults(defaultValue, defaultSize);
}

// Stores a Base64 block with the type byte and one length byte per entry, then "|", then all
// entries run together as plain text. The entries "ab" and "c" give the bytes 3, 2, 1 and the text
// "AwIB|abc".
bool StoredPrefsUtil::SetStringArray(std::string_view key, std::span<const std::string> values) {
  Bytes lengths;
  lengths.push_back(static_cast<uint8_t>(ArrayType::String));
  std::string joined;
  for (const std::string& entry : values) {
    const size_t units = Utf16Length(entry);
    // A length must fit in one byte. Returning here comes before StoreText, so a value already
    // stored under the key stays as it was.
    if (units >= 256) {
      Log::Error("Strings cannot be longer than 255 characters when setting " + std::string(key));
      return false;
    }
    lengths.push_back(static_cast<uint8_t>(units));
    joined += entry;
  }
  return StoreText(key, Base64Encode(lengths) + "|" + joined);
}

std::vector<std::string> StoredPrefsUtil::GetStringArray(std::string_view key) {
  if (!engine::Preferences::HasKey(key)) return {};
  const std::string text = engine::Preferences::GetString(key);
  // The first bar is the separator, because the Base64 alphabet has none; later bars belong to the
  // entries.
  const size_t bar = text.find('|');
  // Even an empty array has its type byte, which encodes to four characters, so a bar any earlier
  // means damaged data.
  if (bar == std::string::npos || bar < 4) {
    LogCorrupt(key);
    return {};
  }
  Bytes lengths;
  if (!Base64Decode(std::string_view(text).substr(0, bar), lengths) || lengths.empty()) {
    LogCorrupt(key);
    return {};
  }
  if (lengths[0] != static_cast<uint8_t>(ArrayType::String)) {
    Log::Error(std::string(key) + " is not a string array");
    return {};
  }
  std::vector<std::string> out;
  std::string_view rest = std::string_view(text).substr(bar + 1);
  for (size_t i = 1; i < lengths.size(); ++i) {
    // Lengths count UTF-16 units, not bytes, so each one is converted before cutting. An empty
    // entry has length 0 and takes nothing from the text.
    const size_t bytes = Utf8PrefixBytes(rest, lengths[i]);
    // One entry that does not fit discards the whole array, so callers never receive a partial
    // list.
    if (bytes == std::string_view::npos) {
      LogCorrupt(key);
      return {};
    }
    out.emplace_back(rest.substr(0, bytes));
    rest.remove_prefix(bytes);
  }
  return out;
}

std::vector<std::string> StoredPrefsUtil::GetStringArray(std::string_view key, std::string_view defaultValue,
                                                         int defaultSize) {
  return engine::Preferences::HasKey(key) ? GetStringArray(key) : Defaults(std::string(defaultValue), defaultSize);
}

void StoredPrefsUtil::ShowArrayType(std::string_view key) {
  std::string text = engine::Preferences::GetString(key, "");
  // A text array carries its type block before the "|".
  if (const size_t bar = text.find('|'); bar != std::string::npos) text.resize(bar);
  Bytes block;
  // Text that is missing or does not decode ends the call without a log line, unlike in the
  // getters.
  if (!Base64Decode(text, block) || block.empty()) return;
  const uint8_t type = block[0];
  // The number is checked against the last enumerator before the cast; a new ArrayType value needs
  // this bound raised and a case in ArrayTypeName.
  const char* name = type <= 7 ? ArrayTypeName(static_cast<ArrayType>(type)) : "Unknown";
  Log::Verbose(std::string(key) + " is a " + name + " array");
}

void StoredPrefsUtil::Save() { engine::Preferences::Save(); }
