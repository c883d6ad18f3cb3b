#include "net/Servlet.h"

#include <algorithm>
#include <set>

namespace ZarnNet {

std::optional<RequestFailure> CheckUploadFiles(const std::string& shortName, const std::vector<ZNFile>& files,
                                               std::vector<std::string> required, std::vector<std::string> optional) {
  std::set<std::string> seen;
  auto take = [](std::vector<std::string>& names, const std::string& name) {
    auto it = std::find(names.begin(), names.end(), name);
    if (it == names.end()) return false;
    names.erase(it);
    return true;
  };
  for (const auto& file : files) {
    if (!take(required, file.name) && !take(optional, file.name)) {
      if (seen.count(file.name)) {
        return RequestFailure(ResponseStatus::WRONG_PARAMETERS,
                              shortName + ": Duplicate files sent: \"" + file.name + "\"");
      }
      return RequestFailure(ResponseStatus::WRONG_PARAMETERS,
                            shortName + ": Unacceptable file sent: \"" + file.name +
                                "\". Files needs to be registered in the servlet as 'required' or 'optional'");
    }
    seen.insert(file.name);
  }
  if (!required.empty()) {
    return RequestFailure(ResponseStatus::WRONG_PARAMETERS,
                          shortName + ": Missing " + std::to_string(required.size()) +
                              " files. You need to send all required files, mark the file as 'optional' if it's "
                              "not required server-side.");
  }
  return std::nullopt;
}

}  // namespace ZarnNet
