// The aegis executable: opens the first scene of the build list in a window (or headless) and
// runs the frame loop until the window closes or the run's bound is reached.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "Options.h"
#include "WindowPlacement.h"
#include "audio/BackgroundSound.h"
#include "audio/SoundPlayer.h"
#include "devtools/ArenaBot.h"
#include "devtools/Bot.h"
#include "devtools/FramesEvent.h"
#include "devtools/LevelRun.h"
#include "devtools/StateHash.h"
#include "game/GameLogic.h"
#include "game/Gui.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneLoader.h"
#include "platform/assets/Validator.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/CallbackGuard.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputRecording.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Window.h"
#include "platform/services/Analytics.h"
#include "platform/services/AppService.h"
#include "platform/services/DataFolder.h"
#include "platform/services/Prefs.h"
#include "platform/ui/Screen.h"
#include "ui/KeyboardControl.h"
#include "ui/Popup.h"
#include "ui/PopupTapper.h"

namespace {

using namespace aegis;

volatile std::sig_atomic_t g_interrupted = 0;
void OnSignal(int) { g_interrupted = 1; }

// The scene file is there to load (its content may still have errors the loader reports).
bool SceneExists(const std::string& name) {
  std::error_code ec;
  return std::filesystem::is_regular_file(Resources::Root() / "Scenes" / (name + ".json"), ec);
}

// A run starts in the boot scene (scene 0), which asks for consent and loads the game scene.
std::string StartScene(const app::Options& opt) {
  if (!opt.scene.empty()) return opt.scene;
  const auto& scenes = SceneManager::BuildList();
  return scenes.empty() ? std::string() : scenes[0];
}

void PrintLine(const nlohmann::ordered_json& line) {
  const auto text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  std::fputs((text + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// Verdicts, popups, sound effects and music tracks, beside the progression events Analytics
// prints itself.
void PrintGameEvents() {
  GameLogic::VerdictGiven.Add([](bool win, const std::string& level) {
    const Civilians civilians = CountCivilians();
    PrintLine({{"event", "verdict"},
               {"result", win ? "win" : "fail"},
               {"level", level},
               {"saved", civilians.living},
               {"civilians", civilians.all}});
  });
  Popup::AnyOpened.Add([](const std::string& name) {
    PrintLine({{"event", "popup"}, {"name", name}, {"action", "open"}});
  });
  Popup::AnyClosed.Add([](const std::string& name) {
    PrintLine({{"event", "popup"}, {"name", name}, {"action", "close"}});
  });
  SoundPlayer::AnyPlayed.Add([](const std::string& name) {
    PrintLine({{"event", "sound"}, {"name", name}});
  });
  BackgroundSound::TrackStarted.Add([](const std::string& name) {
    PrintLine({{"event", "music"}, {"name", name}});
  });
}

// Last resort for an error nothing else caught: one line, the preference store closed cleanly
// (an unfinished write group rolls back), then a non-zero exit without running more game code.
[[noreturn]] void StopAtOnce(int status) {
  static bool stopping = false;
  if (stopping) std::_Exit(status);  // the error came from the closing itself
  stopping = true;
  Prefs::Close();
  Log::CloseFile();
  std::fflush(stdout);
  std::_Exit(status);
}

[[noreturn]] void StopOnError(const std::string& what) {
  Log::Error("aegis stopped by an unexpected error: " + what);
  StopAtOnce(70);
}

std::string Describe(std::exception_ptr error) {
  return error ? detail::ExceptionText(error) : "terminate without an exception";
}

void OnTerminate() { StopOnError(Describe(std::current_exception())); }

// Closes what Run opened, in order, and passes the exit status on.
int Finish(int status) {
  app::SaveWindowPlacement();
  RenderSystem::Shutdown();
  AudioSystem::Shutdown();
  Input::Shutdown();
  Engine::Reset();
  Prefs::Close();
  Log::CloseFile();
  return status;
}

// Milliseconds since `since`, for the start-up line.
double MsSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
      .count();
}

int Run(int argc, char** argv) {
  const auto launched = std::chrono::steady_clock::now();
  std::string error;
  auto parsed = app::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), error);
  if (!parsed) {
    std::fprintf(stderr, "aegis: %s\n%s", error.c_str(), app::UsageText());
    return 2;
  }
  const app::Options& opt = *parsed;
  if (opt.help) {
    std::fputs(app::UsageText(), stdout);
    return 0;
  }
  if (opt.version) {
    std::puts(app::VersionText().c_str());
    return 0;
  }
  if (!opt.assets.empty()) Resources::SetRoot(opt.assets);
  if (opt.validate)
    return ValidateAssets(opt.validateDir.empty() ? Resources::Root()
                                                  : std::filesystem::path(opt.validateDir));

  if (!app::CheckPaths(opt, error)) {
    std::fprintf(stderr, "aegis: %s\n", error.c_str());
    return 2;
  }
  if (!std::filesystem::is_directory(Resources::Root() / "Scenes")) {
    std::fprintf(stderr, "aegis: no game assets found (looked for %s/Scenes); pass --assets DIR\n",
                 Resources::Root().c_str());
    return 1;
  }

  // Data folder first: the log file, the preference store and analytics live there.
  if (!opt.dataDir.empty()) DataFolder::SetOverride(opt.dataDir);
  const std::filesystem::path logFile = DataFolder::StatePath() / "aegis.log";
  Log::RotateFiles(logFile, Log::kKeptRuns);
  Log::OpenFile(logFile);
  DataFolder::Ensure();
  Prefs::Open(DataFolder::Path());

  Engine::Reset();
  if (opt.seed) Random::InitState(*opt.seed);
  SceneLoader::Install();
  Analytics::SetPrintEvents(opt.events);
  if (opt.events) PrintGameEvents();
  Gui::showOverlay = opt.dev;
  if (opt.tapPopups) PopupTapper::Enable(0.5f);
  if (opt.bot)
    Bot::Enable(opt.botIdle ? BotMode::Idle : opt.botHuman ? BotMode::Human : BotMode::Play);
  if (opt.bot && !opt.botIdle) ArenaBot::Enable();  // plays the Arena scene; idle elsewhere
  if (!opt.level.empty() && !PlaceProgressAt(opt.level, error)) {
    std::fprintf(stderr, "aegis: %s\n", error.c_str());
    return Finish(2);
  }
  if (opt.verdicts > 0) {
    // The run ends on the frame of the last verdict asked for.
    GameLogic::VerdictGiven.Add([left = opt.verdicts](bool, const std::string&) mutable {
      if (--left == 0) AppService::Quit();
    });
  }

  Input::Init(opt.headless);
  RendererOptions ro;
  ro.headless = opt.headless;
  app::ApplyWindowPlacement(opt, ro);
  // An asked-for level is kept as asked; the stored one may step down when frames run late.
  if (auto asked = ParseQuality(opt.quality)) StoreQuality(*asked);
  ro.quality = StoredQuality();
  ro.autoQuality = opt.quality.empty();
  // Looking for a sound device can take as long as making the window: both at once.
  if (!opt.headless) AudioSystem::BeginInit();
  const double windowFrom = MsSince(launched);
  if (!RenderSystem::Init(ro) && !opt.headless) {
    std::fprintf(stderr,
                 "aegis: cannot open the game's window (see above); --headless plays without "
                 "one\n");
    return Finish(1);
  }
  const double windowMs = MsSince(launched) - windowFrom;
  const double audioFrom = MsSince(launched);
  AudioSystem::Init(opt.headless);
  const double audioMs = MsSince(launched) - audioFrom;  // what was left to wait for

  if (!opt.safeArea.empty()) {
    auto insets = Screen::ParseSafeAreaInsets(opt.safeArea);
    if (!insets) {
      std::fprintf(stderr, "aegis: --safe-area wants four pixel insets L,T,R,B, not '%s'\n",
                   opt.safeArea.c_str());
      return 2;
    }
    Screen::SetSimulatedSafeAreaInsets(*insets);
  }

  InputReplay replay;
  InputRecorder recorder;
  if (!opt.inputFile.empty() && (!replay.Load(opt.inputFile) || !replay.Start())) return Finish(2);
  if (!opt.recordFile.empty() && !recorder.Start(opt.recordFile)) return Finish(2);

  // Losing focus pauses a running level with its pause card shown, and the sound; a minimised
  // window also stops the clock. Closing the window ends the run.
  KeyboardControl::Enable();
  Input::windowEvents.Add([](const WindowEvent& e) {
    switch (e.type) {
      case WindowEventType::CloseRequested:
        AppService::Quit();
        break;
      case WindowEventType::FocusLost:
        KeyboardControl::PauseForFocusLoss();
        AudioSystem::SetPaused(true);
        break;
      case WindowEventType::Minimized:
        KeyboardControl::PauseForFocusLoss();
        PlayerLoop::paused = true;
        AudioSystem::SetPaused(true);
        break;
      case WindowEventType::FocusGained:
      case WindowEventType::Restored:
        PlayerLoop::paused = false;
        AudioSystem::SetPaused(false);
        break;
      default:
        break;
    }
  });
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  const std::string scene = StartScene(opt);
  if (scene.empty() || !SceneExists(scene)) {
    Log::Error(scene.empty() ? "no scene to start: the build list " +
                                   (Resources::Root() / "Scenes/BuildList.json").string() +
                                   " is missing, empty or broken"
                             : "no scene to start: there is no scene '" + scene + "'");
    return Finish(1);
  }
  const double sceneFrom = MsSince(launched);
  if (!SceneManager::LoadSceneNow(scene))
    Log::Warning("scene '" + scene + "' started with errors (see above)");
  const double sceneMs = MsSince(launched) - sceneFrom;
  // Where the wait before the first picture goes: one line once the first frame has ended.
  PlayerLoop::AddHook(LoopPhase::EndOfFrame, [=, logged = false](float) mutable {
    if (logged) return;
    logged = true;
    char line[200];
    std::snprintf(line, sizeof line,
                  "start-up: first frame done %.0f ms after launch (window and GL %.0f ms, audio "
                  "%.0f ms, scene '%s' %.0f ms)",
                  MsSince(launched), windowMs, audioMs, scene.c_str(), sceneMs);
    Log::Info(line);
  });

  FrameDriver driver(opt.headless ? FrameDriver::Mode::Fixed : FrameDriver::Mode::RealTime);
  driver.SetExternallyPaced(RenderSystem::DisplayPaces());
  const auto stop = [] { return g_interrupted || AppService::quitRequested(); };
  long last = opt.frames;
  if (last < 0 && opt.seconds >= 0) last = static_cast<long>(opt.seconds * 60.0 + 0.5);
  if (!opt.screenshot.empty() && last > 0) {
    // The PNG is of the last frame of the run.
    driver.Run(last - 1, -1, stop);
    RenderSystem::RequestScreenshot(opt.screenshot);
    driver.Run(1, -1, stop);
  } else if (opt.headless || opt.frames >= 0) {
    driver.Run(last, -1, stop);
  } else {
    driver.Run(-1, opt.seconds, stop);
  }

  if (opt.events) PrintLine({{"event", "state"}, {"hash", StateHash()}});
  if (opt.events) {
    std::fputs((FramesEventLine(driver.pacer().Summary()) + "\n").c_str(), stdout);
    std::fflush(stdout);
  }
  recorder.Stop();
  replay.Stop();
  int status = 0;
  if (!opt.screenshot.empty() && RenderSystem::ScreenshotsWritten() == 0) {
    Log::Error("screenshot " + opt.screenshot + " was not written");
    status = 1;
  }
  return Finish(status);
}

}  // namespace

int main(int argc, char** argv) {
  std::set_terminate(OnTerminate);
  Window::SetDisplayLostHandler([] { StopAtOnce(1); });
  try {
    return Run(argc, argv);
  } catch (...) {
    StopOnError(Describe(std::current_exception()));
  }
}
