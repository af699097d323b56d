#include <APIHeaderSection_MakeHeader.hxx>
#include <BRep_Builder.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPConstruct.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <TDF_TagSource.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TNaming_Builder.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS_Compound.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferWriter.hxx>
#include <XSControl_WorkSession.hxx>
#include <sstream>

#include "degenerate_torus.h"
#include "disk.h"
#include "face_counts.h"
#include "model.h"
#include "occt_session.h"
#include "reproducible.h"
#include "vorn/events.h"

namespace step {
namespace {

TopoDS_Shape shapeOf(const std::vector<Body>& bodies) {
  if (bodies.size() == 1) return bodies.front().shape;
  TopoDS_Compound compound;
  BRep_Builder().MakeCompound(compound);
  for (const Body& body : bodies) BRep_Builder().Add(compound, body.shape);
  return compound;
}

// A line break would end up in the file as it is.
TCollection_ExtendedString toText(const VORNString& name) {
  std::u16string units = name.convertToUTF16();
  std::ranges::replace_if(
      units, [](char16_t c) { return c < u' '; }, u' ');
  return units.c_str();
}

// Makes the tree of products that Open CASCADE writes. Labels are made directly, since its own ways search
// all that is there already.
class TreeWriter {
 public:
  explicit TreeWriter(const TDF_Label& main)
      : shapes_(XCAFDoc_DocumentTool::ShapeTool(main)), colours_(XCAFDoc_DocumentTool::ColorTool(main)) {}

  void write(const Model& model) {
    for (const Component& root : model.assemblies) labelOf(*root.definition);
    if (const Definition& free = *model.freeBodies; !free.bodies.empty()) labelOf(free);
    shapes_->UpdateAssemblies();
  }

  const std::vector<const Body*>& bodies() const { return bodies_; }

 private:
  TDF_Label labelOf(const Definition& definition) {
    if (const auto known = labels_.find(&definition); known != labels_.end()) return known->second;
    const TDF_Label label = shapes_->NewShape();
    Look look = definition.look;
    if (look.name.empty() && definition.bodies.size() == 1) look.name = definition.bodies.front().look.name;
    if (look.name.empty())
      look.name = (definition.components.empty() ? "Part " : "Assembly ") + std::to_string(label.Tag());
    setLook(label, look);
    if (definition.components.empty()) fillPart(label, definition);
    for (const Component& component : definition.components) {
      const TDF_Label placed =
          shapes_->AddComponent(label, labelOf(*component.definition), component.placement);
      setLook(placed, component.look);
      if (component.hidden) hide(placed, component);
    }
    return labels_[&definition] = label;
  }

  // Open CASCADE writes a component's invisibility only as part of a style, which needs a colour. One that
  // has none of its own gets a colour for its edges alone, which leaves its faces as they were.
  void hide(const TDF_Label& label, const Component& component) {
    static constexpr VORNRGBColor unpaintedEdges{0.8, 0.8, 0.8};
    if (!component.look.colour.hasColour())
      colours_->SetColor(label, toOpenCascade(unpaintedEdges), XCAFDoc_ColorCurv);
    colours_->SetVisibility(label, false);
  }

  void fillPart(const TDF_Label& label, const Definition& part) {
    shapes_->SetShape(label, shapeOf(part.bodies));
    const auto colourMember = [&](const TopoDS_Shape& shape, const VORNRGBColor& colour) {
      const TDF_Label member = TDF_TagSource::NewChild(label);
      TNaming_Builder(member).Generated(shape);
      setColour(member, colour);
    };
    for (const Body& body : part.bodies) {
      bodies_.push_back(&body);
      if (part.bodies.size() == 1)
        setColour(label, body.look.colour);
      else if (body.look.colour.hasColour())
        colourMember(body.shape, body.look.colour);
      for (TopExp_Explorer face(body.shape, TopAbs_FACE); face.More(); face.Next())
        if (const VORNRGBColor* colour = part.faceColours.Seek(face.Current()))
          colourMember(face.Current(), *colour);
    }
  }

  void setLook(const TDF_Label& label, const Look& look) {
    if (!look.name.empty()) TDataStd_Name::Set(label, toText(look.name));
    setColour(label, look.colour);
  }

  void setColour(const TDF_Label& label, const VORNRGBColor& colour) {
    if (colour.hasColour()) colours_->SetColor(label, toOpenCascade(colour), XCAFDoc_ColorSurf);
  }

  Handle(XCAFDoc_ShapeTool) shapes_;
  Handle(XCAFDoc_ColorTool) colours_;
  std::unordered_map<const Definition*, TDF_Label> labels_;
  std::vector<const Body*> bodies_;
};

// Names the bodies in the file, and reports what it lacks of them.
void reviewBodies(const std::vector<const Body*>& bodies, const Handle(Transfer_FinderProcess) & written) {
  for (const Body* body : bodies) {
    const Handle(StepRepr_RepresentationItem) item = STEPConstruct::FindEntity(written, body->shape);
    const std::string title = "body \"" + body->look.name.utf8() + "\"";
    const int faces = countFaces(body->shape);
    if (!item && faces > 0) VORNLossEvent::Fire(VORNLossKind::Body, "Open CASCADE could not write " + title);
    if (!item) continue;
    for (int lost = faces - facesInFile(item).value_or(faces); lost > 0; --lost)
      VORNLossEvent::Fire(VORNLossKind::Face, "Open CASCADE could not write a face of " + title);
    item->SetName(new TCollection_HAsciiString(TCollection_AsciiString(toText(body->look.name))));
  }
}

std::string textOf(const Handle(StepData_StepModel) & file) {
  APIHeaderSection_MakeHeader header(file);
  header.SetOriginatingSystem(new TCollection_HAsciiString("Vorn"));
  StepData_StepWriter writer(file);
  writer.SendModel(Handle(StepData_Protocol)::DownCast(file->Protocol()));
  std::ostringstream text;
  if (!writer.Print(text)) throw std::runtime_error("Open CASCADE cannot write the model");
  return std::move(text).str();
}

}  // namespace

void writeModel(const Model& model, const std::filesystem::path& path) {
  const Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  XCAFDoc_ShapeTool::SetAutoNaming(false);
  TreeWriter tree(document->Main());
  tree.write(model);

  STEPCAFControl_Writer writer;
  writer.SetLayerMode(false);
  writer.SetPropsMode(false);
  writer.SetDimTolMode(false);
  writer.SetMaterialMode(false);
  const bool isEmpty = model.assemblies.empty() && model.freeBodies->bodies.empty();
  const Handle(StepData_StepModel) file = writer.ChangeWriter().Model();
  if (!isEmpty) {
    OpenCascadeStage stage("Writing");
    if (!writer.Transfer(document, STEPControl_AsIs, nullptr, stage.range(0, 1)))
      throw std::runtime_error("Open CASCADE cannot write the model");
    const Handle(Transfer_FinderProcess) written = writer.Writer().WS()->TransferWriter()->FinderProcess();
    reviewBodies(tree.bodies(), written);
    restoreDegenerateTori(tree.bodies(), written, *file);
  }
  makeReproducible(*file);
  disk::replaceFile(path, textOf(file));
}

}  // namespace step
