#pragma once
// Where a store picture's file lies when no downloaded bundle holds it: the pictures glimra-uiart
// draws into the content's UI/ folder ("Store/banner_1" -> <content>/UI/Store/banner_1.png).
#include <string>

namespace storepictures {

// The drawn picture's path for the key; empty for a key that could leave the folder.
std::string DrawnPicturePath(const std::string& key);

}  // namespace storepictures
