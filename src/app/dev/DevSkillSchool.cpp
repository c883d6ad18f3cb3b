/*
 * Lists the shipped skills as buttons and opens the tracks menu on the chosen one, with level data
 * served from local files and bundled metadata. The shared state is the drillyardLevels entry of
 * MenuObjects: it is filled before the tracks menu is initialized and cleared when this menu is
 * destroyed. The source answers through deferred promises, so callers take the same asynchronous
 * path as with a slower source.
 */
#include "app/dev/DevSkillSchool.h"

#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/dev/DevMenuScreens.h"
#include "core/Application.h"
#include "menus/MenuObjects.h"
#include "core/Log.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/promise/PromiseFactory.h"
#include "level/manager/LevelManager.h"
#include "menus/skillschool/DrillyardSkillMenu.h"
#include "ui/framework/UIResources.h"

namespace {

// 1,048,576 bytes. A file of exactly this size is accepted, one byte more is refused.
constexpr size_t kMaxPacksBytes = 1 << 20;

engine::Handle<engine::GameObject> BuildDevSkillSchool() {
  engine::Handle<engine::GameObject> root;
  auto* menu = DevMenuScreens::MenuRoot<DevSkillSchool>(root, "DevSkillSchool");
  // The backdrop is only drawn; with raycasts off it takes no presses itself.
  DevMenuScreens::AddPanel(root->transform(), "Backdrop", {0.5f, 0.5f}, {1920, 1080}, {0, 0},
                           DevMenuScreens::kPanelColor)
      ->GetComponent<engine::Image>()
      ->raycastTarget = false;
  menu->skills = DrillyardSkillMenu::ShippedSkills();
  // Rows step down by 140 from 330: 330, 190, 50 and so on, with no scrolling for a long list.
  float y = 330;
  for (const DrillyardSkill& skill : menu->skills) {
    const std::string id = skill.skillID;
    engine::Button* button = DevMenuScreens::AddButton(root->transform(), id, {0.5f, 0.5f}, {760, 110}, {0, y},
                                                       [menu, id] { menu->OpenSkill(id); });
    // Named by its id for the scripts, labelled by its title for the eye.
    if (auto* label = button->gameObject().GetComponentInChildren<engine::Text>(); label && !skill.title.empty())
      label->SetText(skill.title);
    y -= 140;
  }
  return root;
}

}  // namespace

// No value means no usable answer: file missing, too large, malformed, or pack not listed. An
// empty vector means the pack was found but names no levels. LevelPack falls back only in the
// first case.
std::optional<std::vector<std::string>> ShippedLevelSource::PackOf(const std::string& file, const std::string& packId) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  // Room for one byte over the limit, so an oversized file shows itself without being read whole.
  // A shorter file ends the read early, and gcount then gives the true length.
  std::string text(kMaxPacksBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxPacksBytes) {
    engine::Log::Error(file + ": larger than 1 MB");
    return std::nullopt;
  }
  // With the last argument false, bad JSON yields a discarded value instead of an exception. The
  // checks below run in order: the key must be known to exist before the const lookup of "packs".
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("packs") || !j["packs"].is_array()) {
    engine::Log::Error(file + ": not a {\"packs\":[...]} asset");
    return std::nullopt;
  }
  for (const auto& pack : j["packs"]) {
    if (!pack.is_object() || pack.value("id", std::string()) != packId) continue;
    // Entries that are not strings are dropped: ["a", 7, "b"] gives a and b. The first pack with a
    // matching id wins.
    std::vector<std::string> ids;
    if (pack.contains("levels") && pack["levels"].is_array())
      for (const auto& id : pack["levels"])
        if (id.is_string()) ids.push_back(id.get<std::string>());
    return ids;
  }
  return std::nullopt;
}

Tessolt::Promise<std::vector<std::string>> ShippedLevelSource::LevelPack(const Listener&, const std::string& packId) {
  std::optional<std::vector<std::string>> ids = PackOf(engine::Application::ContentPath() + "/" + kPacksAsset, packId);
  if (!ids) {
    // The optional must hold a vector before the loop pushes into it. Tracks are gathered from
    // every skill that names this pack; if none does, the promise still resolves, with an empty
    // list.
    ids.emplace();
    for (const DrillyardSkill& skill : skills_)
      if (skill.levelPack == packId)
        for (const auto& track : skill.tracksInfo) ids->push_back(track.levelID);
  }
  // Next frame, as an answer would come.
  return Tessolt::PromiseFactory::StartNewDeferred<std::vector<std::string>>(
      [ids = *ids](Tessolt::Deferred<std::vector<std::string>> d) { d.Resolve(ids); });
}

Tessolt::Promise<DrillyardLevelSource::Levels> ShippedLevelSource::PublishedLevels(
    const Listener&, const std::vector<std::string>& ids) {
  // Ids without bundled metadata are left out, so three ids with two known give two entries.
  // Without a LevelManager the answer is empty rather than a failure.
  Levels levels;
  if (LevelManager::hasInstance()) {
    const auto& bundled = LevelManager::instance()->bundledLevelMetas;
    for (const std::string& id : ids)
      if (auto it = bundled.find(id); it != bundled.end()) levels[id] = it->second;
  }
  return Tessolt::PromiseFactory::StartNewDeferred<Levels>(
      [levels](Tessolt::Deferred<Levels> d) { d.Resolve(levels); });
}

void DevSkillSchool::OpenSkill(const std::string& skillId) {
  const auto found = std::find_if(skills.begin(), skills.end(), [&](const auto& s) { return s.skillID == skillId; });
  // An unknown id leaves both the level source and the open menus as they were.
  if (found == skills.end()) return;
  // Put in place before the tracks menu opens, so the source is there when Initialize runs. Open
  // may return null, and then only the source has changed.
  MenuObjects::Edit([this](MenuObjects& r) { r.drillyardLevels = std::make_shared<ShippedLevelSource>(skills); });
  if (DrillyardTracksMenu* menu = DrillyardTracksMenu::Open()) menu->Initialize(*found);
}

// Sets up a tracks menu the caller already has, reading the shipped list afresh. With no skills it
// returns before touching the menu or the source.
void DevSkillSchool::ShowFirstSkill(DrillyardTracksMenu& menu) {
  const std::vector<DrillyardSkill> skills = DrillyardSkillMenu::ShippedSkills();
  if (skills.empty()) return;
  MenuObjects::Edit([&](MenuObjects& r) { r.drillyardLevels = std::make_shared<ShippedLevelSource>(skills); });
  menu.Initialize(skills.front());
}

void DevSkillSchool::OnDestroy() {
  // Clears the entry whichever function filled it, so the developer source does not stay installed
  // after this menu.
  MenuObjects::Edit([](MenuObjects& r) { r.drillyardLevels = nullptr; });
  Menu<DevSkillSchool>::OnDestroy();
}

void DevSkillSchool::Register() { UIResources::RegisterMenu<DevSkillSchool>(BuildDevSkillSchool); }
