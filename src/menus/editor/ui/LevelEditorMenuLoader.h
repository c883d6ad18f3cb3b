#pragma once
// The editor's own popups are made from the templates held here rather than by type name; each
// opener makes its popup from its template, animated (off screen until its blurred backdrop is
// captured) unless `immediate`. The video popup's template is the game's own video popup, made by
// its type name.
#include <functional>

#include "ui/framework/Popup.h"

class LevelPackPopup;
class ActionSuccessPopup;
class YouTubePopup;

namespace LevelEditor {

class EditorTrackNamePopup;
class EditorGravitySettingsPopup;
class EditorLevelOptionsPopup;
class EditorGlobalSettingsPopup;
class EditorBikeInventoryPopup;
class MyTracksMenu;
class TrackInfoPopup;
class EditorPublishReplayMenu;

class LevelEditorMenuLoader {
 public:
  static PopupTemplate editorTrackNamePopupTemplate();
  // Empty: the video popup is made from the template registered under its type name.
  static PopupTemplate videoPopupTemplate() { return {}; }

  static EditorTrackNamePopup* OpenEditorTrackNamePopup(bool immediate);
  // Nothing in the editor opens it; it stands ready as the loader's other openers do.
  static YouTubePopup* OpenVideoPopup(bool immediate);
  static PopupTemplate editorGravitySettingsPopupTemplate();
  static EditorGravitySettingsPopup* OpenEditorGravitySettingsPopup(bool immediate);
  static PopupTemplate editorLevelOptionsPopupTemplate();
  static EditorLevelOptionsPopup* OpenEditorLevelOptionsPopup(bool immediate);
  static PopupTemplate editorGlobalSettingsPopupTemplate();
  static EditorGlobalSettingsPopup* OpenEditorGlobalSettingsPopup(bool immediate);
  static PopupTemplate editorBikeInventoryPopupTemplate();
  static EditorBikeInventoryPopup* OpenEditorBikeInventoryPopup(bool immediate);
  // The one way the track library opens: made from its template and opened on the menu stack.
  static MyTracksMenu* OpenMyTracksMenu(std::function<void()> onComplete = {});
  static TrackInfoPopup* OpenTrackInfoPopup(bool immediate);
  // The moderators' level pack popup (the developer tools').
  static LevelPackPopup* OpenLevelPackPopup();
  static PopupTemplate editorPublishReplayMenuTemplate();
  static EditorPublishReplayMenu* OpenEditorPublishReplayMenu(bool immediate);
  static ActionSuccessPopup* OpenActionSuccessPopup(bool immediate);

  template <class T>
  static T* CreatePopup(const PopupTemplate& templ, bool animateTransition) {
    return T::Make(templ, animateTransition);
  }
  template <class T>
  static T* OpenPopup(const PopupTemplate& templ, bool immediate) {
    return CreatePopup<T>(templ, !immediate);
  }
};

}  // namespace LevelEditor
