#include "body_builder.h"
#include "document.h"
#include "occt_session.h"
#include "vorn/events.h"

namespace step {
namespace {

constexpr const char* splitClosedFaces = VORNOptionName::XNorva_PreprocessBodyPreProcess_XWolm;

const char* summaryItem(const TopoDS_Shape& shape) {
  switch (shape.ShapeType()) {
    case TopAbs_SOLID: return "Solids";
    case TopAbs_SHELL: return "Sheets";
    case TopAbs_EDGE: return "Curves";
    default: return "Points";
  }
}

class BRepImporter : public VORNDefaultBRepImporter {
 public:
  explicit BRepImporter(Document* document)
      : VORNDefaultBRepImporter(document), part_(*document->model.freeBodies) {}

  // Readers of STEP disagree about faces that wrap round their surfaces, so the source is asked to split
  // them. Without bodies of its own it would only prepare the parts of its assemblies a second time.
  VORNResult SetExporterOptions(VORNExportRepresentation* exporter) override {
    source_ = dynamic_cast<VORNBRepExporter*>(exporter);
    return source_ ? source_->SetOption(splitClosedFaces, !source_->bodies().empty()) : VORNResult::Failure;
  }
  // The source has prepared its bodies by now, and its options outlive this conversion.
  VORNResult DoPreProcess() override {
    return source_ ? source_->SetOption(splitClosedFaces, false) : VORNResult();
  }

  VORNResult DoImport(VORNExportRepresentation* exporter) override {
    auto* source = dynamic_cast<VORNBRepExporter*>(exporter);
    if (!source || !source->geometry()) return VORNResult::Failure;
    const VORNIdentifiers bodies = source->bodies();
    if (bodies.empty()) return VORNResult::NothingToDo;
    const VORNStage stage("Body", countOf(bodies), 1, true);
    for (int i = 0; i < countOf(bodies); ++i) {
      Gk_ErrMgr::checkAbort();
      importBody(*source, bodies[i], i + 1);
      VORNStartTranslateEntityEvent::Fire("Body", "BRep", i + 1);
    }
    return {};
  }

 private:
  void importBody(VORNBRepExporter& source, const VORNIdentifier& body, int number) {
    const Look look = lookOf(source, body);
    const std::string title =
        "body " + (look.name.empty() ? std::to_string(number) : '"' + look.name.utf8() + '"');
    const double scale = millimetresPerUnit(source) * GetUserOption(partScaleOption).asDouble().value_or(1);
    source.PreProcessBody(body);
    const auto failure = failureOf([&] {
      for (const TopoDS_Shape& shape : BodyBuilder(source, scale, part_, title).build(body)) {
        part_.bodies.push_back({shape, look});
        GetSummary().AddItem(summaryItem(shape), 1);
      }
    });
    source.PostProcessBody(body);
    if (failure) VORNLossEvent::Fire(VORNLossKind::Body, "The " + title + " is left out: " + *failure);
  }

  Definition& part_;
  VORNBRepExporter* source_ = nullptr;
};

}  // namespace

VORNImporterHandle makeBRepImporter(Document* document) { return std::make_shared<BRepImporter>(document); }

}  // namespace step
