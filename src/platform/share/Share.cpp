#include "platform/share/Share.h"

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"

namespace platform {

bool Share(const std::string& subject, const std::string& text, const std::vector<std::string>& files) {
  namespace fs = std::filesystem;
  const fs::path data(engine::Application::PersistentDataPath());
  const fs::path folder = data / kShareFolder;
  std::error_code ec;
  fs::create_directories(folder, ec);
  nlohmann::json names = nlohmann::json::array();
  for (const std::string& file : files) {
    const fs::path copy = folder / fs::path(file).filename();
    fs::copy_file(file, copy, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      engine::Log::Warning("Not shared (cannot copy " + file + "): " + ec.message());
      return false;
    }
    names.push_back(copy.filename().string());
  }
  std::ofstream out(data / kShareRecordFile, std::ios::app | std::ios::binary);
  out << nlohmann::json{{"subject", subject}, {"text", text}, {"files", names}}.dump() << '\n';
  out.flush();
  if (!out) {
    engine::Log::Warning("The share could not be recorded in " + (data / kShareRecordFile).string());
    return false;
  }
  engine::Log::Info("Shared " + names.dump());
  return true;
}

}  // namespace platform
