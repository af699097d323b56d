#include <BRepBuilderAPI_Copy.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <Standard_NoSuchObject.hxx>
#include <StepData_StepModel.hxx>
#include <StepShape_ManifoldSolidBrep.hxx>
#include <TDF_LabelMapHasher.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopTools_MapOfShape.hxx>
#include <TopoDS_Iterator.hxx>
#include <TransferBRep.hxx>
#include <Transfer_TransientProcess.hxx>
#include <XCAFDoc_ColorTool.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <XSControl_TransferReader.hxx>
#include <XSControl_WorkSession.hxx>
#include <sstream>

#include "disk.h"
#include "face_counts.h"
#include "model.h"
#include "occt_session.h"
#include "vorn/events.h"

namespace step {
namespace {

using Colours = decltype(Definition::faceColours);
using Names = std::unordered_map<const TopoDS_TShape*, VORNString>;

// What the file says of the shapes within a part.
struct Members {
  Colours colours;
  TopTools_MapOfShape hidden;
};

// Reports what the shapes lack of the file's bodies, and answers the names of those.
Names reviewBodies(const STEPControl_Reader& reader) {
  const Handle(StepData_StepModel) file = reader.StepModel();
  const Handle(Transfer_TransientProcess) transfer = reader.WS()->TransferReader()->TransientProcess();
  Names names;
  for (int i = 1; i <= file->NbEntities(); ++i) {
    const Handle(Standard_Transient) entity = file->Value(i);
    const std::optional<int> faces = facesInFile(entity);
    if (!faces) continue;
    const std::string title = "STEP body #" + std::to_string(file->IdentLabel(entity));
    const TopoDS_Shape shape = TransferBRep::ShapeResult(transfer, entity);
    if (shape.IsNull()) {
      // Annotations use surface models too, and are not read.
      if (transfer->IsBound(entity) || entity->IsKind(STANDARD_TYPE(StepShape_ManifoldSolidBrep)))
        VORNLossEvent::Fire(VORNLossKind::Body, title + " could not be read");
      continue;
    }
    for (int lost = *faces - countFaces(shape); lost > 0; --lost)
      VORNLossEvent::Fire(VORNLossKind::Face, "A face of " + title + " could not be read");
    const Handle(TCollection_HAsciiString) name =
        Handle(StepRepr_RepresentationItem)::DownCast(entity)->Name();
    if (name && name->String() != "NONE") names[shape.TShape().get()] = name->ToCString();
  }
  return names;
}

// Reads the tree of products that Open CASCADE made of the file.
class TreeReader {
 public:
  TreeReader(const TDF_Label& main, Names bodyNames)
      : shapes_(XCAFDoc_DocumentTool::ShapeTool(main)),
        colours_(XCAFDoc_DocumentTool::ColorTool(main)),
        bodyNames_(std::move(bodyNames)) {}

  Model read() {
    Model model;
    TDF_LabelSequence roots;
    shapes_->GetFreeShapes(roots);
    for (const TDF_Label& root : roots) {
      if (XCAFDoc_ShapeTool::IsReference(root))
        model.assemblies.push_back(
            {std::make_shared<Definition>(Definition{lookAt(root), {}, {componentAt(root)}})});
      else if (XCAFDoc_ShapeTool::IsAssembly(root))
        model.assemblies.push_back({definitionAt(root)});
      else
        addBodies(root, *model.freeBodies);
    }
    return model;
  }

 private:
  VORNRGBColor colourAt(const TDF_Label& label) const {
    Quantity_ColorRGBA colour;
    const bool found = colours_->GetColor(label, XCAFDoc_ColorSurf, colour) ||
                       colours_->GetColor(label, XCAFDoc_ColorGen, colour);
    return found ? toNeutral(colour) : VORNRGBColor();
  }

  Look lookAt(const TDF_Label& label) const {
    Look look{.colour = colourAt(label), .hidden = !colours_->IsVisible(label)};
    if (Handle(TDataStd_Name) name; label.FindAttribute(TDataStd_Name::GetID(), name))
      look.name = name->Get().ToExtString();
    return look;
  }

  Component componentAt(const TDF_Label& label) {
    TDF_Label placed;
    XCAFDoc_ShapeTool::GetReferredShape(label, placed);
    return {definitionAt(placed), XCAFDoc_ShapeTool::GetLocation(label).Transformation(), lookAt(label)};
  }

  DefinitionPtr definitionAt(const TDF_Label& label) {
    if (const DefinitionPtr* known = definitions_.Seek(label)) return *known;
    const auto definition = std::make_shared<Definition>(Definition{lookAt(label)});
    if (TDF_LabelSequence components; XCAFDoc_ShapeTool::GetComponents(label, components))
      for (const TDF_Label& component : components) definition->components.push_back(componentAt(component));
    else
      addBodies(label, *definition);
    definitions_.Bind(label, definition);
    return definition;
  }

  // The shapes are kept as copies. The reader's own records lie among the shapes that it made, and
  // freeing them under live shapes would riddle the heap with small holes, across which all later work
  // would be scattered. Freed together with the originals, they come back in large pieces.
  void addBodies(const TDF_Label& part, Definition& definition) const {
    Members members;
    TDF_LabelSequence labels;
    XCAFDoc_ShapeTool::GetSubShapes(part, labels);
    for (const TDF_Label& member : labels) {
      if (const VORNRGBColor colour = colourAt(member); colour.hasColour())
        members.colours.Bind(XCAFDoc_ShapeTool::GetShape(member), colour);
      if (!colours_->IsVisible(member)) members.hidden.Add(XCAFDoc_ShapeTool::GetShape(member));
    }
    const TopoDS_Shape shape = XCAFDoc_ShapeTool::GetShape(part);
    if (shape.IsNull()) return;
    const BRepBuilderAPI_Copy copy(shape);
    addBodies(shape, lookAt(part), members, copy, definition);
    for (Colours::Iterator coloured(members.colours); coloured.More(); coloured.Next()) {
      if (coloured.Key().ShapeType() != TopAbs_FACE) continue;
      try {
        definition.faceColours.Bind(copy.ModifiedShape(coloured.Key()), coloured.Value());
      } catch (const Standard_NoSuchObject&) {
        // a face that no body of the part holds
      }
    }
  }

  // A body without a name or a colour takes that of what holds it, and is hidden with it.
  void addBodies(const TopoDS_Shape& shape, Look look, const Members& members,
                 const BRepBuilderAPI_Copy& copy, Definition& definition) const {
    members.colours.Find(shape, look.colour);
    look.hidden |= members.hidden.Contains(shape);
    if (const auto named = bodyNames_.find(shape.TShape().get());
        named != bodyNames_.end() && !named->second.empty())
      look.name = named->second;
    const bool isGroup = shape.ShapeType() == TopAbs_COMPOUND || shape.ShapeType() == TopAbs_COMPSOLID;
    for (TopoDS_Iterator member(shape); member.More(); member.Next()) {
      if (isGroup)
        addBodies(member.Value(), look, members, copy, definition);
      else if (member.Value().ShapeType() == TopAbs_SHELL) {
        members.colours.Find(member.Value(), look.colour);
        look.hidden |= members.hidden.Contains(member.Value());
      }
    }
    if (!isGroup) definition.bodies.push_back({copy.ModifiedShape(shape), look});
  }

  Handle(XCAFDoc_ShapeTool) shapes_;
  Handle(XCAFDoc_ColorTool) colours_;
  Names bodyNames_;
  NCollection_DataMap<TDF_Label, DefinitionPtr, TDF_LabelMapHasher> definitions_;
};

// Serves the text in pieces, and tells the stage how much of it the parser has taken.
class TextInPieces : public std::streambuf {
 public:
  TextInPieces(std::string text, OpenCascadeStage& stage, double share)
      : text_(std::move(text)), stage_(stage), share_(share) {
    underflow();
  }

 private:
  int_type underflow() override {
    constexpr std::size_t piece = 1 << 16;
    const std::size_t taken = gptr() ? gptr() - text_.data() : 0;
    stage_.show(text_.empty() ? share_ : share_ * taken / text_.size());
    if (taken >= text_.size()) return traits_type::eof();
    char* at = text_.data() + taken;
    setg(at, at, at + std::min(piece, text_.size() - taken));
    return traits_type::to_int_type(*at);
  }

  std::string text_;
  OpenCascadeStage& stage_;
  double share_;
};

Model readText(std::string bytes) {
  // Parsing and translating take much the same time.
  constexpr double parsing = 0.5;
  OpenCascadeStage stage("Reading");
  TextInPieces pieces(std::move(bytes), stage, parsing);
  std::istream text(&pieces);
  STEPCAFControl_Reader reader;
  reader.SetLayerMode(false);
  reader.SetPropsMode(false);
  reader.SetGDTMode(false);
  reader.SetMatMode(false);
  reader.SetViewMode(false);
  if (reader.ChangeReader().ReadStream("", text) != IFSelect_RetDone)
    throw std::runtime_error("this is not a STEP file, or it is damaged");

  Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  XCAFDoc_ShapeTool::SetAutoNaming(false);
  if (!reader.Transfer(document, stage.range(parsing, 1)))
    throw std::runtime_error("the file holds no shape that can be read");
  return TreeReader(document->Main(), reviewBodies(reader.Reader())).read();
}

}  // namespace

Model readModel(const std::filesystem::path& path) {
  std::string text = disk::readBytes(path);
  // Outside the work, since a crash leaves that without running its destructors.
  const CrashGuard guard;
  Model model;
  if (const auto failure = failureOf([&] { model = readText(std::move(text)); }))
    throw std::runtime_error(*failure);
  return model;
}

}  // namespace step
