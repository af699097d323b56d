#include <benchmark/benchmark.h>

#include <charconv>
#include <fstream>

#include "support/bodies.h"
#include "vornmil/vornmil.h"

namespace {

// Setting up drops the kernel's results: a failure shows in the checked calls that follow, or in the time.

// A plate with holes, saved as text, and a session to read it in.
struct SavedPlate {
  explicit SavedPlate(const benchmark::State& state) {
    (void)VORNMILInitializeSession(true);
    body = samples::plateWithHoles(static_cast<int>(state.range(0)));
    (void)save();
  }
  ~SavedPlate() { (void)VORNMILTerminateSession(true); }
  VORNMILResult save() const { return VORNMILSave({body}, path, {.format = VORNMILFileFormatEnm::Text}); }

  samples::TemporaryFolder folder;
  std::filesystem::path path = folder / "plate.x_t";
  int body = 0;
};

// Must take at most four times as long as `bareNumbers`.
void readText(benchmark::State& state) {
  const SavedPlate plate(state);
  for (auto _ : state) {
    VORNMILTags parts;
    if (!ok(VORNMILRead(plate.path, {VORNMILFileFormatEnm::Text}, parts)))
      state.SkipWithError("reading failed");
    state.PauseTiming();
    (void)VORNMILDeleteEntity(parts);
    state.ResumeTiming();
  }
}
BENCHMARK(readText)->Arg(100)->Arg(1000)->Arg(10'000)->MinWarmUpTime(0.01)->MinTime(0.5)->Unit(
    benchmark::kMillisecond);

void bareNumbers(benchmark::State& state) {
  std::ifstream in(SavedPlate(state).path);
  std::string text(std::istreambuf_iterator<char>(in), {});
  std::erase(text, '\n');
  const char* const end = text.data() + text.size();
  for (auto _ : state)
    for (const char* at = text.data(); at < end; ++at) {
      double number = 0;
      at = std::from_chars(at, end, number).ptr;
      benchmark::DoNotOptimize(number);
    }
}
BENCHMARK(bareNumbers)->Arg(10'000)->Unit(benchmark::kMillisecond);

void saveText(benchmark::State& state) {
  const SavedPlate plate(state);
  for (auto _ : state)
    if (!ok(plate.save())) state.SkipWithError("saving failed");
}
BENCHMARK(saveText)->Arg(100)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
