#pragma once
// Small pieces of forms: a check mark, a search bar's icon and clear button, the game's text
// field, and the per-language font override of localised labels.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/Component.h"
#include "engine/ui/Font.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Graphic.h"

namespace engine {
class GameObject;
class Image;
class Text;
}  // namespace engine

class CheckWidget : public engine::Component {
 public:
  bool isCorrect = false;
  engine::GameObject* correct = nullptr;
  engine::GameObject* wrong = nullptr;

  // Stores it and shows `correct` or `wrong`.
  void SetCorrect(bool value);
};

// The game's one-line text field: the toolkit's, whose text written by code notifies listeners.
class ZarnTextInputField : public engine::InputField {};

class SearchBar : public engine::Component {
 public:
  engine::Image* icon = nullptr;
  engine::SpriteRef searchImage;
  engine::SpriteRef clearImage;
  engine::InputField* inputField = nullptr;

  // The icon: `searchImage` while the text is empty, `clearImage` otherwise.
  void OnSearchBarTextChanged(const std::string& text);
  // Empties the field.
  void OnClickClearText();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  int listener_ = 0;
};

struct OverrideFontInfo {
  std::string language;
  engine::FontRef font;
};

// The data asset "ZarnFontUtilSettings": which languages draw with a font of their own. Its
// source is the content's "UI/ZarnFontUtilSettings.json":
//   {"languageFonts": [{"language": "ja", "font": "NotoSansJP-Regular.ttf"}, ...]}
// fonts named by file and found in the font folders. No file: no asset, so no overrides.
struct ZarnFontUtilSettings {
  static constexpr const char* kResourcePath = "ZarnFontUtilSettings";
  static constexpr const char* kSourceFile = "UI/ZarnFontUtilSettings.json";
  static constexpr size_t kMaxSourceBytes = 64 * 1024;
  static constexpr size_t kMaxRecords = 256;
  std::vector<OverrideFontInfo> languageFonts;

  // Null with the reason in `error` for a text that is no such asset. A font file not found
  // keeps its record without a font (warned).
  static std::shared_ptr<ZarnFontUtilSettings> Parse(std::string_view json, std::string& error);
  // Makes the resource read the content's source file when first asked for.
  static void Register();
};

class ZarnFontUtil {
 public:
  // The font configured for that language, or none. The settings are read again only when the
  // language asked differs from the last one.
  static engine::FontRef GetOverrideFont(std::string_view language);
  static const engine::FontRef& currentFont();
  static int64_t currentLanguageHash();
  // Forgets the last answer (tests, or after the settings changed).
  static void Reset();
};

// Gives the label the current language's override font, when one is set.
void UseOverrideFont(engine::Text& label);
// Writes the term's text into a label, with the current language's override font when one is set.
void LocalizeLabel(engine::Text& label, std::string_view term);
