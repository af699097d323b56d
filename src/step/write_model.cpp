/*
 * Writes a model as a STEP file in three steps. TreeWriter lays out the products, their placements
 * and their styles as labels of a document; Open CASCADE's writer translates that document into
 * STEP entities; and the functions after it find the entities made for each body, through the
 * writer's record of the transfer, to name them, report losses and hide them. Those functions work
 * on entities, so they must run after the transfer and before the text is made. The text is
 * complete in memory before the file at the path is replaced.
 */
#include <APIHeaderSection_MakeHeader.hxx>
#include <BRep_Builder.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <STEPConstruct.hxx>
#include <StepData_Protocol.hxx>
#include <StepData_StepModel.hxx>
#include <StepData_StepWriter.hxx>
#include <StepRepr_RepresentationItem.hxx>
#include <StepVisual_HArray1OfInvisibleItem.hxx>
#include <StepVisual_Invisibility.hxx>
#include <StepVisual_StyledItem.hxx>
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
#include <unordered_set>

#include "degenerate_torus.h"
#include "disk.h"
#include "face_counts.h"
#include "model.h"
#include "occt_session.h"
#include "reproducible.h"
#include "vorn/events.h"

namespace step {
namespace {

// A single body is handed on as it is, with no compound around it; no bodies give an empty
// compound.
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
  // This catches a zero unit as well, at which the null-terminated string would otherwise end.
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
    for (const Component& root : model.assemblies)
      if (const TDF_Label label = labelOf(*root.definition); root.look.hidden) hideRoot(label);
    if (const Definition& free = *model.freeBodies; !free.bodies.empty()) labelOf(free);
    // An assembly's shape is a compound of its components; it is brought up to date once, when all
    // of them are in place.
    shapes_->UpdateAssemblies();
  }

  // These point into the model given to write, which has to outlive them. A definition used
  // several times adds its bodies once.
  const std::vector<const Body*>& bodies() const { return bodies_; }

 private:
  TDF_Label labelOf(const Definition& definition) {
    // A definition placed ten times gets one label, to which ten components refer. It is entered
    // only when its components are done, so it must not contain itself.
    if (const auto known = labels_.find(&definition); known != labels_.end()) return known->second;
    const TDF_Label label = shapes_->NewShape();
    Look look = definition.look;
    // An unnamed part takes the name of its only body, else one such as "Part 3" from the tag of
    // its label.
    if (look.name.empty() && definition.bodies.size() == 1) look.name = definition.bodies.front().look.name;
    if (look.name.empty())
      look.name = (definition.components.empty() ? "Part " : "Assembly ") + std::to_string(label.Tag());
    setLook(label, look);
    if (definition.components.empty()) fillPart(label, definition);
    for (const Component& component : definition.components) {
      const TDF_Label placed =
          shapes_->AddComponent(label, labelOf(*component.definition), component.placement);
      // This styles the one occurrence; the definition keeps its own look.
      setLook(placed, component.look);
    }
    return labels_[&definition] = label;
  }

  void fillPart(const TDF_Label& label, const Definition& part) {
    shapes_->SetShape(label, shapeOf(part.bodies));
    const auto styleMember = [&](const TopoDS_Shape& shape, const Look& look) {
      const TDF_Label member = TDF_TagSource::NewChild(label);
      TNaming_Builder(member).Generated(shape);
      setStyle(member, look);
    };
    for (const Body& body : part.bodies) {
      bodies_.push_back(&body);
      // The part's label holds an only body itself, so the body's style goes there, and its
      // colour, if any, replaces the part's. One of several bodies needs a label of its own
      // beneath the part.
      if (part.bodies.size() == 1)
        setStyle(label, body.look);
      else if (body.look.colour.hasColour() || body.look.hidden)
        styleMember(body.shape, body.look);
      // The lookup ignores a face's orientation but not its location, so the keys must be faces as
      // they lie in the body.
      for (TopExp_Explorer face(body.shape, TopAbs_FACE); face.More(); face.Next())
        if (const VORNRGBColor* colour = part.faceColours.Seek(face.Current()))
          styleMember(face.Current(), {.colour = *colour});
    }
  }

  void setLook(const TDF_Label& label, const Look& look) {
    if (!look.name.empty()) TDataStd_Name::Set(label, toText(look.name));
    setStyle(label, look);
  }

  void setStyle(const TDF_Label& label, const Look& look) {
    // The colour comes first, since hide looks whether there is one.
    setColour(label, look.colour);
    if (look.hidden) hide(label);
  }

  // Open CASCADE writes an invisibility only as part of a style, which needs a colour. What has none of its
  // own gets a colour for its edges alone, which leaves its faces as they were.
  void hide(const TDF_Label& label) {
    static constexpr VORNRGBColor unpaintedEdges{0.8, 0.8, 0.8};
    if (!colours_->IsSet(label, XCAFDoc_ColorSurf))
      colours_->SetColor(label, toOpenCascade(unpaintedEdges), XCAFDoc_ColorCurv);
    colours_->SetVisibility(label, false);
  }

  // Open CASCADE writes nothing of a top assembly's style, so its components are hidden instead.
  void hideRoot(const TDF_Label& label) {
    TDF_LabelSequence components;
    // A root that is a part has no components, and is hidden itself.
    if (!XCAFDoc_ShapeTool::GetComponents(label, components)) return hide(label);
    for (const TDF_Label& component : components) hide(component);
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
    // A missing body without faces, such as a wire or a point, is not reported.
    if (!item && faces > 0) VORNLossEvent::Fire(VORNLossKind::Body, "Open CASCADE could not write " + title);
    if (!item) continue;
    // Where the faces of the item cannot be counted, it is taken as complete. With 6 faces in the
    // body and 4 in the file, two losses are reported.
    for (int lost = faces - facesInFile(item).value_or(faces); lost > 0; --lost)
      VORNLossEvent::Fire(VORNLossKind::Face, "Open CASCADE could not write a face of " + title);
    item->SetName(new TCollection_HAsciiString(TCollection_AsciiString(toText(body->look.name))));
  }
}

using Entities = std::unordered_set<const Standard_Transient*>;
using Styles = std::vector<Handle(StepVisual_StyledItem)>;

// The styles of these items that no invisibility of the file names yet.
Styles visibleStylesOf(const Entities& items, const StepData_StepModel& file) {
  Styles styles;
  Entities invisible;
  for (int i = 1; i <= file.NbEntities(); ++i) {
    if (const auto style = Handle(StepVisual_StyledItem)::DownCast(file.Value(i));
        style && items.contains(style->Item().get()))
      styles.push_back(style);
    if (const auto invisibility = Handle(StepVisual_Invisibility)::DownCast(file.Value(i)))
      for (int j = 1; j <= invisibility->NbInvisibleItems(); ++j)
        invisible.insert(invisibility->InvisibleItemsValue(j).Value().get());
  }
  // Done after the loop, since an invisibility may come later in the file than the style it names.
  std::erase_if(styles, [&](const auto& style) { return invisible.contains(style.get()); });
  return styles;
}

// There must be at least one style, as the array runs from 1 to their number.
Handle(StepVisual_Invisibility) invisibilityOf(const Styles& styles) {
  const Handle(StepVisual_HArray1OfInvisibleItem) items =
      new StepVisual_HArray1OfInvisibleItem(1, countOf(styles));
  for (int i = 0; i < countOf(styles); ++i) items->ChangeValue(i + 1).SetValue(styles[i]);
  const Handle(StepVisual_Invisibility) invisibility = new StepVisual_Invisibility;
  invisibility->Init(items);
  return invisibility;
}

// Open CASCADE writes the invisibility of a part or a component, but not that of one body among several of
// a part, whose style it does write.
void hideBodies(const std::vector<const Body*>& bodies, const Handle(Transfer_FinderProcess) & written,
                StepData_StepModel& file) {
  Entities hidden;
  for (const Body* body : bodies)
    if (body->look.hidden)
      if (const Handle(StepRepr_RepresentationItem) item = STEPConstruct::FindEntity(written, body->shape))
        hidden.insert(item.get());
  if (hidden.empty()) return;
  // For a part's only body the writer may have made an invisibility already; its style is then
  // left out here.
  if (const Styles styles = visibleStylesOf(hidden, file); !styles.empty())
    file.AddWithRefs(invisibilityOf(styles));
}

std::string textOf(const Handle(StepData_StepModel) & file) {
  APIHeaderSection_MakeHeader header(file);
  header.SetOriginatingSystem(new TCollection_HAsciiString("Vorn"));
  StepData_StepWriter writer(file);
  // This only gathers the text in the writer; Print puts it out.
  writer.SendModel(Handle(StepData_Protocol)::DownCast(file->Protocol()));
  std::ostringstream text;
  if (!writer.Print(text)) throw std::runtime_error("Open CASCADE cannot write the model");
  return std::move(text).str();
}

}  // namespace

void writeModel(const Model& model, const std::filesystem::path& path) {
  const Handle(TDocStd_Document) document = new TDocStd_Document("XCAF");
  // Otherwise new labels get names of Open CASCADE's own making, even where the model has none to
  // replace them.
  XCAFDoc_ShapeTool::SetAutoNaming(false);
  TreeWriter tree(document->Main());
  tree.write(model);

  STEPCAFControl_Writer writer;
  writer.SetLayerMode(false);
  writer.SetPropsMode(false);
  writer.SetDimTolMode(false);
  writer.SetMaterialMode(false);
  // Without products there is nothing to transfer, and the steps that look up what was transferred
  // are skipped too.
  const bool isEmpty = model.assemblies.empty() && model.freeBodies->bodies.empty();
  const Handle(StepData_StepModel) file = writer.ChangeWriter().Model();
  if (!isEmpty) {
    OpenCascadeStage stage("Writing");
    if (!writer.Transfer(document, STEPControl_AsIs, nullptr, stage.range(0, 1)))
      throw std::runtime_error("Open CASCADE cannot write the model");
    const Handle(Transfer_FinderProcess) written = writer.Writer().WS()->TransferWriter()->FinderProcess();
    reviewBodies(tree.bodies(), written);
    hideBodies(tree.bodies(), written, *file);
    restoreDegenerateTori(tree.bodies(), written, *file);
  }
  // Last of the changes, so that it also covers the entities added above.
  makeReproducible(*file);
  disk::replaceFile(path, textOf(file));
}

}  // namespace step
