/*
 * Holds no state of its own. Calls to Translate end in the overload that takes only a key, and
 * parameters given by position are first turned into named ones. The second class fills a
 * LocalizationParamsManager that the caller owns.
 */
#pragma once
// The game's thin layer over the localisation service: translate a term key, then fill its
// named parameters ("0", "1", ... for positional ones).

#include <cstdint>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/localization/LocalizationManager.h"

class LocalizationUtil {
 public:
  static std::string Translate(std::string_view key);
  static std::string Translate(std::string_view key, const std::map<std::string, std::string>& parameters);
  static std::string Translate(std::string_view key, std::span<const std::string> parameters);
  // Lets callers write the values in braces. The span only views the list's array, which lives
  // until the call ends, and the returned string owns its text.
  static std::string Translate(std::string_view key, std::initializer_list<std::string> parameters) {
    return Translate(key, std::span<const std::string>(parameters.begin(), parameters.size()));
  }
  static std::string TranslateSingleParam(std::string_view key, std::string_view parameterKey,
                                          std::string_view parameterValue);
  // Fills one parameter into a text that is already translated.
  static std::string SetLocalizationParam(std::string_view self, std::string_view parameterKey,
                                          std::string_view parameterValue);
};

class LocalizationParamsExt {
 public:
  static void SetParameter(LocalizationParamsManager& self, std::string_view param);
  // A plain int converts equally well to int64_t and to float, so the caller has to cast it to one
  // of them.
  static void SetParameter(LocalizationParamsManager& self, int64_t param);
  static void SetParameter(LocalizationParamsManager& self, float param);
  static void SetParameters(LocalizationParamsManager& self, std::span<const std::string> parameters);
  static void SetParameters(LocalizationParamsManager& self, std::span<const float> parameters);
};
