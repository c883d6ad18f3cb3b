/*
 * Plays a video inside a panel with its own controls, from a web address, a content file or the
 * player's own clip. Build lays the panel out and wires the buttons; Initialize stores the address
 * and loads the subtitles, and Start hooks the player's events and makes the subtitle displayer.
 * The first press of play prepares the video and plays it once ready, its frames going into a
 * render texture that the picture's material shows, while Update moves the clock, time bar and
 * subtitles. Touching a control restarts a countdown that hides the buttons, and starting or
 * stopping playback fades the background music.
 */
#include "menus/skillschool/DrillyardVideoManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "core/Application.h"
#include "core/GameObject.h"
#include "core/Log.h"
#include "core/Resources.h"
#include "engine/render/ImageFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawnGraphics.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "foundation/build/BuildInfo.h"
#include "ui/UIServices.h"
#include "ui/framework/PopupLayout.h"
#include "ui/framework/TopBarView.h"
#include "ui/widgets/WidgetArt.h"

namespace {

namespace L = PopupLayout;
namespace fs = std::filesystem;

// 1 MiB, 1,048,576 bytes; a file of exactly this size is still accepted.
constexpr size_t kMaxTextAsset = 1 << 20;

bool IsWebAddress(const std::string& a) { return a.rfind("http://", 0) == 0 || a.rfind("https://", 0) == 0; }

// A path below a content folder: relative, no "..", no empty or dot parts.
bool IsPlainRelative(const std::string& path) {
  // A backslash separates folders on Windows, so "a\..\b" would otherwise get through the split on
  // '/' below as one harmless-looking part.
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string::npos) return false;
  std::stringstream parts(path);
  std::string part;
  while (std::getline(parts, part, '/'))
    if (part.empty() || part == "." || part == "..") return false;
  return true;
}

// Looks in the shipped content first and the generated content second, so a shipped file hides a
// generated one of the same path. The error_code form of is_regular_file keeps a missing or
// unreadable path from throwing; it simply counts as not found.
std::optional<std::string> FindContentFile(const std::string& relative) {
  if (!IsPlainRelative(relative)) return std::nullopt;
  for (const std::string& root : {engine::Application::ContentPath(), engine::Application::GeneratedContentPath()}) {
    if (root.empty()) continue;
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::path(root) / relative;
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return std::nullopt;
}

// The icons: small white shapes on a clear ground.
engine::SpriteRef Icon(const std::string& name, const std::function<bool(float x, float y)>& inside) {
  // The shape is given in 0..1 coordinates and tested at pixel centres: pixel 0 is sampled at 0.5
  // / 32 = 0.0156 and pixel 31 at 0.984.
  constexpr int kSide = 32;
  auto texture = std::make_shared<engine::Texture2D>(kSide, kSide);
  texture->name = name;
  texture->SetWrapMode(engine::TextureWrapMode::Clamp);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const bool on = inside((x + 0.5f) / kSide, (y + 0.5f) / kSide);
      // Pixels outside the shape are white with zero alpha rather than black, so filtering at the
      // edges blends white with white and leaves no dark fringe.
      texture->SetPixel32(x, y, on ? engine::Color32{255, 255, 255, 255} : engine::Color32{255, 255, 255, 0});
    }
  texture->Apply();
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = name;
  sprite->texture = texture;
  sprite->rect = {0, 0, float(kSide), float(kSide)};
  return sprite;
}

bool Speaker(float x, float y) {
  const bool box = x > 0.15f && x < 0.35f && y > 0.35f && y < 0.65f;
  // The cone's half height grows from 0.15 at x = 0.35, where it meets the box, to 0.15 + 0.2 *
  // 1.2 = 0.39 at x = 0.55.
  const bool cone = x >= 0.35f && x < 0.55f && std::fabs(y - 0.5f) < 0.15f + (x - 0.35f) * 1.2f;
  return box || cone;
}

// Tells the panel when the scrub bar is let go.
class ScrubBarRelease : public engine::Component, public engine::IPointerUpHandler {
 public:
  std::function<void()> released;
  void OnPointerUp(engine::PointerEventData&) override {
    if (released) released();
  }
};

// A clip with just a name and a length. The name matters: IsFullScreen tells the panel's mode from
// it.
engine::AnimationClipRef Clip(const std::string& name) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->length = 0.25f;
  return clip;
}

// Built on first use and shared by the panels after that. One trigger, "Full Screen", switches
// both ways, because each of the two states has a transition on it to the other. "Show Buttons"
// drives no transition here; it is the flag that OnClick_FullscreenPlayPause reads back.
engine::AnimatorControllerRef PanelController() {
  static const engine::AnimatorControllerRef controller = [] {
    auto c = std::make_shared<engine::AnimatorController>();
    c->states.push_back({"Windowed", Clip("VideoPanel_Windowed"), 1.0f});
    c->states.push_back({"FullScreen", Clip("VideoPanel_FullScreen"), 1.0f});
    c->parameters.push_back({"Show Buttons", engine::AnimatorParameterType::Bool, 1});
    c->parameters.push_back({"Full Screen", engine::AnimatorParameterType::Trigger, 0});
    engine::AnimatorTransition in;
    in.from = "Windowed";
    in.to = "FullScreen";
    in.conditions.push_back({"Full Screen", engine::AnimatorCondition::Mode::If, 0});
    engine::AnimatorTransition out = in;
    out.from = "FullScreen";
    out.to = "Windowed";
    c->transitions = {in, out};
    return c;
  }();
  return controller;
}

}  // namespace

// Drops the fraction and does not roll over into hours: 125.9 gives "02 : 05" and 3725 gives "62 :
// 05". Negative values and NaN fail the test and show as "00 : 00".
std::string DrillyardVideoManager::FormatTime(double seconds) {
  const long long whole = seconds > 0 ? static_cast<long long>(seconds) : 0;
  return fmt::format("{:02d} : {:02d}", whole / 60, whole % 60);
}

// Tries in turn the address itself when it is on the web, a local content file, and the bundle
// host. An empty result means there is nothing to play: the address was empty, was not a plain
// relative path, or no host is set.
std::string DrillyardVideoManager::ResolveAddress(const std::string& address) {
  if (address.empty() || IsWebAddress(address)) return address;
  if (auto file = FindContentFile(address)) return *file;
  if (!IsPlainRelative(address)) return {};
  // Joined without a separator, so the base address has to bring its own trailing slash.
  if (auto host = ZarnothUtils::BuildInfo::bundleBaseUri()) return *host + address;
  return {};
}

// The path comes without its extension. No file, or one over the limit, gives nullopt, and the
// video then runs without subtitles.
std::optional<std::string> DrillyardVideoManager::LoadTextAsset(const std::string& path) {
  const auto file = FindContentFile(path + ".srt");
  if (!file) return std::nullopt;
  std::ifstream in(*file, std::ios::binary);
  // One byte more than the limit is asked for, so a file that is too large shows itself by filling
  // the extra byte, without being read whole.
  std::string text(kMaxTextAsset + 1, '\0');
  in.read(text.data(), std::streamsize(text.size()));
  // A shorter file sets the stream's fail state, which is expected here; gcount still tells how
  // many bytes really came, and the zero padding is cut off.
  text.resize(size_t(in.gcount()));
  if (text.size() > kMaxTextAsset) {
    engine::Log::Warning("Subtitles '" + *file + "' are too large; shown without subtitles");
    return std::nullopt;
  }
  return text;
}

// Registers a loader per picture under its folder and bare file name: "a.png" in folder "Thumbs"
// becomes "Thumbs/a". A folder that can't be opened registers nothing, since the error_code form
// yields an empty walk. The extension test is case-sensitive, so ".PNG" is passed over.
void DrillyardVideoManager::RegisterPictures(const std::string& contentDir, const std::string& folder) {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / folder, ec)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    engine::Resources::RegisterData<engine::Texture2D>(
        folder + "/" + entry.path().stem().string(), [path = entry.path().string()] {
          auto t = engine::LoadImageFile(path);
          if (!t) engine::Log::Warning("No picture " + path + ": " + t.error());
          // A picture that fails to load is logged and becomes a null texture.
          return t.value_or(nullptr);
        });
  }
}

// The subtitle path is relative to "Subtitles" and has no extension: "intro" reads
// "Subtitles/intro.srt". Before Start this only stores the values, and Start builds the displayer
// from them. The player itself is not touched.
void DrillyardVideoManager::Initialize(const std::string& address, const std::string& subtitlePath) {
  m_VideoURL = address;
  subtitlesFile = LoadTextAsset("Subtitles/" + subtitlePath);
  // A panel already started makes its displayer again for the new file.
  if (registered_) {
    subtitleDisplayer = std::make_unique<SubtitleDisplayer>(subtitlesFile, subtitlesLabelOne, subtitlesLabelTwo);
    if (m_SubtitlesButton) m_SubtitlesButton->gameObject().SetActive(hasSubtitles());
    if (subtitlesLabelParent) subtitlesLabelParent->SetActive(hasSubtitles());
  }
}

// For loading ahead of the click: the player starts preparing now, so that LoadAndPlay can later
// find it prepared and play at once. It adds no listener that starts playback.
void DrillyardVideoManager::InitializeAndPrepare(const std::string& address, const std::string& subtitlePath) {
  Initialize(address, subtitlePath);
  if (!m_VideoPlayer) return;
  m_VideoPlayer->source = engine::VideoSource::Url;
  m_VideoPlayer->url = ResolveAddress(m_VideoURL);
  m_VideoPlayer->Stop();
  m_VideoPlayer->Prepare();
}

void DrillyardVideoManager::Awake() {
  if (!renderTexture) {
    renderTexture = std::make_shared<engine::RenderTexture>(kPictureWidth, kPictureHeight, 1);
    renderTexture->name = "DrillyardVideo";
  }
  // A target the player already has is left alone.
  if (m_VideoPlayer && !m_VideoPlayer->targetTexture) m_VideoPlayer->targetTexture = renderTexture;
}

void DrillyardVideoManager::Start() {
  if (m_VideoPlayer) {
    // The player's events hold a handle, not a bare pointer, so an event that comes after this
    // component has gone finds null and does nothing.
    const engine::Handle<engine::Component> self(this);
    auto me = [self] { return static_cast<DrillyardVideoManager*>(self.Get()); };
    m_VideoPlayer->prepareCompleted.Add([me](engine::VideoPlayer& p) {
      if (auto* m = me()) m->OnPrepared(p);
    });
    m_VideoPlayer->loopPointReached.Add([me](engine::VideoPlayer& p) {
      if (auto* m = me()) m->OnEnded(p);
    });
    m_VideoPlayer->errorReceived.Add([me](engine::VideoPlayer& p, const std::string& message) {
      auto* m = me();
      if (!m) return;
      // Run from a copy, so a callback that adds or removes callbacks does not disturb the loop.
      // The other callback lists are run the same way.
      const auto callbacks = m->errorCallback;
      for (const auto& f : callbacks)
        if (f) f(p, message);
    });
    // Ends the spinner that ScrubBarHeadMove turned on for the seek.
    m_VideoPlayer->seekCompleted.Add([me](engine::VideoPlayer&) {
      if (auto* m = me()) m->SetSpinner(false);
    });
  }
  // From here on, Initialize has to rebuild the displayer itself, as Start will not run again.
  registered_ = true;
  subtitleDisplayer = std::make_unique<SubtitleDisplayer>(subtitlesFile, subtitlesLabelOne, subtitlesLabelTwo);
  if (m_SubtitlesButton) m_SubtitlesButton->gameObject().SetActive(hasSubtitles());
  if (subtitlesLabelParent) subtitlesLabelParent->SetActive(hasSubtitles());
}

void DrillyardVideoManager::Update() {
  if (isPlaying()) {
    const double t = m_VideoPlayer->time();
    const double length = m_VideoPlayer->length();
    WriteCurrentTime(t);
    if (m_CurrentTimerSlider) {
      m_CurrentTimerSlider->maxValue = float(length);
      // Set without notifying, so that moving the bar along with playback is not taken for user
      // input.
      m_CurrentTimerSlider->SetValueWithoutNotify(float(t));
    }
    // Rounded down because the scrub bar holds whole seconds: a video of 90.7 s can be scrubbed to
    // 90, not past its end.
    if (m_InteractiveSlider) m_InteractiveSlider->maxValue = float(std::floor(length));
    if (hasSubtitles() && isSubtitlesOn() && subtitleDisplayer) subtitleDisplayer->UpdateTimeStamp(t);
  }
  _debug = false;
}

void DrillyardVideoManager::OnDestroy() {
  // Detaches the texture only if the player still draws into this one; a target set by someone
  // else stays.
  if (m_VideoPlayer && m_VideoPlayer->targetTexture == renderTexture) m_VideoPlayer->targetTexture.reset();
  renderTexture.reset();
}

// Goes by the name of the current state's clip, compared in lower case: "VideoPanel_FullScreen"
// contains "fullscreen", "VideoPanel_Windowed" does not. Renaming the clips in PanelController
// would break this. Without an animator, controller, state or clip the panel counts as windowed.
bool DrillyardVideoManager::IsFullScreen() const {
  if (!animator || !animator->controller()) return false;
  const engine::AnimatorState* state = animator->controller()->Find(animator->GetCurrentAnimatorStateInfo().name);
  if (!state || !state->clip) return false;
  std::string name = state->clip->name;
  // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
  // char can hold.
  std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return name.find("fullscreen") != std::string::npos;
}

engine::Routine DrillyardVideoManager::HideButtons() {
  if (!animator) co_return;
  animator->SetBool("Show Buttons", true);
  // Waits in real time, so the buttons also go away while game time is paused. The animator is
  // tested again afterwards because it may have been cleared during the wait.
  co_await engine::WaitForSecondsRealtime{kHideButtonsAfter};
  if (animator) animator->SetBool("Show Buttons", false);
}

// Stopping the old countdown first is what gives the full delay after the latest touch; otherwise
// an earlier one would hide the buttons too soon. The flag is also set directly, for a panel that
// is inactive and cannot start a routine.
void DrillyardVideoManager::ControlTouched() {
  StopAllRoutines();
  if (animator) animator->SetBool("Show Buttons", true);
  if (isActiveAndEnabled()) StartRoutine(HideButtons());
}

void DrillyardVideoManager::SetSprite(engine::Image* image, const engine::SpriteRef& sprite) {
  if (image) image->sprite = sprite;
}

void DrillyardVideoManager::SetSpinner(bool on) {
  if (m_SpinnerObj) m_SpinnerObj->SetActive(on);
}

void DrillyardVideoManager::WriteCurrentTime(double seconds) {
  if (m_CurrentTime) m_CurrentTime->SetText(FormatTime(seconds));
}

void DrillyardVideoManager::WriteTotalTime(double seconds) {
  engine::Log::Info(fmt::format("SetTotalTimeUI{}", seconds));
  if (m_TotalTime) m_TotalTime->SetText(FormatTime(seconds));
}

// A toggle on the player's state. Pausing brings the music back and shows the play icon; starting
// fades the music out and hands over to LoadAndPlay, which may first have to prepare the video.
void DrillyardVideoManager::OnClick_PlayPause() {
  StopAllRoutines();
  if (isPlaying()) {
    m_VideoPlayer->Pause();
    if (animator) animator->SetBool("Show Buttons", true);
    SetSprite(m_PlayPause_IMG, m_PlaySprite);
    SetMusicSound(true, kMusicFadeSeconds);
    return;
  }
  SetMusicSound(false, kMusicFadeSeconds);
  SetSprite(m_PlayPause_IMG, m_PauseSprite);
  if (isActiveAndEnabled()) StartRoutine(HideButtons());
  LoadAndPlay();
  SetSprite(m_PlayPause_IMG, m_PauseSprite);
  WriteTotalTime(GetTotalTime());
}

// A tap on the picture. While the buttons are hidden it only brings them back and starts the
// countdown; a tap while they are shown plays or pauses. Without an animator, nothing can be
// hidden, so the tap acts directly.
void DrillyardVideoManager::OnClick_FullscreenPlayPause() {
  StopAllRoutines();
  if (!animator || animator->GetBool("Show Buttons")) {
    OnClick_PlayPause();
    return;
  }
  animator->SetBool("Show Buttons", true);
  if (isActiveAndEnabled()) StartRoutine(HideButtons());
}

// An address wins over a clip: the clip at the end is reached only when no address is set and the
// player's source is not a URL.
void DrillyardVideoManager::LoadAndPlay() {
  if (!m_VideoPlayer) return;
  if (!m_VideoURL.empty() || m_VideoPlayer->source == engine::VideoSource::Url) {
    if (m_VideoURL.empty()) {
      engine::Log::Info("<color=red> No URL to stream from </color>");
      return;
    }
    // A prepared player goes on from where it is. The address is not compared again here, so a new
    // one should come through InitializeAndPrepare.
    if (m_VideoPlayer->isPrepared()) {
      m_VideoPlayer->Play();
      return;
    }
    SetSpinner(true);
    m_VideoPlayer->source = engine::VideoSource::Url;
    m_VideoPlayer->Stop();
    m_VideoPlayer->url = ResolveAddress(m_VideoURL);
    m_VideoPlayer->Prepare();
    // Drops the listener of an earlier click that is still waiting, so clicking again during
    // loading does not leave two of them. Zero means none is waiting.
    if (playWhenPrepared_) m_VideoPlayer->prepareCompleted.Remove(playWhenPrepared_);
    const engine::Handle<engine::Component> self(this);
    playWhenPrepared_ = m_VideoPlayer->prepareCompleted.Add([self](engine::VideoPlayer& p) {
      auto* m = static_cast<DrillyardVideoManager*>(self.Get());
      if (m) {
        // The listener serves once; left in place, it would start playback on later prepares too,
        // including those of InitializeAndPrepare.
        p.prepareCompleted.Remove(m->playWhenPrepared_);
        m->playWhenPrepared_ = 0;
      }
      p.Play();
    });
    return;
  }
  if (m_VideoPlayer->clip.empty()) {
    engine::Log::Info("<color=red> No clip to play from </color>");
    return;
  }
  if (!m_VideoPlayer->isPlaying()) m_VideoPlayer->Play();
}

void DrillyardVideoManager::OnClick_ToggleMute() {
  ControlTouched();
  if (!m_VideoPlayer) return;
  // This is the state before the click, so the icon is chosen for the opposite one: a muted track
  // is about to be heard and gets the sound-on icon.
  const bool muted = m_VideoPlayer->GetDirectAudioMute(0);
  SetSprite(m_SoundImage, muted ? m_SoundOn : m_SoundOff);
  m_VideoPlayer->SetDirectAudioMute(0, !muted);
}

void DrillyardVideoManager::OnClickSubtitles() {
  ControlTouched();
  if (!subtitlesLabelParent) return;
  // Tests the whole hierarchy, so a label under a hidden parent counts as off.
  if (subtitlesLabelParent->activeInHierarchy()) {
    subtitlesLabelParent->SetActive(false);
    SetSprite(m_SubtitlesImage, m_SubtitlesOffSprite);
  } else {
    subtitlesLabelParent->SetActive(true);
    SetSprite(m_SubtitlesImage, m_SubtitlesOnSprite);
  }
}

// Runs when the scrub bar is let go, not during the drag, so one drag makes one seek. The time bar
// jumps at once, and the spinner stays until the player reports the seek done. Scrubbing a paused
// or finished video also starts it, with the icon and music following.
void DrillyardVideoManager::ScrubBarHeadMove() {
  ControlTouched();
  if (!m_VideoPlayer || !m_InteractiveSlider) return;
  const float value = m_InteractiveSlider->value();
  engine::Log::Info(fmt::format("current time:{} scrubar set time: {} clip length: {}", m_VideoPlayer->time(), value,
                                m_VideoPlayer->length()));
  if (m_CurrentTimerSlider) m_CurrentTimerSlider->SetValueWithoutNotify(value);
  m_VideoPlayer->SetTime(value);
  SetSpinner(true);
  if (!m_VideoPlayer->isPlaying()) {
    engine::Log::Info("is videoplayer not playing");
    m_VideoPlayer->Play();
    SetSprite(m_PlayPause_IMG, m_PauseSprite);
    SetMusicSound(false, kMusicFadeSeconds);
  }
}

void DrillyardVideoManager::UpdateVolume() {
  ControlTouched();
  if (m_VideoPlayer && m_VolumeSlider) m_VideoPlayer->SetDirectAudioVolume(0, m_VolumeSlider->value());
}

void DrillyardVideoManager::OnClickFullScreen() {
  ControlTouched();
  // Read before the trigger is set, since the trigger changes the very state that is being asked
  // for.
  const bool was = IsFullScreen();
  if (animator) animator->SetTrigger("Full Screen");
  engine::Log::Info(fmt::format("--- {}", was));
  // Leaving full screen brings the top bar back here. On entering, nothing is done to the bar; the
  // callbacks are told the new mode, true for full screen.
  if (was) {
    const auto& ui = UIServices::Get();
    if (ui.setTopBarActive) ui.setTopBarActive(true);
    if (ui.topBar)
      if (TopBarView* bar = ui.topBar()) bar->Show();
  }
  const auto callbacks = onClickFullscreenCallback;
  for (const auto& f : callbacks)
    if (f) f(!was);
}

// Also shows the buttons and restarts their countdown, and does so even for a panel that leaves
// the music alone. As it stops all routines of this component, a routine added here later would be
// cut short by it.
void DrillyardVideoManager::SetMusicSound(bool on, float fadeTime) {
  StopAllRoutines();
  if (animator) animator->SetBool("Show Buttons", true);
  if (isActiveAndEnabled()) StartRoutine(HideButtons());
  if (!shouldMuteBackgroundMusic) return;
  const auto& ui = UIServices::Get();
  if (ui.musicFadeToVolume) ui.musicFadeToVolume(on ? 1.0f : 0.0f, fadeTime);
  // The platform's audio session has no modes here.
}

void DrillyardVideoManager::OnPrepared(engine::VideoPlayer& player) {
  // A windowed panel with an animator only loses its spinner. The icon, slider ranges, total time
  // and prepare callbacks follow in full screen, or when there is no animator.
  if (animator && !IsFullScreen()) {
    SetSpinner(false);
    return;
  }
  engine::Log::Info("Prepare complete");
  SetSprite(m_PlayPause_IMG, m_PauseSprite);
  const double length = player.length();
  engine::Log::Info(fmt::format("video length {}", length));
  if (m_CurrentTimerSlider) m_CurrentTimerSlider->maxValue = float(length);
  if (m_InteractiveSlider) m_InteractiveSlider->maxValue = float(length);
  WriteTotalTime(length);
  SetSpinner(false);
  const auto callbacks = prepareCompletCallback;
  for (const auto& f : callbacks)
    if (f) f(player);
}

// The callbacks run before the music fades back in.
void DrillyardVideoManager::OnEnded(engine::VideoPlayer& player) {
  SetSprite(m_PlayPause_IMG, m_PlaySprite);
  const auto callbacks = videoCompletCallback;
  for (const auto& f : callbacks)
    if (f) f(player);
  SetMusicSound(true, kMusicFadeSeconds);
  engine::Log::Info("Video complete");
}

// ---------------------------------------------------------------- the panel's layout

DrillyardVideoManager* DrillyardVideoManager::Build(engine::Transform& parent, engine::Vector2 size) {
  engine::RectTransform* panel = widgets::Box(parent, {.name = "DrillyardVideoPanel", .size = size});
  engine::GameObject& root = panel->gameObject();
  auto* m = root.AddComponent<DrillyardVideoManager>();
  m->animator = root.AddComponent<engine::Animator>();
  // Unscaled time matches the real-time wait in HideButtons: the panel keeps animating while game
  // time stands still.
  m->animator->updateMode = engine::Animator::UpdateMode::UnscaledTime;
  m->animator->SetController(PanelController());
  m->m_VideoPlayer = root.AddComponent<engine::VideoPlayer>();
  // The player draws into this texture and the picture's material below reads from it; both must
  // hold the same one or the picture stays without video.
  m->renderTexture = std::make_shared<engine::RenderTexture>(kPictureWidth, kPictureHeight, 1);
  m->renderTexture->name = "DrillyardVideo";
  m->m_VideoPlayer->targetTexture = m->renderTexture;

  engine::RectTransform* view = widgets::Box(*panel, {.name = "Picture", .size = size});
  // Anchored to all four corners with no extra size, the picture follows the panel when it is
  // resized.
  view->SetAnchors({0, 0}, {1, 1});
  view->SetSizeDelta({0, 0});
  auto* picture = view->gameObject().AddComponent<engine::RawImage>();
  // A copy of the default material, because setting the texture on the shared one would change
  // other graphics that use it.
  auto material = std::make_shared<engine::Material>(*engine::DefaultUIMaterial());
  material->SetTexture("_MainTex", m->renderTexture);
  picture->material = material;
  view->gameObject().AddComponent<engine::Button>()->onClick.AddListener([m] { m->OnClick_FullscreenPlayPause(); });

  // Subtitles over the lower part of the picture.
  engine::RectTransform* subs =
      widgets::Box(*panel, {.name = "Subtitles", .anchor = {0.5f, 0}, .position = {0, 130}, .size = {size.x - 80, 90}});
  m->subtitlesLabelParent = &subs->gameObject();
  for (int i = 0; i < 2; ++i) {
    engine::RectTransform* r =
        widgets::Box(*subs, {.name = i == 0 ? "SubtitleOne" : "SubtitleTwo", .size = {size.x - 80, 90}});
    engine::Text* label = widgets::Label(*r, {.fontSize = 30, .bold = true});
    label->alignment = engine::TextAnchor::MiddleCenter;
    // The labels lie over the picture, so they let taps through to its play and pause button.
    label->raycastTarget = false;
    (i == 0 ? m->subtitlesLabelOne : m->subtitlesLabelTwo) = label;
  }

  engine::RectTransform* spinner = widgets::Box(*panel, {.name = "Spinner", .size = {200, 60}});
  widgets::Label(*spinner, {.fontSize = 30, .bold = true, .text = "..."})->alignment = engine::TextAnchor::MiddleCenter;
  m->m_SpinnerObj = &spinner->gameObject();
  m->m_SpinnerObj->SetActive(false);

  // The controls along the bottom.
  engine::RectTransform* controls =
      widgets::Box(*panel, {.name = "Controls", .anchor = {0.5f, 0}, .position = {0, 40}, .size = {size.x, 80}});
  // A dimmed strip and thin plain bars, as a video player's controls are drawn.
  controls->gameObject().AddComponent<engine::Image>()->color = {0, 0, 0, 0.45f};
  controls->gameObject().AddComponent<engine::PlainColour>();
  // A triangle pointing right: its half height is 0.45 * 0.6 = 0.27 at x = 0.3 and shrinks to zero
  // at x = 0.75.
  m->m_PlaySprite =
      Icon("Play", [](float x, float y) { return x > 0.3f && x < 0.75f && std::fabs(y - 0.5f) < (0.75f - x) * 0.6f; });
  m->m_PauseSprite = Icon("Pause", [](float x, float y) {
    return y > 0.25f && y < 0.75f && ((x > 0.28f && x < 0.43f) || (x > 0.57f && x < 0.72f));
  });
  // The speaker with two arcs around (0.45, 0.5), cut off left of x = 0.6.
  m->m_SoundOn = Icon("SoundOn", [](float x, float y) {
    const float r = std::hypot(x - 0.45f, y - 0.5f);
    return Speaker(x, y) || (x > 0.6f && ((r > 0.22f && r < 0.27f) || (r > 0.33f && r < 0.38f)));
  });
  // The speaker with a cross; its two diagonals meet at (0.75, 0.5).
  m->m_SoundOff = Icon("SoundOff", [](float x, float y) {
    return Speaker(x, y) ||
           (x > 0.6f && x < 0.9f &&
            (std::fabs((x - 0.6f) - (y - 0.35f)) < 0.04f || std::fabs((x - 0.6f) - (0.65f - y)) < 0.04f));
  });
  // A frame 0.07 thick with a line of text inside; the off icon is the same frame left empty.
  m->m_SubtitlesOnSprite = Icon("SubtitlesOn", [](float x, float y) {
    return (x > 0.15f && x < 0.85f && y > 0.25f && y < 0.75f && !(x > 0.22f && x < 0.78f && y > 0.32f && y < 0.68f)) ||
           (y > 0.4f && y < 0.46f && x > 0.3f && x < 0.7f);
  });
  m->m_SubtitlesOffSprite = Icon("SubtitlesOff", [](float x, float y) {
    return x > 0.15f && x < 0.85f && y > 0.25f && y < 0.75f && !(x > 0.22f && x < 0.78f && y > 0.32f && y < 0.68f);
  });
  // Places a button x units from the strip's left edge. The image is handed back through the
  // pointer so that the click handlers can swap its sprite later.
  auto iconButton = [&](const std::string& name, float x, engine::Image** image, auto onClick) {
    engine::RectTransform* r =
        widgets::Box(*controls, {.name = name, .anchor = {0, 0.5f}, .position = {x, 0}, .size = {64, 64}});
    auto* img = r->gameObject().AddComponent<engine::Image>();
    auto* button = r->gameObject().AddComponent<engine::Button>();
    button->onClick.AddListener(onClick);
    if (image) *image = img;
    return button;
  };
  iconButton("PlayPause", 50, &m->m_PlayPause_IMG, [m] { m->OnClick_PlayPause(); });
  m->m_PlayPause_IMG->sprite = m->m_PlaySprite;
  iconButton("Mute", size.x - 250, &m->m_SoundImage, [m] { m->OnClick_ToggleMute(); });
  m->m_SoundImage->sprite = m->m_SoundOn;
  m->m_SubtitlesButton =
      iconButton("SubtitlesButton", size.x - 170, &m->m_SubtitlesImage, [m] { m->OnClickSubtitles(); });
  m->m_SubtitlesImage->sprite = m->m_SubtitlesOnSprite;
  engine::Text* fullLabel = nullptr;
  L::Button(*controls,
            {.name = "FullScreenButton", .anchor = {0, 0.5f}, .position = {size.x - 70, 0}, .size = {90, 64}}, "[ ]",
            &fullLabel)
      ->onClick.AddListener([m] { m->OnClickFullScreen(); });

  m->m_CurrentTime = widgets::Label(
      *widgets::Box(*controls, {.name = "CurrentTime", .anchor = {0, 0.5f}, .position = {150, 0}, .size = {130, 50}}),
      {.fontSize = 26, .text = "00 : 00"});
  m->m_TotalTime = widgets::Label(
      *widgets::Box(*controls,
                    {.name = "TotalTime", .anchor = {0, 0.5f}, .position = {size.x - 370, 0}, .size = {130, 50}}),
      {.fontSize = 26, .text = "00 : 00"});
  // Leaves 230 on the left for play and the current time, and 430 on the right for the total time
  // and the other buttons. For a panel 1600 wide the bar is 940 long, centred at 230 + 470 = 700,
  // and runs from 230 to 1170. The panel must be wider than 660.
  const float barWidth = size.x - 660;
  auto bar = [&](const std::string& name, float x, float width, float height, engine::Color colour) {
    engine::RectTransform* r =
        widgets::Box(*controls, {.name = name, .anchor = {0, 0.5f}, .position = {x, 0}, .size = {width, height}});
    r->gameObject().AddComponent<engine::Image>()->color = colour;
    r->gameObject().AddComponent<engine::PlainColour>();
    auto* slider = r->gameObject().AddComponent<engine::Slider>();
    // The fill starts with no width; the slider stretches it through fillRect.
    engine::RectTransform* fill = widgets::Box(*r, {.name = "Fill", .anchor = {0, 0.5f}, .size = {0, height}});
    fill->gameObject().AddComponent<engine::Image>()->color = {1, 1, 1, 0.9f};
    fill->gameObject().AddComponent<engine::PlainColour>();
    slider->fillRect = fill;
    return slider;
  };
  m->m_CurrentTimerSlider = bar("TimeBar", 230 + barWidth / 2, barWidth, 10, {1, 1, 1, 0.25f});
  // Two bars lie on the same spot. This thin one shows playback and takes no input; the taller
  // scrub bar over it, with a clear background, takes the drag. Update never sets the scrub bar's
  // value, only its maximum, so playback does not pull the handle away during a drag.
  m->m_CurrentTimerSlider->SetInteractable(false);
  m->m_InteractiveSlider = bar("ScrubBar", 230 + barWidth / 2, barWidth, 40, {1, 1, 1, 0});
  m->m_InteractiveSlider->wholeNumbers = true;
  m->m_InteractiveSlider->gameObject().AddComponent<ScrubBarRelease>()->released = [m] { m->ScrubBarHeadMove(); };
  // The volume over the mute button.
  m->m_VolumeSlider = bar("Volume", size.x - 250, 110, 14, {1, 1, 1, 0.25f});
  // The bar helper puts sliders on the strip's centre line; this one is raised by 60 to clear the
  // button.
  engine::AsRect(m->m_VolumeSlider->gameObject())->SetAnchoredPosition({size.x - 250, 60});
  // Full volume is set before the listener is added and without notifying, so building the panel
  // does not count as touching a control.
  m->m_VolumeSlider->SetValueWithoutNotify(1);
  m->m_VolumeSlider->onValueChanged.AddListener([m](float) { m->UpdateVolume(); });
  (void)fullLabel;
  // The component belongs to the panel's game object. No video is set yet; the caller does that
  // through Initialize or InitializeAndPrepare.
  return m;
}
