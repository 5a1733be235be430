// The aegis executable. Until the game scenes exist it runs the engine's demo loop.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/assets/Resources.h"
#include "platform/assets/Validator.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameDriver.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/PlayerLoop.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace {

using namespace aegis;

// Turns its object at a steady rate; the demo scene's only behaviour.
class Spinner : public Behaviour {
 public:
  float degreesPerSecond = 90.f;
  void Update() override { transform->Rotate(Vector3(0, degreesPerSecond * Time::deltaTime, 0)); }
};

struct Options {
  long frames = -1;
  double seconds = -1;
  bool headless = false;
  std::uint64_t seed = 0x5EED;
  bool validate = false;
  std::string validateDir;  // empty: the resource folder
};

bool ParseNumber(std::string_view text, double& out) {
  char* end = nullptr;
  std::string s(text);
  out = std::strtod(s.c_str(), &end);
  return end && *end == '\0' && !s.empty();
}

int Usage() {
  std::fprintf(stderr,
               "usage: aegis [--headless] [--frames N] [--seconds S] [--seed N] [--assets DIR]\n"
               "       aegis --validate [DIR]   check every asset, template and scene\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  Options opt;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    auto value = [&](double& out) {
      if (i + 1 >= argc || !ParseNumber(argv[i + 1], out)) return false;
      ++i;
      return true;
    };
    double v = 0;
    if (a == "--headless") opt.headless = true;
    else if (a == "--frames" && value(v)) opt.frames = static_cast<long>(v);
    else if (a == "--seconds" && value(v)) opt.seconds = v;
    else if (a == "--seed" && value(v)) opt.seed = static_cast<std::uint64_t>(v);
    else if (a == "--assets" && i + 1 < argc) Resources::SetRoot(argv[++i]);
    else if (a == "--validate") {
      opt.validate = true;
      if (i + 1 < argc && argv[i + 1][0] != '-') opt.validateDir = argv[++i];
    }
    else if (a == "--help" || a == "-h") return Usage(), 0;
    else {
      std::fprintf(stderr, "aegis: unknown or incomplete option '%s'\n", argv[i]);
      return Usage();
    }
  }

  if (opt.validate)
    return ValidateAssets(opt.validateDir.empty() ? Resources::Root()
                                                  : std::filesystem::path(opt.validateDir));

  Engine::Reset();
  Random::InitState(opt.seed);
  SceneManager::RegisterScene("Demo", [](Scene&) {
    for (int i = 0; i < 5; ++i) {
      GameObject* go = GameObject::Create("Spinner " + std::to_string(i));
      go->transform->SetPosition(Vector3(static_cast<float>(i) * 2.f, 0, 0));
      go->AddComponent<Spinner>()->degreesPerSecond = Random::Range(30.f, 120.f);
    }
    return true;
  });
  SceneManager::SetBuildList({"Demo"});
  SceneManager::LoadSceneNow("Demo");

  FrameDriver driver(opt.headless ? FrameDriver::Mode::Fixed : FrameDriver::Mode::RealTime);
  if (opt.frames < 0 && opt.seconds < 0) opt.seconds = 5.0;
  driver.Run(opt.frames, opt.seconds);
  Log::Info("demo loop ran " + std::to_string(Time::frameCount) + " frames, " +
            std::to_string(Time::time) + " s of game time");
  Engine::Reset();
  return 0;
}
