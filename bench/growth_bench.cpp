// How the cost of each stage grows. Ten times the work must take at most 12 times as long, in the stages that
// are ours; bench/occt_bench.cpp times what Open CASCADE does of a conversion by itself.
#include <benchmark/benchmark.h>

#include "bench_models.h"
#include "model/ps_cocoontag.h"
#include "session/ps_optiondoc.h"
#include "support/damaged.h"
#include "vornmil/vornmil.h"

namespace {

using namespace bench;

// Times `work` alone, on what `prepare` makes anew each time.
template <class Prepare, class Work>
void measure(benchmark::State& state, const Prepare& prepare, const Work& work) {
  bool success = true;
  for (auto _ : state) {
    state.PauseTiming();
    {
      const VORNConnector session(parasolid);
      auto prepared = prepare();
      state.ResumeTiming();
      success &= work(prepared);
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
  expect(state, success);
}

// A conversion whose source is loaded, so that the transfer can be timed without the files on either side.
struct Transfer {
  explicit Transfer(const VORNConversion& conversion)
      : source(conversion.source.library), target(conversion.target.library), converter(conversion.options) {
    if (conversion.rebuild) reader->SetXType("XForeign");
    reader->SetFileHandle(conversion.source.file);
    converter.SetInputDocument(reader.get());
    converter.Adopt(*reader);
    converter.Adopt(*writer);
    converter.Load(*reader);
  }
  bool run() { return converter.Convert(*reader, *writer).IsCompleteSuccess(); }

  const VORNConnector source, target;
  VORNConverter converter;
  const VORNDocumentHandle writer = target.CreateWriterDocument(), reader = source.CreateReaderDocument();
};

void measureTransfer(benchmark::State& state, VORNConversion conversion) {
  conversion.options.AddOption("Healing", false);
  measure(
      state, [&] { return Transfer(conversion); }, [](Transfer& transfer) { return transfer.run(); });
}

void load(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  VORNConverter converter;
  measure(
      state, [] { return VORNConnector::CreateDocument(parasolid, true); },
      [&](const VORNDocumentHandle& reader) {
        reader->SetFileHandle(files.text);
        converter.Adopt(*reader);
        return converter.Load(*reader).IsCompleteSuccess();
      });
}

void save(benchmark::State& state, Model model) {
  const samples::TemporaryFolder folder;
  measure(
      state, [&] { return model(sizeOf(state)); },
      [&](int part) {
        return ok(VORNMILSave({part}, folder / "model.x_t", {.format = VORNMILFileFormatEnm::Text}));
      });
}

void copy(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  measureTransfer(state, {{parasolid, files.text}, {parasolid}});
}

void exportToStep(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  measureTransfer(state, {{parasolid, files.text}, {step}});
}

void importFromStep(benchmark::State& state, Model model) {
  const StepFiles files(model, sizeOf(state));
  measureTransfer(state, {{step, files.neutral}, {parasolid}});
}

void rebuild(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  measureTransfer(state, {{parasolid, files.text}, {parasolid}, {}, true});
}

void rebuildBySewing(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  VORNOptions options;
  options.AddOption("ClassVIAsTrimStitch", true);
  measureTransfer(state, {{parasolid, files.text}, {parasolid}, options, true});
}

// From file to file with healing. Open CASCADE's writing and reading are included, and its reading grows
// faster than the instances of one assembly; the bound on growth is for the stages above.
void wholeToStep(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  for (auto _ : state)
    expect(state,
           VORNConvertFile({{parasolid, files.text}, {step, files.neutral}}).result.IsCompleteSuccess());
}

void wholeFromStep(benchmark::State& state, Model model) {
  const StepFiles files(model, sizeOf(state));
  for (auto _ : state)
    expect(state,
           VORNConvertFile({{step, files.neutral}, {parasolid, files.text}}).result.IsCompleteSuccess());
}

void checkPlate(benchmark::State& state) {
  measure(
      state, [&] { return plate(sizeOf(state)); }, [](int body) { return samples::faultsOf(body).empty(); });
}

// Every edge is off its faces.
void healPlate(benchmark::State& state, int depth) {
  measure(
      state, [&] { return samples::roughened(plate(sizeOf(state))); },
      [&](int body) {
        Ps_OptionDoc::_deepHealing.set(depth);
        Ps_CocoonTag cocoon({Ps_BodyTag(body)});
        cocoon.doRepair();
        const Ps_Bodies healed = cocoon.extractSolids();
        return healed.size() == 1 && samples::faultsOf(healed[0]).empty();
      });
}

void sewPlate(benchmark::State& state) {
  measure(
      state, [&] { return samples::looseFaces(plate(sizeOf(state))); },
      [](const VORNMILTags& sheets) {
        VORNMILSewResult result;
        return ok(VORNMILStitchBodies(sheets, 1e-6, {}, result)) && result.sewn.size() == 1;
      });
}

ON_BOTH_MODELS(load);
ON_BOTH_MODELS(save);
ON_BOTH_MODELS(copy);
ON_BOTH_MODELS(exportToStep);
ON_BOTH_MODELS(importFromStep);
ON_BOTH_MODELS(rebuild);
ON_BOTH_MODELS(rebuildBySewing);
ON_BOTH_MODELS(wholeToStep);
ON_BOTH_MODELS(wholeFromStep);
BENCHMARK(checkPlate)->Apply(atThreeSizes);
BENCHMARK_CAPTURE(healPlate, plain, 0)->Apply(atThreeSizes);
BENCHMARK_CAPTURE(healPlate, deep, 1)->Apply(atThreeSizes);
BENCHMARK_CAPTURE(healPlate, firstGeneration, 2)->Apply(atThreeSizes);
BENCHMARK(sewPlate)->Apply(atThreeSizes);

}  // namespace
