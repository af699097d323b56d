/*
 * Times single kernel calls directly, without files or a converter: edit and undo, copy and
 * delete, placing under marks, and a bare query. Three of them open one session and build their
 * body before the timed loop. The placing benchmark does both inside it.
 */
#include <benchmark/benchmark.h>

#include "support/bodies.h"
#include "vornmil/vornmil.h"

namespace {

// Setting up drops the kernel's results: a failure shows in the checked calls that follow, or in the time.

struct Session {
  Session() { (void)VORNMILInitializeSession(true); }
  ~Session() { (void)VORNMILTerminateSession(true); }
};

// Six faces are counted for the plate itself and one for each hole, so 10 faces ask for 4 holes.
// Fewer than 6 would ask for a negative number.
int bodyWithFaces(std::int64_t faces) { return samples::plateWithHoles(static_cast<int>(faces) - 6); }

// Must not depend on the size of the body.
void markEditAndUndo(benchmark::State& state) {
  const Session session;
  int edge = 0, mark = 0;
  (void)VORNMILBodyGetFirstEdge(bodyWithFaces(state.range(0)), edge);
  for (auto _ : state) {
    (void)VORNMILCreateMark(mark);
    // Going back to the mark undoes the reversal, so each round meets the same edge.
    if (!ok(VORNMILReverseEdge(edge)) || !ok(VORNMILGotoMark(mark))) state.SkipWithError("a call failed");
    (void)VORNMILMilestoneDelete({mark});
  }
}
BENCHMARK(markEditAndUndo)->Arg(10)->Arg(10'000);

void copyAndDeleteBody(benchmark::State& state) {
  const Session session;
  const int body = bodyWithFaces(state.range(0));
  for (auto _ : state) {
    int copy = 0;
    if (!ok(VORNMILCopyEntity(body, copy)) || !ok(VORNMILDeleteEntity(copy)))
      state.SkipWithError("a call failed");
  }
}
BENCHMARK(copyAndDeleteBody)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void placeUnderMarks(benchmark::State& state) {
  for (auto _ : state) {
    // A new session each round keeps marks and instances from piling up across rounds; its start
    // and end are timed too.
    const Session session;
    const int body = samples::block();
    int assembly = 0, made = 0;
    (void)VORNMILCreateEmptyAssembly(assembly);
    for (int i = 0; i < state.range(0); ++i) {
      (void)VORNMILCreateMark(made);
      (void)VORNMILInstanceCreate({body, 0, assembly}, made);
    }
  }
}
BENCHMARK(placeUnderMarks)->Arg(1000)->Arg(10'000)->Unit(benchmark::kMillisecond);

void plainQuery(benchmark::State& state) {
  const Session session;
  int edge = 0, curve = 0;
  (void)VORNMILBodyGetFirstEdge(samples::block(), edge);
  for (auto _ : state) benchmark::DoNotOptimize(VORNMILEdgeGetCurve(edge, curve));
}
BENCHMARK(plainQuery);

}  // namespace
