#pragma once
// The system copy buffer: SDL's clipboard while a video subsystem runs. Without one (headless
// runs, tests) the text is kept in this process, so a copy can still be pasted back.
#include <string>

namespace engine::CopyBuffer {

void SetText(const std::string& text);
std::string GetText();

}  // namespace engine::CopyBuffer
