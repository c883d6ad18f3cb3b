#pragma once
// The interface's named colours by role, from the data asset "ColorScheme"; and the three fixed
// rich-text colours for better, worse and neutral values.

#include <string_view>

class ColorScheme {
public:
    static constexpr std::string_view red = "#D83C27";
    static constexpr std::string_view green = "#1DF261";
    static constexpr std::string_view white = "#D6E9F7";
};
