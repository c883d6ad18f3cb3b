/*
 * Reduces each way of passing parameters to a map from name to value, then lets
 * LocalizationManager translate the key and fill the placeholders. The translation has to come
 * first, since the placeholders stand in the translated text and not in the key. The SetParameter
 * functions only store values in a holder; its Apply does the lookup later.
 */
#include "foundation/localization/LocalizationUtil.h"

#include "foundation/time/DotNetFormat.h"

std::string LocalizationUtil::Translate(std::string_view key) {
  return LocalizationManager::GetTranslation(key, /*fixForRTL=*/true, /*maxLineLengthForRTL=*/0,
                                             /*ignoreRTLnumbers=*/true);
}

std::string LocalizationUtil::Translate(std::string_view key, const std::map<std::string, std::string>& parameters) {
  std::string text = Translate(key);
  LocalizationManager::ApplyLocalizationParams(text, parameters, true);
  return text;
}

std::string LocalizationUtil::Translate(std::string_view key, std::span<const std::string> parameters) {
  std::map<std::string, std::string> named;
  // The position becomes the name: for "Tom" and "3", "{0}" turns into "Tom" and "{1}" into "3".
  for (size_t i = 0; i < parameters.size(); ++i) named[std::to_string(i)] = parameters[i];
  return Translate(key, named);
}

std::string LocalizationUtil::TranslateSingleParam(std::string_view key, std::string_view parameterKey,
                                                   std::string_view parameterValue) {
  const std::map<std::string, std::string> one{{std::string(parameterKey), std::string(parameterValue)}};
  return Translate(key, one);
}

std::string LocalizationUtil::SetLocalizationParam(std::string_view self, std::string_view parameterKey,
                                                   std::string_view parameterValue) {
  // Works on a copy, so the result has to be used; placeholders with other names remain for a
  // later call.
  std::string text(self);
  LocalizationManager::ApplyLocalizationParams(text, {{std::string(parameterKey), std::string(parameterValue)}}, true);
  return text;
}

void LocalizationParamsExt::SetParameter(LocalizationParamsManager& self, std::string_view param) {
  // The name is fixed at "0", so a second SetParameter call replaces the first value.
  self.SetParameterValue("0", param, true);
}

void LocalizationParamsExt::SetParameter(LocalizationParamsManager& self, int64_t param) {
  self.SetParameterValue("0", std::to_string(param), true);
}

void LocalizationParamsExt::SetParameter(LocalizationParamsManager& self, float param) {
  self.SetParameterValue("0", ZarnothUtils::DotNetFormat::Invariant(param), true);
}

void LocalizationParamsExt::SetParameters(LocalizationParamsManager& self, std::span<const std::string> parameters) {
  // Names past the end of the span keep their earlier values: after three parameters, setting one
  // leaves "1" and "2" in place.
  for (size_t i = 0; i < parameters.size(); ++i) self.SetParameterValue(std::to_string(i), parameters[i], true);
}

void LocalizationParamsExt::SetParameters(LocalizationParamsManager& self, std::span<const float> parameters) {
  for (size_t i = 0; i < parameters.size(); ++i)
    self.SetParameterValue(std::to_string(i), ZarnothUtils::DotNetFormat::Invariant(parameters[i]), true);
}
