#pragma once
// A template tool that writes one text into many labels: gather every label below it, then set
// them all. No screen calls it.
#include <string>
#include <vector>

#include "core/Component.h"

namespace engine {
class Text;
}

class TextUpdater : public engine::Component {
 public:
  std::vector<engine::Text*> texts;
  std::string newText;

  // Every label below it, inactive ones too.
  void FindTextComponents();
  void SetTexts();
};
