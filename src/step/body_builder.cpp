#include "body_builder.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <map>

#include "document.h"
#include "occt_session.h"
#include "vorn/events.h"

namespace step {
namespace {

using Id = VORNIdentifier;
using Source = VORNBRepExporter;

// In millimetres: the least tolerance of a vertex or an edge, which is that of an exact one.
constexpr double tolerance = 1e-5;
const BRep_Builder builder;

template <class Shape>
Shape oriented(Shape shape, bool forward) {
  if (!forward) shape.Reverse();
  return shape;
}

TopoDS_Vertex makeVertex(const gp_Pnt& point, double within = tolerance) {
  TopoDS_Vertex vertex;
  builder.MakeVertex(vertex, point, within);
  return vertex;
}

// Each edge gets its curve in the face's parameters, so that a reader takes the face's boundary as it is
// given rather than projecting one of its own. A seam, met twice in the face, gets both of its curves.
void addCurvesInSurface(const TopoDS_Face& face) {
  ShapeFix_Edge fix;
  const Handle(ShapeAnalysis_Surface) surface = new ShapeAnalysis_Surface(BRep_Tool::Surface(face));
  std::unordered_map<const TopoDS_TShape*, int> times;
  for (TopExp_Explorer edge(face, TopAbs_EDGE); edge.More(); edge.Next())
    ++times[edge.Current().TShape().get()];
  for (TopExp_Explorer found(face, TopAbs_EDGE); found.More(); found.Next()) {
    const TopoDS_Edge& edge = TopoDS::Edge(found.Current());
    if (BRep_Tool::Degenerated(edge) || ShapeAnalysis_Edge().HasPCurve(edge, face)) continue;
    const double within = BRep_Tool::Tolerance(edge);
    if (fix.FixAddPCurve(edge, face, times[edge.TShape().get()] > 1, surface, within))
      builder.SameParameter(edge, false);
  }
}

// Modellers put the origins of lines, planes and extruded surfaces hundreds of metres away, which costs a
// reader the digits that its tolerances rest on. Beyond this, in millimetres, an origin is moved to the
// geometry.
constexpr double far = 1e4;

// Along the line to where the edge starts, which shifts the parameters.
Arc broughtNear(const Arc& arc) {
  const auto line = Handle(Geom_Line)::DownCast(arc.curve);
  if (!line || std::abs(arc.first) <= far) return arc;
  return {new Geom_Line(line->Value(arc.first), line->Position().Direction()), 0, arc.last - arc.first,
          arc.forward};
}

// Within the surface, to a corner of the face: in a plane, along a cylinder's or a cone's axis.
void bringOriginNear(const Handle(Geom_Surface) & surface, const TopoDS_Face& face) {
  const auto elementary = Handle(Geom_ElementarySurface)::DownCast(surface);
  const TopExp_Explorer corner(face, TopAbs_VERTEX);
  if (!elementary || !corner.More()) return;
  const gp_Vec away(elementary->Location(), BRep_Tool::Pnt(TopoDS::Vertex(corner.Current())));
  const gp_Vec axis(elementary->Axis().Direction());
  const double along = axis.Dot(away);
  if (away.Magnitude() <= far) return;
  if (const auto plane = Handle(Geom_Plane)::DownCast(surface)) {
    plane->Translate(away - axis * along);
  } else if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface)) {
    cylinder->Translate(axis * along);
  } else if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface)) {
    const double radius = cone->RefRadius() + along * std::tan(cone->SemiAngle());
    if (radius < 0) return;
    cone->SetLocation(cone->Location().Translated(axis * along));
    cone->SetRadius(radius);
  }
}

// For each edge that it has not met yet, Open CASCADE's writer measures the whole boundary of the face in
// hand. So faces with many edges go last, when their smaller neighbours have brought those edges.
TopoDS_Shell shellOf(const std::vector<TopoDS_Face>& faces) {
  constexpr int fewEdges = 16;
  std::multimap<int, TopoDS_Face> bySize;
  for (const TopoDS_Face& face : faces) {
    int edges = 0;
    for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) edges += wire.Value().NbChildren();
    bySize.emplace(std::max(edges, fewEdges), face);
  }
  TopoDS_Shell shell;
  builder.MakeShell(shell);
  for (const auto& [size, face] : bySize) builder.Add(shell, face);
  shell.Closed(BRep_Tool::IsClosed(shell));
  return shell;
}

}  // namespace

BodyBuilder::BodyBuilder(Source& source, double scale, Definition& part, std::string title)
    : source_(source),
      geometry_(*source.geometry(), scale),
      mirrored_(scale < 0),
      scale_(std::abs(scale)),
      part_(part),
      title_(std::move(title)) {}

std::vector<TopoDS_Shape> BodyBuilder::build(const Id& body) {
  std::vector<TopoDS_Shape> shapes;
  for (const Id& lump : source_.lumpsOfBody(body))
    for (const Id& volume : source_.volumesOfLump(lump)) addVolume(volume, shapes);
  for (const Id& shell : source_.shellsOfBody(body)) shapes.push_back(makeShell(source_.facesOfShell(shell)));
  shapes.push_back(makeShell(source_.facesOfBody(body)));
  for (const Id& wire : source_.wiresOfBody(body))
    for (const Id& edge : source_.edgesOfWire(wire)) shapes.push_back(edgeFor(edge));
  for (const Id& acorn : source_.acornsOfBody(body))
    for (const Id& vertex : source_.verticesOfAcorn(acorn)) shapes.push_back(vertexFor(vertex));
  std::erase_if(shapes, [](const TopoDS_Shape& shape) { return shape.IsNull(); });
  return shapes;
}

// What is not closed is written as the sheets that it is, never as a solid.
void BodyBuilder::addVolume(const Id& volume, std::vector<TopoDS_Shape>& shapes) {
  const int lostBefore = lostFaces_;
  std::vector<TopoDS_Shape> shells;
  for (const Id& shell : source_.shellsOfVolume(volume))
    if (const TopoDS_Shape made = makeShell(source_.facesOfShell(shell)); !made.IsNull())
      shells.push_back(made);
  if (shells.empty() || lostFaces_ > lostBefore ||
      !std::ranges::all_of(shells, [](const auto& s) { return s.Closed(); }))
    return appendAll(shapes, shells);
  TopoDS_Solid solid;
  builder.MakeSolid(solid);
  for (const TopoDS_Shape& shell : shells) builder.Add(solid, shells.size() > 1 ? completed(shell) : shell);
  shapes.push_back(solid);
}

// To tell a solid's outer shell from its voids, Open CASCADE's writer needs faces with their seams and their
// curves in the surfaces' parameters.
TopoDS_Shape BodyBuilder::completed(const TopoDS_Shape& shell) {
  constexpr double widestGap = 1;
  ShapeFix_Shape fix(shell);
  fix.SetPrecision(tolerance);
  fix.SetMaxTolerance(widestGap);
  fix.FixShellTool()->FixOrientationMode() = 0;
  fix.Perform();
  for (TopExp_Explorer face(shell, TopAbs_FACE); face.More(); face.Next())
    if (VORNRGBColor colour; part_.faceColours.Find(face.Current(), colour))
      for (TopExp_Explorer made(fix.Context()->Apply(face.Current()), TopAbs_FACE); made.More(); made.Next())
        part_.faceColours.Bind(made.Current(), colour);
  return fix.Shape();
}

// Null without a face.
TopoDS_Shape BodyBuilder::makeShell(const VORNIdentifiers& faces) {
  std::vector<TopoDS_Face> made;
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const auto failure = failureOf([&] { made.push_back(makeFace(faces[i])); });
    if (!failure) continue;
    ++lostFaces_;
    VORNLossEvent::Fire(VORNLossKind::Face,
                        "Face " + std::to_string(i + 1) + " of " + title_ + " is left out: " + *failure);
  }
  if (made.empty()) return {};
  const TopoDS_Shell shell = shellOf(made);
  // Widens each edge to what its curves in space and in its faces' surfaces differ by, and its vertices to
  // their edges.
  BRepLib::SameParameter(shell, tolerance);
  BRepLib::UpdateTolerances(shell, true);
  return shell;
}

TopoDS_Face BodyBuilder::makeFace(const Id& id) {
  const OrientedSurface surface = geometry_.surface(source_.ask(&Source::GetFaceSurface, id));
  const bool forward = surface.forward == source_.ask(&Source::GetFaceSurfaceOrientation, id, true);
  TopoDS_Face face;
  builder.MakeFace(face, surface.surface, tolerance);
  // Wires are kept as they run round the surface's own normal, and a mirror turns them.
  for (const Id& loop : source_.loopsOfFace(id))
    if (!source_.ask(&Source::IsLoopDegenerate, loop))
      builder.Add(face, oriented(makeWire(loop), forward != mirrored_));
  bringOriginNear(surface.surface, face);
  addCurvesInSurface(face);
  if (face.NbChildren() == 0) face = BRepBuilderAPI_MakeFace(surface.surface, tolerance);
  if (const VORNRGBColor colour = lookOf(source_, id).colour; colour.hasColour())
    part_.faceColours.Bind(face, colour);
  return oriented(face, forward);
}

TopoDS_Wire BodyBuilder::makeWire(const Id& loop) {
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  for (const Id& coedge : source_.coedgesOfLoop(loop))
    builder.Add(wire, oriented(edgeFor(source_.ask(&Source::GetEdgeFromCoedge, coedge)),
                               source_.ask(&Source::GetCoedgeEdgeOrientation, coedge, true)));
  wire.Closed(true);
  return wire;
}

// Oriented the way the source's edge runs. A ring gets a vertex where its curve starts.
TopoDS_Edge BodyBuilder::edgeFor(const Id& id) {
  if (const auto known = edges_.find(id); known != edges_.end()) return known->second;
  const bool withCurve = source_.ask(&Source::GetEdgeCurveOrientation, id, true);
  const Gk_Domain domain = source_.ask(&Source::GetEdgeDomain, id);
  const Arc arc =
      broughtNear(geometry_.arc(source_.ask(&Source::GetEdgeCurve, id), withCurve ? domain : -domain));
  const bool forward = withCurve == arc.forward;

  const Id start = source_.ask(&Source::GetEdgeStartVertex, id),
           end = source_.ask(&Source::GetEdgeEndVertex, id);
  const TopoDS_Vertex first =
      start.IsValid() ? vertexFor(forward ? start : end) : makeVertex(arc.curve->Value(arc.first));
  const TopoDS_Vertex last = start.IsValid() ? vertexFor(forward ? end : start) : first;
  TopoDS_Edge edge;
  builder.MakeEdge(edge, arc.curve, toleranceOf(&Source::IsEdgePrecise, id));
  builder.Add(edge, first.Oriented(TopAbs_FORWARD));
  builder.Add(edge, last.Oriented(TopAbs_REVERSED));
  builder.Range(edge, arc.first, arc.last);
  return edges_[id] = oriented(edge, forward);
}

TopoDS_Vertex BodyBuilder::vertexFor(const Id& id) {
  TopoDS_Vertex& vertex = vertices_[id];
  if (vertex.IsNull())
    vertex = makeVertex(geometry_.point(source_.ask(&Source::GetVertexPoint, id)),
                        toleranceOf(&Source::IsVertexPrecise, id));
  return vertex;
}

// In millimetres, never below that of an exact edge or vertex.
double BodyBuilder::toleranceOf(VORNResult (Source::*query)(const Id&, bool&, double&), const Id& id) const {
  bool precise = true;
  double given = 0;
  const bool known = (source_.*query)(id, precise, given).IsSuccess();
  return known && !precise ? std::max(given * scale_, tolerance) : tolerance;
}

}  // namespace step
