/*
 * Reads a JSON asset from the streaming assets folder into memory in one go and lets the caller's
 * function parse it; a failed read and a refused text take the same exit.
 */
#include "garage/DataAsset.h"

#include <fstream>
#include <sstream>

#include "foundation/files/PathUtil.h"
#include "foundation/util/Log.h"

namespace garage {

bool LoadDataAsset(const char* handlerPath, const char* source, const char* nullText,
                   const std::function<engine::Result<void>(const std::string& text)>& loadFromText,
                   const std::function<void()>& drop) {
  using ZarnothUtils::Log;
  Log::CrashlyticsLog("Begin", source, ZarnothUtils::LogType::Log);
  const std::string path = ZarnothUtils::PathUtil::Combine(ZarnothUtils::PathUtil::StreamingAssetsPath(),
                                                           std::string(handlerPath) + ".json");
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // A file that cannot be opened gives a failure without text, so only the nullText line is
  // logged; a refused text adds its reason.
  const engine::Result<void> loaded = in ? loadFromText(text.str()) : engine::Failure{};
  if (!loaded) {
    drop();
    Log::CrashlyticsLog(nullText, source, ZarnothUtils::LogType::Error, true);
    if (!loaded.error().empty()) Log::Error(path + ": " + loaded.error());
    return false;
  }
  Log::CrashlyticsLog("Done", source, ZarnothUtils::LogType::Log);
  return true;
}

}  // namespace garage
