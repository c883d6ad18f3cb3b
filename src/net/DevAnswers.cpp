#include "net/DevAnswers.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <nlohmann/json.hpp>

#include "core/Application.h"
#include "core/Log.h"

namespace ZarnNet {

namespace {

struct Answers {
  std::map<std::string, std::vector<nlohmann::json>, std::less<>> byPath;
  std::map<std::string, std::size_t, std::less<>> given;
};

// A path is answered under its full name or its last part ("keltrin/versus/x" or "x").
std::string_view LastPart(std::string_view path) {
  const auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

Answers& State() {
  static Answers state;
  return state;
}

int NextUploadNumber(const std::filesystem::path& folder) {
  int n = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".blob") ++n;
  return n + 1;
}

}  // namespace

std::optional<std::string> DevAnswers::Use(const nlohmann::json& answers) {
  if (!answers.is_object()) return std::string("the answers are not a JSON object of paths");
  Answers fresh;
  for (const auto& [path, value] : answers.items()) {
    std::vector<nlohmann::json> list;
    if (value.is_array()) {
      for (const auto& one : value) list.push_back(one);
    } else {
      list.push_back(value);
    }
    if (list.empty()) return "no answer for \"" + path + "\"";
    for (const auto& one : list)
      if (!one.is_object()) return "an answer for \"" + path + "\" is not a JSON object";
    fresh.byPath.emplace(path, std::move(list));
  }
  State() = std::move(fresh);
  return std::nullopt;
}

std::optional<std::string> DevAnswers::Load(const std::string& file) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) return "cannot read " + file;
  if (size > maxFileBytes) return file + " is larger than 1 MiB";
  std::ifstream in(file, std::ios::binary);
  if (!in) return "cannot read " + file;
  std::stringstream text;
  text << in.rdbuf();
  nlohmann::json answers = nlohmann::json::parse(text.str(), nullptr, false);
  if (answers.is_discarded()) return file + " is not JSON";
  if (auto problem = Use(answers)) return file + ": " + *problem;
  return std::nullopt;
}

void DevAnswers::Clear() { State() = Answers{}; }

bool DevAnswers::Has(std::string_view servletPath) {
  const auto& byPath = State().byPath;
  return byPath.find(servletPath) != byPath.end() || byPath.find(LastPart(servletPath)) != byPath.end();
}

nlohmann::json DevAnswers::Next(std::string_view servletPath) {
  auto& state = State();
  auto found = state.byPath.find(servletPath);
  if (found == state.byPath.end()) {
    servletPath = LastPart(servletPath);
    found = state.byPath.find(servletPath);
  }
  if (found == state.byPath.end()) return nlohmann::json::object();
  auto given = state.given.find(servletPath);
  if (given == state.given.end()) given = state.given.emplace(std::string(servletPath), 0).first;
  const std::size_t index = std::min(given->second, found->second.size() - 1);
  ++given->second;
  return found->second[index];
}

void DevAnswers::Record(std::string_view servletPath, const nlohmann::ordered_json& data,
                        const std::vector<ZNFile>& files) {
  const std::filesystem::path folder(engine::Application::PersistentDataPath());
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["path"] = servletPath;
  line["data"] = data;
  line["files"] = nlohmann::ordered_json::array();
  for (const ZNFile& f : files) line["files"].push_back(f.name);
  std::ofstream log(folder / "dev-requests.jsonl", std::ios::app);
  if (!log || !(log << line.dump() << '\n'))
    engine::Log::Error("Developer answers: cannot write " + (folder / "dev-requests.jsonl").string());
  if (files.empty()) return;
  const auto uploads = folder / "dev-uploads";
  std::error_code ec;
  std::filesystem::create_directories(uploads, ec);
  for (const ZNFile& f : files) {
    const auto target = uploads / (std::to_string(NextUploadNumber(uploads)) + ".blob");
    std::ofstream out(target, std::ios::binary);
    out.write(reinterpret_cast<const char*>(f.data.data()), static_cast<std::streamsize>(f.data.size()));
    if (!out) engine::Log::Error("Developer answers: cannot write " + target.string());
  }
}

}  // namespace ZarnNet
