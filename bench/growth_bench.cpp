// How the cost of each stage grows. Ten times the work must take at most 15 times as long.
#include <benchmark/benchmark.h>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>

#include "attributes/ps_attribtransfer.h"
#include "model/ps_cocoontag.h"
#include "session/ps_optiondoc.h"
#include "support/damaged.h"
#include "support/sheets.h"
#include "vorn/converter.h"
#include "vornmil/vornmil.h"

namespace {

using Model = int (*)(int size);
constexpr char parasolid[] = "VORNParasolid", step[] = "VORNStep";

int plate(int holes) { return samples::plateWithHoles(holes); }

// Each part is placed ten times. Parts and instances have names, and are on a layer.
int assembly(int instances) {
  int made = 0, part = 0, transform = 0, instance = 0;
  VORNMILCreateEmptyAssembly(made);
  for (int i = 0; i < instances; ++i) {
    if (i % 10 == 0) {
      part = samples::block();
      Ps_AttribTransfer::setAttLabel(part, "part " + std::to_string(i / 10));
      Ps_AttribTransfer::setAttLayer(part, 1);
    }
    VORNMILMorphDef morph;
    morph.matrix[0][3] = 0.05 * (i % 100);
    morph.matrix[1][3] = 0.05 * (i / 100);
    VORNMILCreateTransform(morph, transform);
    VORNMILInstanceCreate({part, transform, made}, instance);
    Ps_AttribTransfer::setAttLabel(instance, "instance " + std::to_string(i));
    Ps_AttribTransfer::setAttLayer(instance, 1);
  }
  return made;
}

int sizeOf(const benchmark::State& state) { return static_cast<int>(state.range(0)); }

void expect(benchmark::State& state, bool success) {
  if (!success) state.SkipWithError("the work failed");
}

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

struct ModelFiles {
  ModelFiles(Model model, int size) {
    const VORNConnector session(parasolid);
    VORNMILSave({model(size)}, text, {.format = VORNMILFileFormatEnm::Text});
  }
  samples::TemporaryFolder folder;
  const VORNFilePath text = folder / "model.x_t", neutral = folder / "model.step";
};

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
  const ModelFiles files(model, sizeOf(state));
  VORNConvertFile({{parasolid, files.text}, {step, files.neutral}});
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

// From file to file with healing. Open CASCADE's reading is included, which is quadratic in the instances of
// one assembly; the bound on growth is for the stages above.
void wholeToStep(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  for (auto _ : state)
    expect(state,
           VORNConvertFile({{parasolid, files.text}, {step, files.neutral}}).result.IsCompleteSuccess());
}

void wholeFromStep(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  VORNConvertFile({{parasolid, files.text}, {step, files.neutral}});
  for (auto _ : state)
    expect(state,
           VORNConvertFile({{step, files.neutral}, {parasolid, files.text}}).result.IsCompleteSuccess());
}

// Open CASCADE's own reading and writing of the STEP file that we write, through its document framework with
// names and colours on, set up as the STEP connector sets it up. Beside ours they show whose the growth is.
Handle(TDocStd_Document) readWithOpenCascade(const VORNFilePath& file) {
  STEPCAFControl_Reader reader;
  reader.SetNameMode(true);
  reader.SetColorMode(true);
  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone || !reader.Transfer(document)) return {};
  return document;
}

void openCascadeReadsStep(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  VORNConvertFile({{parasolid, files.text}, {step, files.neutral}});
  bool success = true;
  for (auto _ : state) success &= !readWithOpenCascade(files.neutral).IsNull();
  expect(state, success);
}

void openCascadeWritesStep(benchmark::State& state, Model model) {
  const ModelFiles files(model, sizeOf(state));
  VORNConvertFile({{parasolid, files.text}, {step, files.neutral}});
  const Handle(TDocStd_Document) document = readWithOpenCascade(files.neutral);
  const std::string written = (files.folder / "again.step").string();
  bool success = !document.IsNull();
  for (auto _ : state) {
    STEPCAFControl_Writer writer;
    writer.SetNameMode(true);
    writer.SetColorMode(true);
    success &= writer.Transfer(document) && writer.Write(written.c_str()) == IFSelect_RetDone;
  }
  expect(state, success);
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

void atThreeSizes(benchmark::internal::Benchmark* benchmark) {
  constexpr double oneRun = 1e-6;
  benchmark->RangeMultiplier(10)->Range(100, 10'000)->Unit(benchmark::kMillisecond);
  benchmark->MinWarmUpTime(oneRun)->MinTime(0.2);
}

#define ON_BOTH_MODELS(stage)                                  \
  BENCHMARK_CAPTURE(stage, plate, plate)->Apply(atThreeSizes); \
  BENCHMARK_CAPTURE(stage, assembly, assembly)->Apply(atThreeSizes)

ON_BOTH_MODELS(load);
ON_BOTH_MODELS(save);
ON_BOTH_MODELS(copy);
ON_BOTH_MODELS(exportToStep);
ON_BOTH_MODELS(importFromStep);
ON_BOTH_MODELS(rebuild);
ON_BOTH_MODELS(rebuildBySewing);
ON_BOTH_MODELS(wholeToStep);
ON_BOTH_MODELS(wholeFromStep);
ON_BOTH_MODELS(openCascadeReadsStep);
ON_BOTH_MODELS(openCascadeWritesStep);
BENCHMARK(checkPlate)->Apply(atThreeSizes);
BENCHMARK_CAPTURE(healPlate, plain, 0)->Apply(atThreeSizes);
BENCHMARK_CAPTURE(healPlate, deep, 1)->Apply(atThreeSizes);
BENCHMARK_CAPTURE(healPlate, firstGeneration, 2)->Apply(atThreeSizes);
BENCHMARK(sewPlate)->Apply(atThreeSizes);

}  // namespace
