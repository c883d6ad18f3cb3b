#pragma once
// Outside text (a player's name or words) shown as typed inside rich text. The rich text
// parser also reads <noparse>...</noparse>: the text between, tags and all, is shown as it is
// (to the end without the closing tag).
#include <string>
#include <string_view>

namespace engine {

// Each '<' wrapped in <noparse></noparse>, so no tag of the text (a closing noparse among them)
// takes effect.
std::string EscapeRichText(std::string_view text);

}  // namespace engine
