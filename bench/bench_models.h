// The models whose stages are timed at three sizes, and their files.
#pragma once

#include <benchmark/benchmark.h>

#include "support/bodies.h"
#include "support/sheets.h"
#include "vorn/converter.h"

namespace bench {

using Model = int (*)(int size);
inline constexpr char parasolid[] = "VORNParasolid", step[] = "VORNStep";

// A plate with holes.
int plate(int holes);
// Each part is placed ten times. Parts and instances have names, and are on a layer.
int assembly(int instances);

inline int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

inline void expect(benchmark::State& state, bool success) {
  if (!success) state.SkipWithError("the work failed");
}

// The model saved as text.
struct ModelFiles {
  ModelFiles(Model model, int size);
  samples::TemporaryFolder folder;
  const VORNFilePath text = folder / "model.x_t", neutral = folder / "model.step";
};

// Converted to STEP as well.
struct StepFiles : ModelFiles {
  StepFiles(Model model, int size);
};

inline void atThreeSizes(benchmark::internal::Benchmark* benchmark) {
  constexpr double oneRun = 1e-6;
  benchmark->RangeMultiplier(10)->Range(100, 10'000)->Unit(benchmark::kMillisecond);
  benchmark->MinWarmUpTime(oneRun)->MinTime(0.2);
}

}  // namespace bench

#define ON_BOTH_MODELS(stage)                                                \
  BENCHMARK_CAPTURE(stage, plate, bench::plate)->Apply(bench::atThreeSizes); \
  BENCHMARK_CAPTURE(stage, assembly, bench::assembly)->Apply(bench::atThreeSizes)
