/*
 * Builds a standings row as a tree of boxes in code, then fills it in a separate step. Create
 * stores the labels, backgrounds and picture in the component's fields, and both Init methods use
 * those fields without null checks, so a row must be fully built before it is filled. The two
 * share Fill for texts and backgrounds and differ in where the name, avatar and frame come from.
 */
#include "menus/dailydash/DailyDashMenuPlacement.h"

#include <fmt/format.h>

#include "core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/time/RaceTimeUtil.h"
#include "menus/endrace/EndRaceView.h"
#include "net/GlobalSettings.h"
#include "ui/widgets/ProfilePicture.h"
#include "ui/widgets/WidgetArt.h"
#include "userdata/MyUserData.h"
#include "userdata/UserDataManager.h"
#include "userdata/sections/Profile.h"

DailyDashMenuPlacement* DailyDashMenuPlacement::Create(engine::RectTransform& parent) {
  engine::RectTransform* root = widgets::Box(parent, {.name = "Placement", .size = {900, 52}});
  auto* row = root->gameObject().AddComponent<DailyDashMenuPlacement>();
  // Stretches a tinted box over the row and returns its object rather than the panel, because Fill
  // switches whole objects on and off.
  auto background = [&](const char* name, engine::Color color) {
    engine::RectTransform* box = widgets::Box(*root, {.name = name, .stretch = widgets::Insets{}});
    widgets::Panel(*box, EndRaceView::Tint(color));
    return &box->gameObject();
  };
  row->oddBackground = background("OddBackground", {0.16f, 0.2f, 0.32f, 0.9f});
  row->evenBackground = background("EvenBackground", {0.12f, 0.15f, 0.25f, 0.9f});
  row->highlight = background("Highlight", {0.95f, 0.6f, 0.2f, 0.45f});
  row->placementLabel = widgets::Label(
      *widgets::Box(*root, {.name = "Placement", .anchor = {0, 0.5f}, .position = {40, 0}, .size = {70, 60}}),
      {.fontSize = 34, .bold = true});
  engine::RectTransform* avatar =
      widgets::Box(*root, {.name = "Avatar", .anchor = {0, 0.5f}, .position = {110, 0}, .size = {52, 52}});
  row->profilePicture = avatar->gameObject().AddComponent<ProfilePicture>();
  row->profilePicture->avatarImage = avatar->gameObject().AddComponent<engine::RawImage>();
  // Neither the avatar nor its frame takes pointer hits, so the picture does not catch touches
  // meant for something else.
  row->profilePicture->avatarImage->raycastTarget = false;
  engine::RectTransform* frame = widgets::Box(*avatar, {.name = "Frame", .size = {62, 62}});
  row->profilePicture->frameImage = frame->gameObject().AddComponent<engine::RawImage>();
  row->profilePicture->frameImage->raycastTarget = false;
  // Alpha 0 keeps the frame image invisible until something gives it another colour; a plain white
  // one would cover the avatar.
  row->profilePicture->frameImage->color = {1, 1, 1, 0};
  row->nameLabel = widgets::Label(
      *widgets::Box(*root,
                    {.name = "Name", .anchor = {0, 0.5f}, .pivot = {0, 0.5f}, .position = {150, 0}, .size = {480, 60}}),
      {.fontSize = 32, .alignment = engine::TextAnchor::MiddleLeft, .wrap = false});
  row->timeLabel = widgets::Label(
      *widgets::Box(*root,
                    {.name = "Time", .anchor = {1, 0.5f}, .pivot = {1, 0.5f}, .position = {-30, 0}, .size = {220, 60}}),
      {.fontSize = 32, .alignment = engine::TextAnchor::MiddleRight});
  return row;
}

void DailyDashMenuPlacement::Fill(int32_t placement, std::optional<float> time, const std::string& name, bool me) {
  placementLabel->SetText(fmt::format("{}", placement));
  nameLabel->SetText(name);
  timeLabel->SetText(ZarnothUtils::RaceTimeUtil::FormatTime(time));
  // Exactly one of the two backgrounds is on: place 3 shows the odd one, place 4 the even one. The
  // highlight is switched independently of them.
  oddBackground->SetActive(placement % 2 != 0);
  evenBackground->SetActive(placement % 2 == 0);
  highlight->SetActive(me);
}

void DailyDashMenuPlacement::InitMe(int32_t placement, std::optional<float> time) {
  Fill(placement, time, ZarnNet::GlobalSettings::playerUsername(), true);
  const engine::Handle<engine::Component> self(this);
  profilePicture->LoadAvatar(self);
  const auto& profile = PlayerData().profile;
  // The saved frame id is read only once the profile section has loaded; before that the row asks
  // for no frame. The choice is made at this call, so a profile that loads later needs another
  // InitMe to show.
  profilePicture->LoadFrame(profile.isLoaded ? profile.data.profileFrameId : ProfilePicture::kNoFrame, self);
}

void DailyDashMenuPlacement::InitOpponent(int32_t placement, std::optional<float> time, const std::string& name) {
  Fill(placement, time, name, false);
  profilePicture->UseDefaultAvatar();
  // The frame is requested here too, although there is none, so that a row filled by InitMe before
  // does not depend on what it held then.
  profilePicture->LoadFrame(ProfilePicture::kNoFrame, engine::Handle<engine::Component>(this));
}
