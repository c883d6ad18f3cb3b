#pragma once
// The texts the popups log or show as they are, not through the term tables.
namespace PopupMessages {

// What a popup that the back key must not dismiss logs instead.
inline constexpr const char* kNoBackBehaviour = "No behaviour associated with back button";

}  // namespace PopupMessages
