/*
 * Offers static calls that keep flags, 64-bit numbers, vectors, colours and arrays under string
 * keys, with no state of its own. Array getters come in pairs: the plain form gives an empty array
 * when nothing usable is stored, and the form with a default uses it only when the key is missing.
 * Setters that return bool give false when storing throws a standard exception. Setting a value
 * does not call Save, so a caller that wants the changes written calls it afterwards.
 */
#pragma once
// Typed values on the engine's key-value preferences: flags as 1/0, 64-bit numbers as decimal
// text, and arrays packed into one Base64 text value (little-endian blocks with a type byte).

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Math.h"

class StoredPrefsUtil {
 public:
  // These numbers are the first byte of every stored array, so changing or reusing one makes
  // existing data unreadable or mistyped.
  enum class ArrayType : uint8_t {
    Float = 0,
    Int32 = 1,
    Bool = 2,
    String = 3,
    Vector2 = 4,
    Vector3 = 5,
    Quaternion = 6,
    Color = 7,
  };

  static bool SetBool(std::string_view name, bool value);
  static bool GetBool(std::string_view name);
  // The default applies to a missing key; a stored number other than 1 still reads as false.
  static bool GetBool(std::string_view name, bool defaultValue);
  static void SetLong(std::string_view key, int64_t value);
  // Spaces around the number and one leading plus sign are tolerated; text that is not entirely a
  // number in range gives the default.
  static int64_t GetLong(std::string_view key, int64_t defaultValue = 0);

  // Stored as a Float array of the components, not under the Vector2 type, so GetVector2Array does
  // not accept the result.
  static bool SetVector2(std::string_view key, engine::Vector2 value);
  static bool SetVector3(std::string_view key, engine::Vector3 value);
  static bool SetQuaternion(std::string_view key, engine::Quaternion value);
  static bool SetColor(std::string_view key, engine::Color value);
  static engine::Vector2 GetVector2(std::string_view key);
  static engine::Vector2 GetVector2(std::string_view key, engine::Vector2 defaultValue);
  static engine::Vector3 GetVector3(std::string_view key);
  static engine::Vector3 GetVector3(std::string_view key, engine::Vector3 defaultValue);
  static engine::Quaternion GetQuaternion(std::string_view key);
  static engine::Quaternion GetQuaternion(std::string_view key, engine::Quaternion defaultValue);
  static engine::Color GetColor(std::string_view key);
  static engine::Color GetColor(std::string_view key, engine::Color defaultValue);

  static bool SetIntArray(std::string_view key, std::span<const int32_t> values);
  static bool SetFloatArray(std::string_view key, std::span<const float> values);
  static bool SetVector2Array(std::string_view key, std::span<const engine::Vector2> values);
  static bool SetVector3Array(std::string_view key, std::span<const engine::Vector3> values);
  static bool SetQuaternionArray(std::string_view key, std::span<const engine::Quaternion> values);
  static bool SetColorArray(std::string_view key, std::span<const engine::Color> values);
  static std::vector<int32_t> GetIntArray(std::string_view key);
  // A defaultSize of zero or less gives an empty array when the key is missing.
  static std::vector<int32_t> GetIntArray(std::string_view key, int32_t defaultValue, int defaultSize);
  static std::vector<float> GetFloatArray(std::string_view key);
  static std::vector<float> GetFloatArray(std::string_view key, float defaultValue, int defaultSize);
  static std::vector<engine::Vector2> GetVector2Array(std::string_view key);
  static std::vector<engine::Vector2> GetVector2Array(std::string_view key, engine::Vector2 defaultValue,
                                                      int defaultSize);
  static std::vector<engine::Vector3> GetVector3Array(std::string_view key);
  static std::vector<engine::Vector3> GetVector3Array(std::string_view key, engine::Vector3 defaultValue,
                                                      int defaultSize);
  static std::vector<engine::Quaternion> GetQuaternionArray(std::string_view key);
  static std::vector<engine::Quaternion> GetQuaternionArray(std::string_view key, engine::Quaternion defaultValue,
                                                            int defaultSize);
  static std::vector<engine::Color> GetColorArray(std::string_view key);
  static std::vector<engine::Color> GetColorArray(std::string_view key, engine::Color defaultValue, int defaultSize);

  // Flags are packed eight to a byte behind a 32-bit count.
  static bool SetBoolArray(std::string_view key, const std::vector<bool>& values);
  static std::vector<bool> GetBoolArray(std::string_view key);
  static std::vector<bool> GetBoolArray(std::string_view key, bool defaultValue, int defaultSize);

  // Entries are at most 255 UTF-16 units long; longer ones store nothing and return false.
  static bool SetStringArray(std::string_view key, std::span<const std::string> values);
  // Returns the entries in stored order, or nothing at all if any one of them cannot be cut from
  // the text.
  static std::vector<std::string> GetStringArray(std::string_view key);
  static std::vector<std::string> GetStringArray(std::string_view key, std::string_view defaultValue, int defaultSize);

  // Logs the type name found in the stored block, for diagnosis; it changes nothing in the
  // preferences.
  static void ShowArrayType(std::string_view key);
  static void Save();

  static const char* ArrayTypeName(ArrayType type);

  // Standard Base64 with padding; Decode returns false on malformed text.
  static std::string Base64Encode(std::span<const uint8_t> bytes);
  // `bytes` is cleared first, and after a false result its contents should not be used.
  static bool Base64Decode(std::string_view text, std::vector<uint8_t>& bytes);
};
