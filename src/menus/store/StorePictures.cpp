/*
 * Turns a picture key into a PNG path in the content folder, refusing empty, rooted, backslashed
 * or parent-climbing keys.
 */
#include "menus/store/StorePictures.h"

#include "core/Application.h"

namespace storepictures {

std::string DrawnPicturePath(const std::string& key) {
  const bool plain =
      !key.empty() && key.find("..") == std::string::npos && key.find('\\') == std::string::npos && key.front() != '/';
  return plain ? engine::Application::ContentPath() + "/UI/" + key + ".png" : std::string();
}

}  // namespace storepictures
