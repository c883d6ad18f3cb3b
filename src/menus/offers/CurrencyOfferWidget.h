#pragma once
// Beside a store offer widget on the same node: titles the offer with the soft amount of its
// reward (else the hard amount) after that currency's sprite; other rewards keep their title.
#include <optional>
#include <string>

#include "core/Component.h"
#include "userdata/Reward.h"

namespace engine {
class Text;
}

class CurrencyOfferWidget : public engine::Component {
 public:
  // Followed by the amount.
  static constexpr const char* kSoftTitle = "<size=120%><sprite name=currency soft></size><space=4>";
  static constexpr const char* kHardTitle = "<size=120%><sprite name=currency hard></size><space=4>";

  engine::Text* titleText = nullptr;

  // The title a reward gives; none leaves the title alone.
  static std::optional<std::string> TitleOf(const Reward& reward);

 protected:
  void Start() override;
};
