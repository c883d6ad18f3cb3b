#pragma once
// The key-value preferences: ints, floats and strings by key, kept in "prefs.json" in the
// persistent data folder. Read on first use; written by Save (and at Engine::Shutdown) through
// a temporary file in the same folder, fsync and rename, so a crash leaves the old or the new
// file, never half of one. A key holds one value; setting it with another type replaces it.
// Getting a missing key, or one of another type, gives the default.
//
// A file that cannot be read as preferences is logged as an error and moved aside to
// "prefs.json.corrupt" (or "prefs.json.corrupt-2", ...) so nothing is lost; the readable entries
// are kept and the rest start from defaults.
#include <string>
#include <string_view>

namespace engine {

class Preferences {
 public:
  static void SetInt(std::string_view key, int value);
  static int GetInt(std::string_view key, int defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  static void SetString(std::string_view key, std::string_view value);
  static std::string GetString(std::string_view key, std::string_view defaultValue = "");

  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void DeleteAll();

  // Writes the file now. False (and an error logged) when it could not be written; the old file
  // then stays as it was.
  static bool Save();

  // The file in use: PersistentDataPath()/prefs.json.
  static std::string FilePath();
  // Forgets the values in memory without saving; the next use reads the file again (tests, or
  // after the data folder changed).
  static void Reload();
};

}  // namespace engine
