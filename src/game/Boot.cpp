#include <cmath>
#include <string>

#include "game/MainHandler.h"
#include "game/MainLoader.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/services/Prefs.h"
#include "ui/GameScreen.h"
#include "ui/LicensePopup.h"

namespace aegis {

void MainHandler::Awake() {
  if (MainHandler* kept = Instance.get(); kept && kept != this) {
    Destroy(gameObject);
    return;
  }
  Instance = this;
  DontDestroyOnLoad(gameObject);
}

void MainLoader::Awake() { Instance = this; }

void MainLoader::Start() {
  Show(0.f);
  if (Prefs::GetInt("LicenseAccept", 0) != 0) {
    StartLoading();
    return;
  }
  GameScreen* screen = GameScreen::Instance.get();
  if (!screen) {
    Log::Error("MainLoader: no GameScreen to ask for consent on; loading without it");
    StartLoading();
    return;
  }
  const Ref<MainLoader> self(this);
  screen->OpenPopup<LicensePopup>(
      "LicensePopup", nullptr,
      [self] {
        if (MainLoader* loader = self.get()) loader->StartLoading();
      },
      true, false, false);
}

void MainLoader::StartLoading() {
  if (_loading) return;
  _loading = true;
  StartCoroutine(Loading());
}

std::string MainLoader::PercentText(float progress) {
  double p = std::isfinite(progress) ? progress : 0.0;
  p = p < 0 ? 0 : (p > 1 ? 1 : p);
  return std::to_string(static_cast<long>(std::round(p * 100.0))) + "%";
}

void MainLoader::Show(float progress) {
  // A progress that is no number, or one that falls back, leaves the bar where it is.
  if (!std::isfinite(progress)) return;
  if (progress > 1.f) progress = 1.f;
  if (progress < _shown) progress = _shown;
  _shown = progress;
  if (Image* bar = fillBar.get()) bar->fillAmount = progress;
  const std::string text = PercentText(progress);
  for (const Ref<Text>& t : percents)
    if (Text* label = t.get()) label->SetText(text);
}

Routine MainLoader::Loading() {
  _operation = SceneManager::LoadSceneAsync(1);
  if (!_operation) {
    Log::Error("MainLoader: the build list has no scene 1 to load");
    co_return;
  }
  // Held before activation so the bar can reach 100% on screen first; the bar never runs ahead
  // of the load, and takes at least _minimumSeconds of real time so a quick load is still seen.
  _operation->allowSceneActivation = false;
  float elapsed = 0.f;
  for (;;) {
    const float loaded = _operation->progress >= 0.9f ? 1.f : _operation->progress;
    const float paced = _minimumSeconds > 0.f ? elapsed / _minimumSeconds : 1.f;
    Show(loaded < paced ? loaded : paced);
    co_await NextFrame{};  // each step is drawn, 100% too
    if (_shown >= 1.f) break;
    elapsed += Time::unscaledDeltaTime;
  }
  _operation->allowSceneActivation = true;
}

}  // namespace aegis

AEGIS_REGISTER_CLASS(aegis::MainHandler);
AEGIS_REGISTER_CLASS(aegis::MainLoader);
