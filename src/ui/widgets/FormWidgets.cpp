/*
 * Drives small form pieces and picks a font per language for localised labels. The search bar's
 * icon follows the field's change event from Start until OnDestroy. For fonts, Register ties a
 * resource path to a loader that reads and parses the content's JSON, GetOverrideFont searches the
 * loaded records, and the label helpers apply the result. The last answer sits in one static state
 * shared by all callers, so Register has to run before the first lookup that should find the
 * settings.
 */
#include "ui/widgets/FormWidgets.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/ui/Text.h"
#include "foundation/json/ContentJson.h"
#include "foundation/util/Errors.h"
#include "foundation/localization/LocalizationManager.h"

// ---- CheckWidget

void CheckWidget::SetCorrect(bool value) {
  isCorrect = value;
  if (correct) correct->SetActive(value);
  if (wrong) wrong->SetActive(!value);
}

// ---- SearchBar

void SearchBar::Start() {
  if (!inputField) return;
  // The listener hears only later changes, so the icon for the text already in the field is set by
  // the direct call after it.
  listener_ = inputField->onValueChanged.AddListener([this](const std::string& t) { OnSearchBarTextChanged(t); });
  OnSearchBarTextChanged(inputField->text());
}

void SearchBar::OnDestroy() {
  // The listener captures `this`, so it must not outlive the component. Zero marks that none is
  // registered, as when Start found no field.
  if (inputField && listener_) inputField->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
}

void SearchBar::OnSearchBarTextChanged(const std::string& text) {
  if (icon) icon->sprite = text.empty() ? searchImage : clearImage;
}

void SearchBar::OnClickClearText() {
  // The icon is not touched here: it changes through the field's onValueChanged.
  if (inputField) inputField->SetText("");
}

// ---- ZarnFontUtilSettings

std::shared_ptr<ZarnFontUtilSettings> ZarnFontUtilSettings::Parse(std::string_view json, std::string& error) {
  // Checked before parsing, so an oversized text costs no parse.
  if (json.size() > kMaxSourceBytes) {
    error = "larger than " + std::to_string(kMaxSourceBytes) + " bytes";
    return nullptr;
  }
  nlohmann::json j;
  try {
    j = ZarnothUtils::ReadContentJson(kSourceFile, json);
  } catch (const ZarnothUtils::ContentFormatError& e) {
    error = e.what();
    return nullptr;
  }
  if (!j.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  const auto list = j.find("languageFonts");
  if (list == j.end() || !list->is_array()) {
    error = "\"languageFonts\" is not a list";
    return nullptr;
  }
  if (list->size() > kMaxRecords) {
    error = "more than " + std::to_string(kMaxRecords) + " records";
    return nullptr;
  }
  auto out = std::make_shared<ZarnFontUtilSettings>();
  for (const nlohmann::json& r : *list) {
    // The condition below tests for an object first, so neither iterator is read when the record
    // is of another kind. One malformed record rejects the whole list, unlike a missing font file.
    const auto language = r.is_object() ? r.find("language") : r.end();
    const auto font = r.is_object() ? r.find("font") : r.end();
    if (!r.is_object() || language == r.end() || !language->is_string() || font == r.end() || !font->is_string()) {
      error = "a record needs the texts \"language\" and \"font\"";
      return nullptr;
    }
    const std::string file = font->get<std::string>();
    // A plain file name of the font folders, never a path.
    if (file.empty() || file.find_first_of("/\\") != std::string::npos || file == "." || file == "..") {
      error = "the font \"" + file + "\" is not a plain file name";
      return nullptr;
    }
    OverrideFontInfo info{language->get<std::string>(), nullptr};
    const std::string path = engine::Font::Locate(file);
    if (path.empty())
      engine::Log::Warning("ZarnFontUtilSettings: no font file " + file + " for " + info.language);
    else
      info.font = std::make_shared<engine::Font>(path);
    out->languageFonts.push_back(std::move(info));
  }
  return out;
}

void ZarnFontUtilSettings::Register() {
  engine::Resources::RegisterData<ZarnFontUtilSettings>(kResourcePath, []() -> std::shared_ptr<ZarnFontUtilSettings> {
    const std::filesystem::path path = std::filesystem::path(engine::Application::ContentPath()) / kSourceFile;
    // The error_code overloads report file-system failures here instead of throwing out of the
    // loader.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return nullptr;
    const auto size = std::filesystem::file_size(path, ec);
    std::string error;
    std::shared_ptr<ZarnFontUtilSettings> settings;
    if (ec || size > kMaxSourceBytes) {
      error = "larger than " + std::to_string(kMaxSourceBytes) + " bytes";
    } else {
      std::ifstream in(path, std::ios::binary);
      // The extra parentheses around the first argument keep this from being parsed as a function
      // declaration.
      const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      settings = Parse(text, error);
    }
    if (!settings) engine::Log::Error("Font settings " + path.string() + " are unreadable: " + error);
    return settings;
  });
}

// ---- ZarnFontUtil

namespace {

// The last answer. A null font with a hash other than -1 means the language was asked and has no
// override.
struct FontState {
  engine::FontRef font;
  int64_t hash = -1;
};

FontState& Fonts() {
  static FontState s;
  return s;
}

// Clearing the top bit makes the result zero or more, so no language can look like the initial
// state.
int64_t HashOf(std::string_view language) {
  // Kept off -1, which stands for "none asked yet".
  const auto h = static_cast<int64_t>(std::hash<std::string_view>{}(language)&0x7fffffffffffffffULL);
  return h;
}

}  // namespace

engine::FontRef ZarnFontUtil::GetOverrideFont(std::string_view language) {
  FontState& s = Fonts();
  const int64_t hash = HashOf(language);
  // Answers of "none" are remembered too, so a language without a font is not searched again until
  // another one is asked or Reset is called.
  if (hash == s.hash) return s.font;
  s.hash = hash;
  s.font.reset();
  if (auto settings = engine::Resources::Load<ZarnFontUtilSettings>(ZarnFontUtilSettings::kResourcePath)) {
    // The first record of a language decides, even when its font is null because the file was not
    // found; later records of that language are not tried.
    for (const OverrideFontInfo& info : settings->languageFonts)
      if (info.language == language) {
        s.font = info.font;
        break;
      }
  }
  const std::string name = s.font ? std::filesystem::path(s.font->path()).filename().string() : "none";
  engine::Log::Info("Set override font for " + std::string(language) + ": " + name);
  return s.font;
}

// Refers to the shared state: what it shows changes with the next lookup of another language or a
// Reset, so copy it to keep a font.
const engine::FontRef& ZarnFontUtil::currentFont() { return Fonts().font; }

int64_t ZarnFontUtil::currentLanguageHash() { return Fonts().hash; }

void ZarnFontUtil::Reset() { Fonts() = FontState{}; }

// With no override the label keeps the font it has.
void UseOverrideFont(engine::Text& label) {
  if (engine::FontRef font = ZarnFontUtil::GetOverrideFont(LocalizationManager::CurrentLanguageCode()))
    label.font = font;
}

void LocalizeLabel(engine::Text& label, std::string_view term) {
  UseOverrideFont(label);
  label.SetText(LocalizationManager::GetTranslation(term));
}
