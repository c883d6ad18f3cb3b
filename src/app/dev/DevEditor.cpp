/*
 * Opens a level file or a stored draft in the track editor and reports the editor's state as plain
 * text lines. Open tries its argument as a file first and as a draft id second; both ways end in
 * OpenLevel, which parses the bytes and starts the editor. The outcome comes back through the two
 * callbacks, partly after Open has returned. The status functions look the editor up again at each
 * call and answer with a "none" text where the part they want does not exist.
 */
#include "app/dev/DevEditor.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraUtil.h"
#include "level/LevelData.h"
#include "level/LevelDataFormat.h"
#include "menus/editor/Editor.h"
#include "menus/editor/drafts/DraftManager.h"
#include "menus/editor/drafts/EditorPublishReplayMenu.h"
#include "menus/editor/ui/EditorStartPosition.h"
#include "menus/editor/ui/EditorTooltips.h"
#include "menus/editor/ui/HUDLevelTerrainHandle.h"
#include "menus/editor/ui/HUDTopBar.h"
#include "menus/editor/ui/HUDReplayList.h"
#include "menus/editor/tools/HUDSculptWhoopsTool.h"
#include "menus/editor/ui/HUDEditor.h"

namespace DevEditor {

namespace {

using LevelEditor::DraftManager;
using LevelEditor::DraftMeta;
using LevelEditor::Editor;

// Larger files are no level of the editor's.
constexpr std::uintmax_t kMaxLevelBytes = LevelEditor::DraftFolder::kMaxFileBytes;

// Gives the whole file's bytes, or nothing if the path is no regular file, is too large or cannot
// be read. Open takes nothing to mean "try it as a draft id", so none of these cases is reported
// here.
std::optional<std::vector<uint8_t>> ReadLevelFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
  // The size is checked before reading, so an oversized file is never loaded into memory. The
  // error code must be looked at too, since the size means nothing after a failure.
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (ec || size > kMaxLevelBytes) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that did not open has its fail bit set without the end-of-file bit, so it counts as
  // unreadable and not as an empty level.
  if (!in && !in.eof()) return std::nullopt;
  return bytes;
}

// Shared by both ways of Open. Bytes that do not parse end in `failed` with the reader's message;
// otherwise `opened` is called when the editor calls back.
void OpenLevel(const std::shared_ptr<DraftMeta>& meta, const std::vector<uint8_t>& bytes,
               const std::function<void()>& opened, const std::function<void(std::string)>& failed) {
  std::shared_ptr<LevelData> level;
  // Only the parsing is guarded: an exception thrown by opening the editor is not turned into a
  // `failed` call.
  try {
    level = LevelDataFormat::Read(std::make_shared<LevelMeta>(), bytes);
  } catch (const std::exception& e) {
    failed(std::string("the level cannot be read: ") + e.what());
    return;
  }
  Editor::Open(meta, *level, [opened](Editor&) { opened(); });
}

}  // namespace

// A path that exists as a level file wins over a draft of the same name. The callbacks are copied
// into the handlers, because these may run after this function's arguments are gone.
void Open(const std::string& fileOrDraft, std::function<void()> opened, std::function<void(std::string)> failed) {
  DraftManager& store = *DraftManager::instance();
  if (std::optional<std::vector<uint8_t>> bytes = ReadLevelFile(fileOrDraft)) {
    auto meta = std::make_shared<DraftMeta>(DraftMeta::New());
    // The draft is stored before it is opened, so the editor starts on a draft the store already
    // has. The handler takes its own copy of the bytes, as the local optional ends with this
    // function.
    store.Save(meta, *bytes)
        .Then([meta, bytes = *bytes, opened, failed] { OpenLevel(meta, bytes, opened, failed); })
        .Fail([failed] { failed("the new draft could not be stored"); });
    return;
  }
  // A draft marked as deleted can still be found in the store, so the mark is tested as well and
  // treated like an unknown id.
  const DraftManager::MetaRef meta = store.Find(fileOrDraft);
  if (!meta || meta->isDeleted) {
    failed("no level file or draft \"" + fileOrDraft + "\"");
    return;
  }
  store.LoadFile(meta, store.folder().filePath(*meta))
      .Then([meta, opened, failed](const DraftManager::LoadResult& loaded) {
        OpenLevel(meta, loaded.bytes, opened, failed);
      })
      .Fail([failed, fileOrDraft](const Tessolt::Value&) {
        failed("the draft \"" + fileOrDraft + "\" cannot be loaded");
      });
}

// The point is taken on the plane z = 0, and the depth of the projected result is dropped.
std::optional<engine::Vector2> WorldToScreen(float x, float y) {
  Editor* editor = Editor::instance();
  if (!editor || !editor->camera) return std::nullopt;
  const engine::Vector3 s = ZarnothUtils::CameraUtil::WorldToScreenPoint({x, y, 0}, *editor->camera);
  return engine::Vector2{s.x, s.y};
}

std::string StatusLine() {
  const Editor* editor = Editor::instance();
  return editor ? editor->StatusLine() : "editor none";
}

// Collects the part's text and splits it into lines. A part name that matches no case, or whose
// object is missing, leaves the text empty and gives the name followed by "none", so the result
// always has at least one line.
std::vector<std::string> StatusLines(const std::string& part) {
  const Editor* editor = Editor::instance();
  if (!editor) return {"editor none"};
  std::string text;
  if (part == "replays" && editor->replayList) text = editor->replayList->StatusLines();
  if (part == "start" && editor->startMarker) text = editor->startMarker->StatusLine();
  if (part == "sled" && editor->hud && editor->hud->topbar && editor->hud->topbar->topBarEditor)
    text = editor->hud->topbar->topBarEditor->SledLine();
  if (part == "terrain" && editor->hud && editor->hud->levelTerrain) text = editor->hud->levelTerrain->StatusLine();
  if (part == "publish") {
    const LevelEditor::EditorPublishReplayMenu* menu = LevelEditor::EditorPublishReplayMenu::instance();
    text = menu ? menu->StatusLine() : "publish none";
  }
  // Tooltips come as a list already and skip the splitting; an empty list falls through to
  // "tooltips none".
  if (part == "tooltips" && editor->hud) {
    std::vector<std::string> shown = LevelEditor::ShownTooltipLines(editor->hud->transform());
    if (!shown.empty()) return shown;
  }
  if (text.empty()) return {part + " none"};
  std::vector<std::string> lines;
  size_t from = 0;
  // Each round takes the text between `from` and the next line break: "a\nb" gives "a" with `from`
  // moved to 2, and the rest, "b", is added after the loop.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  lines.push_back(text.substr(from));
  return lines;
}

std::string WhoopsLine() {
  const Editor* editor = Editor::instance();
  if (!editor || !editor->hud || !editor->hud->whoopsEditorTool) return "whoops none";
  return editor->hud->whoopsEditorTool->StatusLine();
}

}  // namespace DevEditor
