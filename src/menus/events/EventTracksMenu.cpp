#include "menus/events/EventTracksMenu.h"

#include "core/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/localization/LocalizationManager.h"
#include "level/LevelMeta.h"
#include "level/manager/LevelManager.h"
#include "net/HighscoreManager.h"
#include "race/modes/EventMode.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/UIResources.h"

namespace {
std::optional<RaceEvent>& LastViewed() {
  static std::optional<RaceEvent> last;
  return last;
}
}  // namespace

void EventTracksMenu::RegisterTemplate() {
  UIResources::RegisterMenu<EventTracksMenu>([] {
    namespace L = PopupLayout;
    engine::Handle<engine::GameObject> go = engine::CreateUIObject(UIResources::ShortTypeName<EventTracksMenu>());
    engine::RectTransform* rt = engine::AsRect(*go);
    rt->Stretch();
    auto* group = go->AddComponent<engine::CanvasGroup>();
    go->AddComponent<engine::Image>()->color = {0.1f, 0.16f, 0.28f, 1.0f};
    go->AddComponent<engine::PlainColour>();
    auto* menu = go->AddComponent<EventTracksMenu>();
    menu->SetCanvasGroup(group);
    menu->useAnimator = false;
    menu->title = L::Label(*L::Box(*rt, "Title", {0.5f, 1}, {0, -160}, {1400, 160}), 72, true);
    return go;
  });
}

EventTracksMenu* EventTracksMenu::OpenFor(const RaceEvent& event, Action onComplete) {
  LastViewed() = event;
  EventTracksMenu* menu = Menu<EventTracksMenu>::Open(std::move(onComplete));
  if (menu) menu->Show(event);
  return menu;
}

bool EventTracksMenu::CanRestoreLastViewedEvent() { return LastViewed().has_value(); }

void EventTracksMenu::RestoreLastViewedEvent() {
  if (LastViewed()) Show(*LastViewed());
}

void EventTracksMenu::ForgetLastViewedEvent() { LastViewed().reset(); }

std::string EventTracksMenu::localizedTitle() const { return event_ ? event_->name() : std::string(); }

void EventTracksMenu::Show(const RaceEvent& event) {
  namespace L = PopupLayout;
  event_ = event;
  if (title) title->SetText(event.name());
  if (list_) engine::Destroy(list_.Get());
  trackButtons.clear();
  engine::RectTransform* list = L::Box(transform(), "Tracks", {0.5f, 0.5f}, {0, -40}, {1200, 800});
  list_ = engine::Handle<engine::GameObject>(&list->gameObject());
  engine::Handle<engine::Component> self(this);
  for (size_t i = 0; i < event.tracks.size() && i < 6; ++i) {
    const float y = 300.0f - 130.0f * static_cast<float>(i);
    engine::Button* button =
        L::Button(*list, "Track" + std::to_string(i), {0.5f, 0.5f}, {0, y}, {900, 110}, event.tracks[i]);
    const auto index = static_cast<int32_t>(i);
    button->onClick.AddListener([self, index] {
      if (self) static_cast<EventTracksMenu*>(self.Get())->StartTrack(index).Fail([](const Tessolt::Value&) {});
    });
    trackButtons.push_back(button);
  }
}

Tessolt::Promise<EventMode*> EventTracksMenu::StartTrack(int32_t trackIndex) {
  Tessolt::Deferred<EventMode*> result;
  if (!event_ || trackIndex < 0 || static_cast<size_t>(trackIndex) >= event_->tracks.size()) {
    result.Reject(Tessolt::Value(std::string("The event has no such track")));
    return result.Promise();
  }
  const RaceEvent event = *event_;
  const std::string levelId = event.tracks[static_cast<size_t>(trackIndex)];
  // The level manager hosts the read: this menu may not be active yet.
  LevelManager::LoadLevelMeta(engine::Handle<engine::Component>(LevelManager::instance()), levelId)
      .Then([event, trackIndex, result](const LevelManager::MetaRef& meta) {
        EventMode::StartArgs args;
        args.raceEvent = event;
        args.trackIndex = trackIndex;
        args.levelMeta = meta;
        args.isNewSession = true;
        EventMode::StartRace(std::move(args))
            .Then([result](EventMode* mode) { result.Resolve(mode); })
            .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
      })
      .Fail([result](const Tessolt::Value& r) { result.Reject(r); });
  return result.Promise();
}
