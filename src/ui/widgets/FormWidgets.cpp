#include "ui/widgets/FormWidgets.h"

#include <filesystem>
#include <functional>

#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/ui/Text.h"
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
  listener_ = inputField->onValueChanged.AddListener([this](const std::string& t) { OnSearchBarTextChanged(t); });
  OnSearchBarTextChanged(inputField->text());
}

void SearchBar::OnDestroy() {
  if (inputField && listener_) inputField->onValueChanged.RemoveListener(listener_);
  listener_ = 0;
}

void SearchBar::OnSearchBarTextChanged(const std::string& text) {
  if (icon) icon->sprite = text.empty() ? searchImage : clearImage;
}

void SearchBar::OnClickClearText() {
  if (inputField) inputField->SetText("");
}

// ---- ZarnFontUtil

namespace {

struct FontState {
  engine::FontRef font;
  int64_t hash = -1;
};

FontState& Fonts() {
  static FontState s;
  return s;
}

int64_t HashOf(std::string_view language) {
  // Kept off -1, which stands for "none asked yet".
  const auto h = static_cast<int64_t>(std::hash<std::string_view>{}(language)&0x7fffffffffffffffULL);
  return h;
}

}  // namespace

engine::FontRef ZarnFontUtil::GetOverrideFont(std::string_view language) {
  FontState& s = Fonts();
  const int64_t hash = HashOf(language);
  if (hash == s.hash) return s.font;
  s.hash = hash;
  s.font.reset();
  if (auto settings = engine::Resources::Load<ZarnFontUtilSettings>(ZarnFontUtilSettings::kResourcePath)) {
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

const engine::FontRef& ZarnFontUtil::currentFont() { return Fonts().font; }

int64_t ZarnFontUtil::currentLanguageHash() { return Fonts().hash; }

void ZarnFontUtil::Reset() { Fonts() = FontState{}; }

void LocalizeLabel(engine::Text& label, std::string_view term) {
  if (engine::FontRef font = ZarnFontUtil::GetOverrideFont(LocalizationManager::CurrentLanguageCode()))
    label.font = font;
  label.SetText(LocalizationManager::GetTranslation(term));
}
