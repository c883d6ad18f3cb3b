#include "foundation/singleton/TypeNames.h"

#include "core/Object.h"

namespace ZarnothUtils {

std::string FullTypeName(const std::type_info& type) {
  std::string name = engine::TypeName(type);
  std::string out;
  out.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == ':' && i + 1 < name.size() && name[i + 1] == ':') {
      out += '.';
      ++i;
    } else {
      out += name[i];
    }
  }
  return out;
}

}  // namespace ZarnothUtils
