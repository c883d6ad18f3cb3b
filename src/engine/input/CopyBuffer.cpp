/*
 * The text last set is also kept in this process, and is returned when the video subsystem is down
 * or SDL gives a null pointer.
 */
#include "engine/input/CopyBuffer.h"

#include <SDL.h>

namespace engine::CopyBuffer {

namespace {

std::string& LocalText() {
  static std::string text;
  return text;
}

bool HasSystemBuffer() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

void SetText(const std::string& text) {
  LocalText() = text;
  if (HasSystemBuffer()) SDL_SetClipboardText(text.c_str());
}

std::string GetText() {
  if (!HasSystemBuffer()) return LocalText();
  char* text = SDL_GetClipboardText();
  if (!text) return LocalText();
  std::string out = text;
  // SDL allocated the text, so SDL must free it.
  SDL_free(text);
  return out;
}

}  // namespace engine::CopyBuffer
