#pragma once
// The localisation table service: texts by term key in the current language, read from the
// shipped term tables "Localization/<code>.json" (an object of term key to text) in the content
// folder. Parameters are written "{name}" in a text and filled by name. A term without a text
// in the current language falls back to English, then to the key itself.

#include <map>
#include <string>
#include <string_view>
#include <vector>

class LocalizationManager {
 public:
  static const std::string& CurrentLanguageCode();
  // Switches the language and reloads its table; false (language unchanged) when the table is
  // missing or unreadable.
  static bool SetCurrentLanguage(std::string_view code);
  static bool IsRight2Left();
  // The languages the game ships, by the names of their term tables, sorted.
  static std::vector<std::string> GetAllLanguages();

  // The text of the term, or none when no table has it.
  static bool TryGetTranslation(std::string_view term, std::string& translation, bool fixForRTL = true,
                                int maxLineLengthForRTL = 0, bool ignoreRTLnumbers = true);
  static std::string GetTranslation(std::string_view term, bool fixForRTL = true, int maxLineLengthForRTL = 0,
                                    bool ignoreRTLnumbers = true);

  // Fills "{name}" with each parameter's value; values that are term keys are translated when
  // allowLocalizedParameters is set. Unknown placeholders stay as they are.
  static void ApplyLocalizationParams(std::string& text, const std::map<std::string, std::string>& parameters,
                                      bool allowLocalizedParameters = true);

  // Forgets the loaded tables (tests, or after the content folder changed).
  static void Reset();
  // Adds or replaces one term of the current language in memory (tests and developer tools).
  static void SetTerm(std::string_view term, std::string_view text);
};

// The parameter holder of a localised text component: named values filled into its text.
class LocalizationParamsManager {
 public:
  void SetParameterValue(std::string_view name, std::string_view value, bool localize = true);
  const std::map<std::string, std::string>& parameters() const { return parameters_; }
  bool localizeParameters() const { return localize_; }
  // The term's translation with the parameters filled in.
  std::string Apply(std::string_view term) const;

 private:
  std::map<std::string, std::string> parameters_;
  bool localize_ = true;
};
