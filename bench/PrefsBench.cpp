// Preference store: a read of an existing key and a durable write, on a real file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/services/Prefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder for the length of one benchmark.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (fs::temp_directory_path() / "aegis-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) _dir = pattern;
    aegis::Prefs::Open(_dir);
  }
  ~TempStore() {
    aegis::Prefs::Close();
    std::error_code ec;
    if (!_dir.empty()) fs::remove_all(_dir, ec);
  }

 private:
  fs::path _dir;
};

void BM_PrefsGetInt(benchmark::State& state) {
  TempStore store;
  for (int i = 0; i < 100; ++i) aegis::Prefs::SetInt("key" + std::to_string(i), i);
  aegis::Prefs::SetInt("highscore", 12345);
  for (auto _ : state) {
    int v = aegis::Prefs::GetInt("highscore");
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_PrefsGetInt);

void BM_PrefsSetInt(benchmark::State& state) {
  TempStore store;
  int value = 0;
  for (auto _ : state) {
    bool ok = aegis::Prefs::SetInt("highscore", ++value);
    benchmark::DoNotOptimize(ok);
  }
}
BENCHMARK(BM_PrefsSetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
