/*
 * Looks up the build number text and runs two labels whose Start blanks the text and switches the
 * object off.
 */
#include "ui/widgets/DiagnosticLabels.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "core/GameObject.h"
#include "core/Resources.h"
#include "core/Time.h"
#include "engine/ui/Text.h"
#include "foundation/build/BuildInfo.h"
#include "foundation/time/DotNetFormat.h"

std::string BuildNumberLabel::buildVersion() {
  std::string number;
  if (auto manifest = engine::Resources::Load<std::string>(kManifestResource)) {
    // The false turns parse exceptions off: malformed text gives a value that is not an object,
    // and so falls through to the version text.
    const auto json = nlohmann::json::parse(*manifest, nullptr, false);
    if (json.is_object()) {
      const auto it = json.find("buildNumber");
      // A string is taken without its quotes; a number such as 1234 is written out as its digits.
      if (it != json.end()) number = it->is_string() ? it->get<std::string>() : it->dump();
    }
  }
  return number.empty() ? ZarnothUtils::BuildInfo::versionAndBuild() : number;
}

void BuildNumberLabel::Start() {
  if (label) label->SetText("");
  gameObject().SetActive(false);
}

void MemoryUsageLabel::Start() {
  if (label) label->SetText("");
  gameObject().SetActive(false);
}

void MemoryUsageLabel::Update() {
  timer += engine::Time::deltaTime();
  if (timer < refreshCadence) return;
  timer = 0;
  if (label) label->SetText(ZarnothUtils::DotNetFormat::Format("Sys mem: {0}MB Gfx mem: {1}MB", {0, 0}));
}
