#include "body_builder.h"

#include <BRepBuilderAPI_MakeFace.hxx>
#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BSplCLib.hxx>
#include <BndLib_Add2dCurve.hxx>
#include <Bnd_Box2d.hxx>
#include <Geom2dAPI_InterCurveCurve.hxx>
#include <Geom2dConvert.hxx>
#include <Geom2d_TrimmedCurve.hxx>
#include <Geom_ConicalSurface.hxx>
#include <Geom_CylindricalSurface.hxx>
#include <Geom_Line.hxx>
#include <Geom_Plane.hxx>
#include <ShapeAnalysis_Curve.hxx>
#include <ShapeAnalysis_Edge.hxx>
#include <ShapeAnalysis_Surface.hxx>
#include <ShapeBuild_ReShape.hxx>
#include <ShapeFix_Edge.hxx>
#include <ShapeFix_Shape.hxx>
#include <ShapeFix_Shell.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Shell.hxx>
#include <TopoDS_Solid.hxx>
#include <iomanip>
#include <map>
#include <sstream>
#include <unordered_set>
#include <utility>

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

// One edge of a wire in the surface of its face, the way that the wire runs.
struct Piece {
  TopoDS_Edge edge;
  Handle(Geom2d_Curve) curve;
  double first = 0, last = 0;
  gp_Pnt2d start, end;
  bool placed = false;
};

// In the order that they run: a reversed wire runs backwards through its edges.
std::vector<Piece> piecesOf(const TopoDS_Wire& wire, const TopoDS_Face& face) {
  std::vector<Piece> pieces;
  for (TopoDS_Iterator it(wire); it.More(); it.Next()) {
    Piece piece{TopoDS::Edge(it.Value())};
    piece.curve = BRep_Tool::CurveOnSurface(piece.edge, face, piece.first, piece.last);
    if (!piece.curve) continue;
    piece.start = piece.curve->Value(piece.first);
    piece.end = piece.curve->Value(piece.last);
    if (piece.edge.Orientation() == TopAbs_REVERSED) std::swap(piece.start, piece.end);
    // A seam has its two curves where the surface closes, and the rest of the wire is placed by them.
    piece.placed = BRep_Tool::IsClosed(piece.edge, face);
    pieces.push_back(piece);
  }
  if (wire.Orientation() == TopAbs_REVERSED) std::ranges::reverse(pieces);
  return pieces;
}

// Shifts a curve in a periodic surface by whole periods, so that its point `from` comes nearest `to`.
class PeriodicSurface {
 public:
  explicit PeriodicSurface(const TopoDS_Face& face)
      : face_(face),
        surface_(BRep_Tool::Surface(face)),
        period_(surface_->IsUPeriodic() ? surface_->UPeriod() : 0,
                surface_->IsVPeriodic() ? surface_->VPeriod() : 0) {}

  bool isPeriodic() const { return period_.SquareMagnitude() > 0; }
  const gp_Vec2d& period() const { return period_; }

  // Where every parameter along one side gives the same point, the parameter says nothing.
  bool isPole(const gp_Pnt2d& uv, double within) const {
    const gp_Pnt p = surface_->Value(uv.X(), uv.Y());
    return (period_.X() > 0 && p.Distance(surface_->Value(uv.X() + period_.X() / 4, uv.Y())) <= within) ||
           (period_.Y() > 0 && p.Distance(surface_->Value(uv.X(), uv.Y() + period_.Y() / 4)) <= within);
  }

  void bring(Piece& piece, const gp_Pnt2d& from, const gp_Pnt2d& to) const {
    const auto whole = [](double gap, double length) {
      return length > 0 ? std::round(gap / length) * length : 0;
    };
    move(piece, {whole(to.X() - from.X(), period_.X()), whole(to.Y() - from.Y(), period_.Y())});
  }

  void move(Piece& piece, const gp_Vec2d& by) const {
    piece.placed = true;
    if (by.SquareMagnitude() == 0) return;
    piece.curve = Handle(Geom2d_Curve)::DownCast(piece.curve->Translated(by));
    piece.start.Translate(by);
    piece.end.Translate(by);
    builder.UpdateEdge(piece.edge, piece.curve, face_, BRep_Tool::Tolerance(piece.edge));
  }

 private:
  const TopoDS_Face& face_;
  Handle(Geom_Surface) surface_;
  gp_Vec2d period_;
};

// Readers take a curve in a periodic surface to lie in its range, and shift it there: a wire that lies beyond
// the range is moved in whole periods to start where the range does.
void placeWithinRange(std::vector<Piece>& pieces, const TopoDS_Face& face, const PeriodicSurface& surface) {
  constexpr double slack = 1e-9;  // of a period
  const auto isSeam = [&](const Piece& piece) { return BRep_Tool::IsClosed(piece.edge, face); };
  if (pieces.empty() || std::ranges::any_of(pieces, isSeam)) return;
  double u0 = 0, u1 = 0, v0 = 0, v1 = 0;
  BRep_Tool::Surface(face)->Bounds(u0, u1, v0, v1);
  Bnd_Box2d box;
  for (const Piece& piece : pieces) BndLib_Add2dCurve::Add(piece.curve, piece.first, piece.last, 0, box);
  double low[2], high[2];
  box.Get(low[0], low[1], high[0], high[1]);
  const auto shift = [&](int i, double start, double length) {
    return length > 0 ? -std::floor((low[i] - start) / length + slack) * length : 0.0;
  };
  const gp_Vec2d by(shift(0, u0, surface.period().X()), shift(1, v0, surface.period().Y()));
  if (by.SquareMagnitude() > 0)
    for (Piece& piece : pieces) surface.move(piece, by);
}

// Each curve was put on a periodic surface by itself, so some may lie a period away from their neighbours.
// Shifted by whole periods, each starts where the one before it ends; after a pole, where the end says
// nothing of the period, a curve is placed by the one that follows it.
void joinAcrossPeriods(const TopoDS_Face& face) {
  const PeriodicSurface surface(face);
  if (!surface.isPeriodic()) return;
  for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
    std::vector<Piece> pieces = piecesOf(TopoDS::Wire(wire.Value()), face);
    const std::size_t n = pieces.size();
    if (n > 0 && std::ranges::none_of(pieces, &Piece::placed)) pieces.front().placed = true;
    for (int round = 0; round < 2; ++round)
      for (std::size_t i = 0; i < n; ++i) {
        Piece &before = pieces[(i + n - 1) % n], &piece = pieces[i];
        if (!piece.placed && before.placed && !surface.isPole(before.end, BRep_Tool::Tolerance(piece.edge)))
          surface.bring(piece, piece.start, before.end);
      }
    for (int round = 0; round < 2; ++round)
      for (std::size_t i = n; i-- > 0;)
        if (Piece& piece = pieces[i], &after = pieces[(i + 1) % n]; !piece.placed && after.placed)
          surface.bring(piece, piece.end, after.start);
    placeWithinRange(pieces, face, surface);
  }
}

// Where two curves of a wire leave their vertex along one line, a hair between them makes them cross near it,
// and a reader takes the wire for one that crosses itself. Since a file gives no vertex a tolerance of its
// own, the vertex is moved to the crossing and both edges end there: no curve moves. A crossing farther than
// this, in millimetres, is a fault of the model's own.
constexpr double nearVertex = 0.01;
constexpr double parallel = 1e-3;  // the sine of the widest angle between tangent curves

// Along the way that the wire runs, at its start or end.
gp_Vec2d directionOf(const Piece& piece, bool atStart) {
  const bool forward = piece.edge.Orientation() != TopAbs_REVERSED;
  gp_Pnt2d point;
  gp_Vec2d direction;
  piece.curve->D1(atStart == forward ? piece.first : piece.last, point, direction);
  return forward ? direction : -direction;
}

// Either way: a wire that turns back on itself is tangent too.
bool areTangent(const Piece& before, const Piece& after) {
  const gp_Vec2d a = directionOf(before, false), b = directionOf(after, true);
  return a.Magnitude() > 0 && b.Magnitude() > 0 &&
         std::abs(a.Crossed(b)) <= parallel * a.Magnitude() * b.Magnitude();
}

// The points where the two curves meet or touch.
std::vector<IntRes2d_IntersectionPoint> crossingsOf(const Piece& before, const Piece& after) {
  const Geom2dAPI_InterCurveCurve found(new Geom2d_TrimmedCurve(before.curve, before.first, before.last),
                                        new Geom2d_TrimmedCurve(after.curve, after.first, after.last),
                                        Precision::PConfusion());
  const Geom2dInt_GInter& meeting = found.Intersector();
  std::vector<IntRes2d_IntersectionPoint> points;
  for (int i = 1; i <= meeting.NbPoints(); ++i) points.push_back(meeting.Point(i));
  for (int i = 1; i <= meeting.NbSegments(); ++i)
    for (const IntRes2d_IntersectionSegment& segment = meeting.Segment(i);
         const auto& end : {segment.FirstPoint(), segment.LastPoint()})
      points.push_back(end);
  return points;
}

// The end of the piece where the wire enters it, or leaves it, is put at the parameter. Its other end may
// have been moved already.
void endAt(const Piece& piece, bool atStart, double parameter) {
  const bool atFirst = atStart == (piece.edge.Orientation() != TopAbs_REVERSED);
  double first = 0, last = 0;
  BRep_Tool::Range(piece.edge, first, last);
  builder.Range(piece.edge, atFirst ? parameter : first, atFirst ? last : parameter);
}

// Beyond the vertex's tolerance and near it: farther ones are the model's, and ones nearer the far ends
// belong to those.
std::optional<IntRes2d_IntersectionPoint> farthestCrossing(const Piece& before, const Piece& after,
                                                           const TopoDS_Vertex& vertex,
                                                           const Handle(Geom_Surface) & surface) {
  std::vector<IntRes2d_IntersectionPoint> crossings;
  // Where Open CASCADE cannot intersect them, the two are written as they are.
  if (failureOf([&] { crossings = crossingsOf(before, after); })) return {};
  const gp_Pnt at = BRep_Tool::Pnt(vertex);
  const double span = std::min(at.Distance(BRep_Tool::Pnt(TopExp::FirstVertex(before.edge, true))),
                               at.Distance(BRep_Tool::Pnt(TopExp::LastVertex(after.edge, true))));
  std::optional<IntRes2d_IntersectionPoint> farthest;
  double reach = BRep_Tool::Tolerance(vertex);
  for (const IntRes2d_IntersectionPoint& crossing : crossings)
    if (const double distance = at.Distance(surface->Value(crossing.Value().X(), crossing.Value().Y()));
        distance > reach && distance <= nearVertex && distance < span / 2) {
      reach = distance;
      farthest = crossing;
    }
  return farthest;
}

void meetAtFarthestCrossing(const Piece& before, const Piece& after, const Handle(Geom_Surface) & surface) {
  if (before.edge.IsSame(after.edge) || BRep_Tool::Degenerated(before.edge) ||
      BRep_Tool::Degenerated(after.edge) || !areTangent(before, after))
    return;
  const TopoDS_Vertex vertex = TopExp::FirstVertex(after.edge, true);
  const auto crossing = farthestCrossing(before, after, vertex, surface);
  if (!crossing) return;
  endAt(before, false, crossing->ParamOnFirst());
  endAt(after, true, crossing->ParamOnSecond());
  // Other edges of the vertex still end where it was.
  const gp_Pnt moved = surface->Value(crossing->Value().X(), crossing->Value().Y());
  builder.UpdateVertex(vertex, moved, BRep_Tool::Tolerance(vertex) + moved.Distance(BRep_Tool::Pnt(vertex)));
}

void meetOnlyAtVertices(const TopoDS_Shape& shell) {
  for (TopExp_Explorer found(shell, TopAbs_FACE); found.More(); found.Next()) {
    const TopoDS_Face& face = TopoDS::Face(found.Current());
    const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
    for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
      const std::vector<Piece> pieces = piecesOf(TopoDS::Wire(wire.Value()), face);
      for (std::size_t i = 0; i < pieces.size() && pieces.size() > 1; ++i)
        meetAtFarthestCrossing(pieces[(i + pieces.size() - 1) % pieces.size()], pieces[i], surface);
    }
  }
}

// Each edge gets its curve in the face's parameters, so that a reader takes the face's boundary as it is
// given rather than projecting one of its own, which may land a hair beyond the end of a surface. A seam, met
// twice in the face, gets both of its curves.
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
    // Open CASCADE's writer cannot take a face with some of these curves missing.
    if (!ShapeAnalysis_Edge().HasPCurve(edge, face))
      throw std::runtime_error("an edge's curve cannot be put in the surface of the face");
  }
  joinAcrossPeriods(face);
}

// Moves a curve in the surface by `atFirst` at its first parameter and by `atLast` at its last, and by a
// share of each between them. Its parameters are kept.
Handle(Geom2d_BSplineCurve) bent(const Piece& piece, const gp_Vec2d& atFirst, const gp_Vec2d& atLast) {
  const Handle(Geom2d_BSplineCurve) spline =
      Geom2dConvert::CurveToBSplineCurve(new Geom2d_TrimmedCurve(piece.curve, piece.first, piece.last));
  TColStd_Array1OfReal knots = spline->Knots();
  BSplCLib::Reparametrize(piece.first, piece.last, knots);
  spline->SetKnots(knots);
  TColStd_Array1OfReal sequence(1, spline->NbPoles() + spline->Degree() + 1);
  spline->KnotSequence(sequence);
  const int degree = spline->Degree();
  for (int i = 1; i <= spline->NbPoles(); ++i) {
    double greville = 0;
    for (int j = i + 1; j <= i + degree; ++j) greville += sequence(j) / degree;
    const double share = (greville - piece.first) / (piece.last - piece.first);
    spline->SetPole(i, spline->Pole(i).Translated(atFirst * (1 - share) + atLast * share));
  }
  return spline;
}

// A face's own curve of a tolerant edge ends where the fins of that face meet, which may lie as far from the
// ends of its other edges' curves as the vertex's tolerance. Those are bent to meet it, so that the face is
// closed in its surface; their edges' tolerances grow to cover that. A reader, which knows no tolerance of a
// vertex, ends every curve at the vertex: so the vertex goes where the bent ones now end.
void closeGapsInSurface(const TopoDS_Face& face, const std::unordered_set<const TopoDS_TShape*>& own,
                        Corners& corners) {
  const auto isOwn = [&](const Piece& piece) { return own.contains(piece.edge.TShape().get()); };
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  const auto meet = [&](const Piece& piece, bool atStart, const gp_Pnt2d& at) {
    const TopoDS_Vertex vertex =
        atStart ? TopExp::FirstVertex(piece.edge, true) : TopExp::LastVertex(piece.edge, true);
    const gp_Vec2d by(atStart ? piece.start : piece.end, at);
    if (by.SquareMagnitude() > 0)
      corners[vertex.TShape().get()].emplace_back(vertex, surface->Value(at.X(), at.Y()));
    return by;
  };
  for (TopoDS_Iterator wire(face); wire.More(); wire.Next()) {
    const std::vector<Piece> pieces = piecesOf(TopoDS::Wire(wire.Value()), face);
    const std::size_t n = pieces.size();
    for (std::size_t i = 0; i < n; ++i) {
      const Piece &before = pieces[(i + n - 1) % n], &piece = pieces[i], &after = pieces[(i + 1) % n];
      if (isOwn(piece) || n < 2 || BRep_Tool::IsClosed(piece.edge, face) ||
          BRep_Tool::Degenerated(piece.edge))
        continue;
      const gp_Vec2d atStart = isOwn(before) ? meet(piece, true, before.end) : gp_Vec2d();
      const gp_Vec2d atEnd = isOwn(after) ? meet(piece, false, after.start) : gp_Vec2d();
      if (atStart.SquareMagnitude() == 0 && atEnd.SquareMagnitude() == 0) continue;
      const bool forward = piece.edge.Orientation() != TopAbs_REVERSED;
      builder.UpdateEdge(piece.edge, bent(piece, forward ? atStart : atEnd, forward ? atEnd : atStart), face,
                         BRep_Tool::Tolerance(piece.edge));
      builder.SameParameter(piece.edge, false);
    }
  }
}

// Where the ends that the vertex should meet lie, as far from it as their tolerances allow.
void placeCorners(const Corners& corners) {
  constexpr double understated = 4;
  for (const auto& [shape, ends] : corners) {
    const TopoDS_Vertex& vertex = ends.front().first;
    gp_XYZ sum;
    for (const auto& [same, end] : ends) sum += end.XYZ();
    const gp_Pnt middle(sum / static_cast<double>(ends.size()));
    const double moved = middle.Distance(BRep_Tool::Pnt(vertex));
    if (moved > 0 && moved <= understated * BRep_Tool::Tolerance(vertex))
      builder.UpdateVertex(vertex, middle, BRep_Tool::Tolerance(vertex) + moved);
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

// Within the surface, to a corner of the face: in a plane, along a cylinder's or a cone's axis. Answers what
// that adds to the surface's parameters.
gp_Vec2d bringOriginNear(const Handle(Geom_Surface) & surface, const TopoDS_Face& face) {
  const auto elementary = Handle(Geom_ElementarySurface)::DownCast(surface);
  const TopExp_Explorer corner(face, TopAbs_VERTEX);
  if (!elementary || !corner.More()) return {};
  const gp_Vec away(elementary->Location(), BRep_Tool::Pnt(TopoDS::Vertex(corner.Current())));
  const gp_Vec axis(elementary->Axis().Direction());
  const double along = axis.Dot(away);
  if (away.Magnitude() <= far) return {};
  if (const auto plane = Handle(Geom_Plane)::DownCast(surface)) {
    const gp_Vec by = away - axis * along;
    plane->Translate(by);
    return {-by.Dot(plane->Position().XDirection()), -by.Dot(plane->Position().YDirection())};
  }
  if (const auto cylinder = Handle(Geom_CylindricalSurface)::DownCast(surface)) {
    cylinder->Translate(axis * along);
    return {0, -along};
  }
  if (const auto cone = Handle(Geom_ConicalSurface)::DownCast(surface)) {
    const double radius = cone->RefRadius() + along * std::tan(cone->SemiAngle());
    if (radius < 0) return {};
    cone->SetLocation(cone->Location().Translated(axis * along));
    cone->SetRadius(radius);
    return {0, -along / std::cos(cone->SemiAngle())};
  }
  return {};
}

// A face's own curve for a tolerant edge that comes nowhere near the edge would bound the face elsewhere; it
// is not taken. Real files understate tolerances, by up to 2.5 times.
bool liesAlong(const Handle(Geom2d_Curve) & curve, const TopoDS_Edge& edge, const TopoDS_Face& face) {
  constexpr double understated = 4;
  const Handle(Geom_Surface) surface = BRep_Tool::Surface(face);
  double first = 0, last = 0;
  const Handle(Geom_Curve) inSpace = BRep_Tool::Curve(edge, first, last);
  const double within = understated * BRep_Tool::Tolerance(edge);
  return inSpace && std::ranges::all_of(std::array{first, (first + last) / 2, last}, [&](double t) {
           const gp_Pnt2d uv = curve->Value(t);
           gp_Pnt nearest;
           double at = 0;
           return ShapeAnalysis_Curve().Project(inSpace, surface->Value(uv.X(), uv.Y()), tolerance, nearest,
                                                at) <= within;
         });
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
  warnOfTolerantEdges();
  return shapes;
}

// Where a face could not keep its own boundary along a tolerant edge, it is bounded by the edge's one curve
// in space, which may lie as far from it as the edge's tolerance: where that moves a face visibly, say so.
void BodyBuilder::warnOfTolerantEdges() const {
  constexpr double visible = 0.01;  // millimetres
  double widestEdge = 0;
  for (const auto& [edge, within] : unkept_) widestEdge = std::max(widestEdge, within);
  if (widestEdge <= visible) return;
  std::ostringstream text;
  text << "The " << title_ << " has edges with tolerances of up to " << std::setprecision(3) << widestEdge
       << " mm: some of its faces are bounded there by one curve for each edge, and may lie that far from "
          "where they were";
  VORNWarningEvent::Fire(text.str());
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
  // One large body takes seconds, which its faces show.
  const VORNStage stage("Face", countOf(faces), 1, true);
  for (std::size_t i = 0; i < faces.size(); ++i) {
    const auto failure = failureOf([&] { made.push_back(makeFace(faces[i])); });
    VORNStartTranslateEntityEvent::Fire("Face", "BRep", static_cast<int>(i + 1));
    if (!failure) continue;
    ++lostFaces_;
    VORNLossEvent::Fire(VORNLossKind::Face,
                        "Face " + std::to_string(i + 1) + " of " + title_ + " is left out: " + *failure);
  }
  if (made.empty()) return {};
  const TopoDS_Shell shell = shellOf(made);
  placeCorners(std::exchange(corners_, {}));
  // Widens each edge to what its curves in space and in its faces' surfaces differ by, but never below the
  // source's tolerance, and its vertices to their edges.
  BRepLib::SameParameter(shell, tolerance);
  for (TopExp_Explorer found(shell, TopAbs_EDGE); found.More(); found.Next())
    if (const double* given = tolerances_.find(found.Current().TShape().get());
        given && BRep_Tool::Tolerance(TopoDS::Edge(found.Current())) < *given)
      builder.UpdateEdge(TopoDS::Edge(found.Current()), *given);
  BRepLib::UpdateTolerances(shell, true);
  meetOnlyAtVertices(shell);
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
  const gp_Vec2d moved = bringOriginNear(surface.surface, face);
  std::unordered_set<const TopoDS_TShape*> own;
  if (surface.fromSource) own = keepOwnBoundaries(id, face, *surface.fromSource, moved);
  addCurvesInSurface(face);
  if (!own.empty()) closeGapsInSurface(face, own, corners_);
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

// The faces of a tolerant edge are bounded by curves of their own, which may lie as far apart as its
// tolerance. STEP has room for one curve in space, which the edge keeps with its tolerance, and for a curve
// in each face's surface: there each face keeps its own. A seam, which needs both of its curves at once, is
// left to the projection of the edge's curve.
std::unordered_set<const TopoDS_TShape*> BodyBuilder::keepOwnBoundaries(const Id& id, const TopoDS_Face& made,
                                                                        const Gk_BiLinMap& fromSource,
                                                                        const gp_Vec2d& moved) {
  std::unordered_set<const TopoDS_TShape*> kept;
  std::vector<std::pair<Id, TopoDS_Edge>> tolerant;  // as each coedge runs
  std::unordered_map<const TopoDS_TShape*, int> uses;
  for (const Id& loop : source_.loopsOfFace(id))
    if (!source_.ask(&Source::IsLoopDegenerate, loop))
      for (const Id& coedge : source_.coedgesOfLoop(loop)) {
        const TopoDS_Edge edge = edgeFor(source_.ask(&Source::GetEdgeFromCoedge, coedge));
        ++uses[edge.TShape().get()];
        if (BRep_Tool::Tolerance(edge) > tolerance)
          tolerant.emplace_back(coedge,
                                oriented(edge, source_.ask(&Source::GetCoedgeEdgeOrientation, coedge, true)));
      }
  for (const auto& [coedge, edge] : tolerant)
    if (uses[edge.TShape().get()] > 1 || !keepOwnBoundary(coedge, edge, made, fromSource, moved))
      unkept_[edge.TShape().get()] = BRep_Tool::Tolerance(edge);
    else
      kept.insert(edge.TShape().get());
  return kept;
}

// The coedge's curve runs as it does over its domain; the edge's curve in the surface runs as the edge's in
// space does, over the same range.
bool BodyBuilder::keepOwnBoundary(const Id& coedge, const TopoDS_Edge& edge, const TopoDS_Face& face,
                                  const Gk_BiLinMap& fromSource, const gp_Vec2d& moved) const {
  Handle(Geom2d_BSplineCurve) curve;
  double first = 0, last = 0;
  BRep_Tool::Range(edge, first, last);
  const auto failure = failureOf([&] {
    curve = geometry_.pcurve(source_.ask(&Source::GetCoedgePCurve, coedge), fromSource);
    if (!curve) return;
    curve->Translate(moved);
    if (edge.Orientation() == TopAbs_REVERSED) curve->Reverse();
    TColStd_Array1OfReal knots = curve->Knots();
    BSplCLib::Reparametrize(first, last, knots);
    curve->SetKnots(knots);
  });
  // Open CASCADE cannot bring a curve with corners to the parameters of the edge's.
  if (failure || !curve || curve->Continuity() == GeomAbs_C0 || !liesAlong(curve, edge, face)) return false;
  builder.UpdateEdge(edge, curve, face, BRep_Tool::Tolerance(edge));
  builder.SameParameter(edge, false);
  return true;
}

// Oriented the way the source's edge runs. A ring gets a vertex where its curve starts.
TopoDS_Edge BodyBuilder::edgeFor(const Id& id) {
  if (const TopoDS_Edge* known = edges_.find(id)) return *known;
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
  const double within = toleranceOf(&Source::IsEdgePrecise, id);
  builder.MakeEdge(edge, arc.curve, within);
  if (within > tolerance) tolerances_[edge.TShape().get()] = within;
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
