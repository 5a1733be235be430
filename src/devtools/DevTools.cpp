/*
 * Takes screenshots, runs the developer window and its corner handle, and prints a frame rate. A
 * screenshot either captures the screen at once or goes through a routine hosted by the running
 * game, which hides tagged objects first. The window tells of its opening and closing through its
 * Enabled and Disabled events; the handle listens to both, so its opacity stays right whoever
 * switches the window. The window's controls act on state shared with the game: the main config,
 * the game controller and the stored coin balance.
 */
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <vector>

#include "config/ConfigHandler.h"
#include "config/GameConfig.h"
#include "devtools/DebugWindow.h"
#include "devtools/DebugWindowHandle.h"
#include "devtools/DeveloperTools.h"
#include "devtools/FPSCounter.h"
#include "devtools/KeyListener.h"
#include "economy/CurrencyStorage.h"
#include "game/GameLogic.h"
#include "platform/core/Log.h"
#include "platform/core/Routine.h"
#include "platform/core/Time.h"
#include "platform/render/ScreenCapture.h"
#include "platform/services/AppService.h"

AEGIS_REGISTER_CLASS(aegis::DebugWindow);
AEGIS_REGISTER_CLASS(aegis::DebugWindowHandle);
AEGIS_REGISTER_CLASS(aegis::FPSCounter);
AEGIS_REGISTER_CLASS(aegis::KeyListener);

namespace aegis {

namespace {

// Turns a failed config load into a logged null, so an exception cannot leave OnEnable halfway,
// with listeners unattached and Enabled not sent.
GameConfig* MainConfig() {
  try {
    return ConfigHandler::Main();
  } catch (const std::exception& e) {
    Log::Error(std::string("DebugWindow: ") + e.what());
    return nullptr;
  }
}

// Shows again, on every way out of the capture (also when the routine is cut short), the
// objects the capture hid, and only those.
class HiddenForCapture {
 public:
  // Handles are kept instead of raw pointers because a frame passes before the destructor runs,
  // and an object may be destroyed in that time.
  HiddenForCapture() {
    for (GameObject* go : GameObject::FindGameObjectsWithTag(DeveloperTools::TagToIgnore)) {
      go->SetActive(false);
      _hidden.emplace_back(go);
    }
  }
  // A copy's destructor would show the objects again while the first holder still needs them
  // hidden.
  HiddenForCapture(const HiddenForCapture&) = delete;
  HiddenForCapture& operator=(const HiddenForCapture&) = delete;
  ~HiddenForCapture() {
    for (const Ref<GameObject>& r : _hidden)
      if (GameObject* go = r.get(); go && !go->IsDestroyRequested() && !go->_dying)
        go->SetActive(true);
  }

 private:
  std::vector<Ref<GameObject>> _hidden;
};

// Holds the capture routine: it must be a member, as the fuzz build's function sanitizer cannot
// build free-standing coroutines.
class CaptureJob {
 public:
  // The path is taken by value so that the coroutine frame owns it: the caller's string may be
  // gone when the routine resumes. `hidden` lives in that frame too, so finishing or destroying
  // the routine runs its destructor.
  Routine HideAndCapture(std::string path) {
    HiddenForCapture hidden;
    co_await WaitForEndOfFrame{};
    ScreenCapture::CaptureScreenshot(path);
  }
};
// The suspended routine keeps a pointer to this object, so it has to outlive each capture.
CaptureJob g_captureJob;

// The last name without its suffix, and how many repeats of it have been numbered.
std::string g_lastName;
int g_sameNameCount = 0;

}  // namespace

// ---- DeveloperTools ----

std::string DeveloperTools::ScreenshotName(int year, int month, int day, int hour, int minute,
                                           int second, int millisecond) {
  // The name takes 38 characters with a four-digit year. A shot on 5 March at 14:07:09 and 42 ms
  // ends in "_03_05_14_07_09_0042.png".
  char buf[64];
  std::snprintf(buf, sizeof buf, "Screen%04d%04d_%02d_%02d_%02d_%02d_%02d_%04d.png", year, year,
                month, day, hour, minute, second, millisecond);
  return buf;
}

std::string DeveloperTools::ScreenshotName(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  // std::tm stops at whole seconds, so the milliseconds come from the time point itself.
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()) % 1000;
  return ScreenshotName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec, static_cast<int>(ms.count()));
}

std::string DeveloperTools::TakeScreenshot(bool exceptions) {
  std::string name = ScreenshotName(std::chrono::system_clock::now());
  // A second shot within the same millisecond would overwrite the first.
  if (name == g_lastName) {
    // Puts the number before the four characters of ".png": "_0042.png" becomes "_0042_1.png",
    // then "_0042_2.png". g_lastName keeps the plain name, so a third shot still matches it.
    name.insert(name.size() - 4, "_" + std::to_string(++g_sameNameCount));
  } else {
    g_lastName = name;
    g_sameNameCount = 0;
  }
  const std::filesystem::path folder = AppService::persistentDataPath();
  const std::string path = (folder / name).string();
  GameLogic* game = GameLogic::Instance.get();
  // The routine needs an active, started host. Without one, the direct capture keeps the tagged
  // objects in the picture.
  if (exceptions || !game || !game->isActiveAndEnabled() || !game->IsStarted())
    ScreenCapture::CaptureScreenshot(path);
  else
    HideAndCapture(game, path);
  Log::Warning("Screen capture: " + folder.string() + "/" + name);
  // After the hidden path the routine is still waiting for the end of the frame, so the file
  // cannot be expected to exist yet.
  return path;
}

RoutineHandle DeveloperTools::HideAndCapture(Behaviour* host, const std::string& path) {
  return host->StartCoroutine(g_captureJob.HideAndCapture(path));
}

// ---- DebugWindow ----

void DebugWindow::Awake() {
  if (_disableOnAwake) gameObject->SetActive(false);
}

void DebugWindow::OnEnable() {
  if (Toggle* t = _godModeToggle.get()) {
    // The toggle takes the config's value silently, so opening the window does not count as a
    // user's change. If the config cannot be read, the toggle keeps its state but is still wired.
    if (GameConfig* c = MainConfig()) t->SetIsOnWithoutNotify(c->player.godMode);
    t->onValueChanged.AddListener(this, &DebugWindow::ToggleGodMode);
  }
  if (Button* b = _nextLevelButton.get()) b->onClick.AddListener(this, &DebugWindow::NextLevel);
  Enabled.Invoke();
}

void DebugWindow::OnDisable() {
  // Undoes OnEnable, so that reopening the window does not stack a second listener and skip two
  // levels per click.
  if (Button* b = _nextLevelButton.get()) b->onClick.RemoveAllListeners();
  if (Toggle* t = _godModeToggle.get()) t->onValueChanged.RemoveAllListeners();
  Disabled.Invoke();
}

void DebugWindow::NextLevel() {
  if (GameLogic* g = GameLogic::Instance.get())
    g->NextLevel();
  else
    Log::Warning("DebugWindow: no game controller to skip the level of");
}

void DebugWindow::ToggleGodMode(bool value) {
  // Changes the loaded config object; nothing here stores it.
  if (GameConfig* c = MainConfig()) c->player.godMode = value;
}

void DebugWindow::IncreaseScore(int amount) {
  // Goes through SetCoinsCount so that CoinsChanged fires and coin displays follow. A negative
  // amount takes coins away.
  CurrencyStorage::SetCoinsCount(CurrencyStorage::CoinsCount() + amount);
}

void DebugWindow::TakeScreenshot() { DeveloperTools::TakeScreenshot(false); }

// ---- DebugWindowHandle ----

void DebugWindowHandle::Awake() { _canvasGroup = GetComponent<CanvasGroup>(); }

// Changes only the alpha. The object stays active, because an invisible handle must still take the
// clicks that open the window.
void DebugWindowHandle::SetOpacity(float a) {
  if (CanvasGroup* g = _canvasGroup.get()) g->alpha = a;
}
void DebugWindowHandle::Show() { SetOpacity(1.f); }
void DebugWindowHandle::Hide() { SetOpacity(0.f); }

void DebugWindowHandle::Start() {
  DebugWindow* w = _window.get();
  if (!w) {
    Log::Warning("DebugWindowHandle on " + GetName() + " has no window");
    SetOpacity(0.f);
    return;
  }
  // The window may have been switched before this subscription, so its present state is read once
  // here.
  SetOpacity(w->gameObject->activeSelf() ? 1.f : 0.f);
  w->Enabled.Add(this, &DebugWindowHandle::Show);
  w->Disabled.Add(this, &DebugWindowHandle::Hide);
  // Remembers which window was subscribed to: `_window` is public and may point elsewhere by the
  // time OnDestroy unsubscribes.
  _subscribed = w;
}

void DebugWindowHandle::OnDestroy() {
  if (DebugWindow* w = _subscribed.get()) {
    w->Enabled.Remove(this, &DebugWindowHandle::Show);
    w->Disabled.Remove(this, &DebugWindowHandle::Hide);
  }
}

// An open window closes on a click of any count. With the default of 3, clicks one and two on a
// closed window do nothing and the third opens it; a fourth in the same series closes it again.
void DebugWindowHandle::OnPointerClick(const PointerEventData& e) {
  DebugWindow* w = _window.get();
  if (!w) return;
  if (w->gameObject->activeSelf())
    w->gameObject->SetActive(false);
  else if (e.clickCount >= _countOfClicksToActivate)
    w->gameObject->SetActive(true);
}

// ---- FPSCounter ----

std::string FPSCounter::FormatFps(float dt) {
  // Written as a negation so that NaN is turned away along with zero and negative times. The
  // result is cut, not rounded: 0.03 s gives "FPS: 33".
  if (!(dt > 0.f)) return {};
  // The nudge keeps a frame of exactly 1/60 s, which a float holds a hair long, at 60.
  return "FPS: " + std::to_string(static_cast<int>(1.0 / static_cast<double>(dt) + 1e-3));
}

// Shows the rate of the one frame on which the refresh falls, not an average. An empty text
// returns before `_timer` moves, so the next frame tries again.
void FPSCounter::Update() {
  if (Time::unscaledTime <= _timer) return;
  const std::string text = FormatFps(Time::unscaledDeltaTime);
  if (text.empty()) return;  // a frame of no length tells nothing
  if (Text* t = _fpsText.get()) t->SetText(text);
  _timer = Time::unscaledTime + _hudRefreshRate;
}

}  // namespace aegis
