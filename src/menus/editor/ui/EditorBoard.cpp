/*
 * Passes text straight to and from the engine's copy buffer, keeping no copy of its own.
 */
#include "menus/editor/ui/EditorBoard.h"

#include "engine/input/CopyBuffer.h"

namespace LevelEditor {

void EditorBoard::SetText(const std::string& text) { engine::CopyBuffer::SetText(text); }

std::string EditorBoard::GetText() { return engine::CopyBuffer::GetText(); }

}  // namespace LevelEditor
