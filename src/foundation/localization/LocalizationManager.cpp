/*
 * Answers text lookups from two in-memory tables, the current language and English, held in one
 * process-wide state. The first call that needs a term loads both through EnsureLoaded, which also
 * picks up the stored language preference. Lookups try the current table first and English second.
 * Placeholder filling is a separate pass over the finished text, and it can call back into the
 * lookup for the values it inserts.
 */
#include "foundation/localization/LocalizationManager.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"
#include "core/Preferences.h"
#include "foundation/json/ContentJson.h"

namespace {

using Table = std::unordered_map<std::string, std::string>;

struct State {
  std::string code = "en";
  bool loaded = false;
  Table current;
  Table english;
};

// A function-local static is built on first use, so other static objects can call in during
// start-up whatever their construction order.
State& S() {
  static State s;
  return s;
}

// Collects the entries in a local table and moves it out only after the whole file has been
// parsed, so on any failure the caller's table keeps its content. A file that can't be opened
// returns false silently, while one that can't be parsed is also logged. Entries whose value is
// not a string are skipped.
bool ReadTable(const std::string& code, Table& table) {
  // Language codes name files; keep them to plain letters, digits and dashes.
  if (code.empty() || code.size() > 16) return false;
  // isalnum is undefined for negative values, hence the cast to unsigned char. Dots and slashes
  // are refused, so a code can't lead out of the Localization folder.
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
  const std::filesystem::path path =
      std::filesystem::path(engine::Application::ContentPath()) / "Localization" / (code + ".json");
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  try {
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const nlohmann::json j = ZarnothUtils::ReadContentJson(path.string(), text);
    if (!j.is_object()) throw std::runtime_error("not an object of terms");
    Table t;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.value().is_string()) t[it.key()] = it.value().get<std::string>();
    table = std::move(t);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error("Localization table " + path.string() + " is unreadable: " + e.what());
    return false;
  }
}

void EnsureLoaded() {
  State& s = S();
  if (s.loaded) return;
  // Set before the reads, so a missing table is tried and logged once rather than on each lookup.
  s.loaded = true;
  if (!ReadTable("en", s.english)) engine::Log::Warning("Localization: no English term table");
  // The language chosen in the options stays chosen on the next start; a table since removed
  // leaves English.
  if (const std::string stored = engine::Preferences::GetString("LocalizationLanguage"); !stored.empty()) {
    Table t;
    if (stored == "en" || ReadTable(stored, t)) {
      s.code = stored;
      s.current = stored == "en" ? s.english : std::move(t);
      return;
    }
  }
  // Without a usable stored language, current becomes a copy of English, so SetTerm can change it
  // without touching the fallback table.
  if (s.code == "en")
    s.current = s.english;
  else if (!ReadTable(s.code, s.current))
    s.current = s.english;
}

}  // namespace

// The reference points into the shared state, so its text changes with a later SetCurrentLanguage
// or Reset.
const std::string& LocalizationManager::CurrentLanguageCode() { return S().code; }

// Goes by file names alone, so a listed language can still fail to load. A folder that can't be
// opened gives an empty list, because errors go to ec instead of being thrown.
std::vector<std::string> LocalizationManager::GetAllLanguages() {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::path(engine::Application::ContentPath()) / "Localization";
  for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().extension() != ".json" || !it->is_regular_file(ec)) continue;
    out.push_back(it->path().stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool LocalizationManager::SetCurrentLanguage(std::string_view code) {
  // Must run first: a later first load would otherwise overwrite the language chosen here.
  EnsureLoaded();
  Table t;
  if (!ReadTable(std::string(code), t)) return false;
  S().code = std::string(code);
  S().current = std::move(t);
  return true;
}

bool LocalizationManager::IsRight2Left() {
  const std::string& c = S().code;
  return c == "ar" || c == "he" || c == "fa" || c == "ur";
}

// An entry with empty text counts as found. When both tables lack the term, translation is left
// untouched.
bool LocalizationManager::TryGetTranslation(std::string_view term, std::string& translation, bool, int, bool) {
  EnsureLoaded();
  const std::string key(term);
  // Only left-to-right tables are shipped, so there is nothing to reorder.
  if (auto it = S().current.find(key); it != S().current.end()) {
    translation = it->second;
    return true;
  }
  if (auto it = S().english.find(key); it != S().english.end()) {
    translation = it->second;
    return true;
  }
  return false;
}

std::string LocalizationManager::GetTranslation(std::string_view term, bool fixForRTL, int maxLineLengthForRTL,
                                                bool ignoreRTLnumbers) {
  std::string text;
  if (TryGetTranslation(term, text, fixForRTL, maxLineLengthForRTL, ignoreRTLnumbers)) return text;
  return std::string(term);
}

// Scans the text once, left to right, and doesn't rescan inserted values, so braces inside a value
// stay literal. For an unknown name only the "{" is copied and the scan resumes just after it:
// with "0" set to "5", "{a{0}}" becomes "{a5}".
void LocalizationManager::ApplyLocalizationParams(std::string& text,
                                                  const std::map<std::string, std::string>& parameters,
                                                  bool allowLocalizedParameters) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i + 1);
      if (close != std::string::npos) {
        const std::string name = text.substr(i + 1, close - i - 1);
        if (auto it = parameters.find(name); it != parameters.end()) {
          std::string value = it->second;
          std::string translated;
          if (allowLocalizedParameters && !value.empty() && TryGetTranslation(value, translated)) value = translated;
          out += value;
          i = close + 1;
          continue;
        }
      }
    }
    out.push_back(text[i++]);
  }
  text = std::move(out);
}

// The next lookup loads again from disk and preferences, so terms added by SetTerm are lost.
void LocalizationManager::Reset() { S() = State{}; }

void LocalizationManager::SetTerm(std::string_view term, std::string_view text) {
  EnsureLoaded();
  S().current[std::string(term)] = std::string(text);
}

void LocalizationParamsManager::SetParameterValue(std::string_view name, std::string_view value, bool localize) {
  parameters_[std::string(name)] = std::string(value);
  // One flag serves the whole holder, so the latest call decides for all its parameters.
  localize_ = localize;
}

std::string LocalizationParamsManager::Apply(std::string_view term) const {
  std::string text = LocalizationManager::GetTranslation(term);
  LocalizationManager::ApplyLocalizationParams(text, parameters_, localize_);
  return text;
}
