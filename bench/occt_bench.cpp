// Open CASCADE's own reading and writing of the STEP files that the growth stages convert, through its
// document framework with names and colours, so that a stage that grows with them can be told from one that
// grows with our work. The plug-in, loaded first to make the file, has set the same shape processing as in a
// conversion.
#include <benchmark/benchmark.h>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include "bench_models.h"

namespace {

Handle(TDocStd_Document) readStep(const VORNFilePath& file) {
  STEPCAFControl_Reader reader;
  reader.SetNameMode(true);
  reader.SetColorMode(true);
  reader.SetLayerMode(false);
  reader.SetPropsMode(false);
  reader.SetGDTMode(false);
  reader.SetMatMode(false);
  reader.SetViewMode(false);
  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  XCAFDoc_ShapeTool::SetAutoNaming(false);
  if (reader.ReadFile(file.string().c_str()) != IFSelect_RetDone || !reader.Transfer(document)) return {};
  return document;
}

bool writeStep(const Handle(TDocStd_Document) & document, const VORNFilePath& file) {
  STEPCAFControl_Writer writer;
  writer.SetNameMode(true);
  writer.SetColorMode(true);
  writer.SetLayerMode(false);
  writer.SetPropsMode(false);
  writer.SetDimTolMode(false);
  writer.SetMaterialMode(false);
  return writer.Transfer(document) && writer.Write(file.string().c_str()) == IFSelect_RetDone;
}

void openCascadeReadsStep(benchmark::State& state, bench::Model model) {
  const bench::StepFiles files(model, bench::sizeOf(state));
  state.SetLabel("Open CASCADE's own");
  for (auto _ : state) bench::expect(state, !readStep(files.neutral).IsNull());
}

void openCascadeWritesStep(benchmark::State& state, bench::Model model) {
  const bench::StepFiles files(model, bench::sizeOf(state));
  state.SetLabel("Open CASCADE's own");
  const Handle(TDocStd_Document) document = readStep(files.neutral);
  const VORNFilePath written = files.folder / "written.step";
  for (auto _ : state) bench::expect(state, document && writeStep(document, written));
}

ON_BOTH_MODELS(openCascadeReadsStep);
ON_BOTH_MODELS(openCascadeWritesStep);

}  // namespace
