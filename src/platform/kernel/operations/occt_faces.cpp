/*
 * Builds Open CASCADE faces from ours, one wire for each loop that has fins. Vertices and edges
 * are made on first use and kept in maps, so that faces added to the same FaceImages share them.
 * An edge gets its curve in space once, and then a curve in (u, v) for each use on a surface that
 * is not a plane. The face must exist before its wires, since those curves are stored with
 * reference to it.
 */
#include "operations/occt_faces.h"

#include <BRepLib.hxx>
#include <BRep_Builder.hxx>
#include <BSplCLib.hxx>
#include <Geom2d_Line.hxx>
#include <TopoDS.hxx>

#include "geometry/approximate.h"

namespace mil::occt {
namespace {

constexpr double accuracy = resolution / 4;

// Open CASCADE closes a loop in (u, v) with an edge of no length along the pole.
TopoDS_Edge poleEdge(const TopoDS_Vertex& vertex, const gp_Pnt2d& from, const gp_Pnt2d& to,
                     const TopoDS_Face& face) {
  const BRep_Builder builder;
  TopoDS_Edge edge;
  builder.MakeEdge(edge);
  builder.UpdateEdge(edge, new Geom2d_Line(from, gp_Vec2d(from, to)), face, resolution * shapeScale);
  // The line has unit speed, so its parameter is the distance from its origin: from (0, 1) to (3,
  // 1) it runs from 0 to 3. The two points must differ, or it would have no direction; passesPole
  // sees to that.
  builder.Range(edge, 0, from.Distance(to));
  builder.Add(edge, vertex.Oriented(TopAbs_FORWARD));
  builder.Add(edge, vertex.Oriented(TopAbs_REVERSED));
  builder.Degenerated(edge, true);
  return edge;
}

bool passesPole(const FinTrace& onward, UV from) {
  constexpr double leastTurn = 1e-6;
  const TracePoint& to = onward.points.front();
  return onward.layout->poleAt(to.position, to.uv, onward.poleReach) && length(to.uv - from) > leastTurn;
}

}  // namespace

const TopoDS_Vertex& FaceImages::vertexImage(Tag vertex) {
  const auto [place, isNew] = vertices.try_emplace(vertex);
  if (isNew)
    BRep_Builder().MakeVertex(place->second, point(positionOf(vertex), shapeScale),
                              toleranceOf(vertex) * shapeScale);
  return place->second;
}

const FaceImages::EdgeImage& FaceImages::edgeImage(Tag edge) {
  const auto [place, isNew] = edges.try_emplace(edge);
  EdgeImage& made = place->second;
  if (!isNew) return made;
  made.path = edgePath(edge);
  const CurveImage curve = image(*made.path.curve, made.path.interval, toleranceOf(edge) / 4, shapeScale);
  made.range = curve.interval;

  const BRep_Builder builder;
  builder.MakeEdge(made.edge, curve.curve, toleranceOf(edge) * shapeScale);
  builder.Range(made.edge, made.range.low, made.range.high);
  // The image follows the curve, not the edge. Where the edge runs against its curve, its start is
  // therefore the image's last vertex.
  builder.Add(
      made.edge,
      vertexImage(get<Edge>(edge).start).Oriented(made.path.forward ? TopAbs_FORWARD : TopAbs_REVERSED));
  builder.Add(
      made.edge,
      vertexImage(get<Edge>(edge).end).Oriented(made.path.forward ? TopAbs_REVERSED : TopAbs_FORWARD));
  return made;
}

TopoDS_Edge FaceImages::finImage(const FinTrace& fin, const Surface& surface, const SurfaceImage& image,
                                 const TopoDS_Face& face) {
  const Tag edge = get<Fin>(fin.fin).edge;
  const EdgeImage& made = edgeImage(edge);
  const bool forward = get<Fin>(fin.fin).sense == made.path.forward;
  if (surface.type() != Class::Plane) {
    const UV start = (forward ? fin.points.front() : fin.points.back()).uv;
    const auto onFace = spline2d(
        *projectToSurface(*made.path.curve, made.path.interval, surface, toleranceOf(edge) / 4, start),
        image);
    // The new knots give the curve in (u, v) the same end parameters as the one in space. In
    // between the two may still drift apart, which SameParameter mends, but only on an edge whose
    // flag has been cleared.
    TColStd_Array1OfReal knots(onFace->Knots());
    BSplCLib::Reparametrize(made.range.low, made.range.high, knots);
    onFace->SetKnots(knots);

    const BRep_Builder builder;
    builder.UpdateEdge(made.edge, onFace, face, 0);
    builder.Range(made.edge, made.range.low, made.range.high);
    builder.SameParameter(made.edge, false);
    BRepLib::SameParameter(made.edge, toleranceOf(edge) * shapeScale);
  }
  return TopoDS::Edge(made.edge.Oriented(forward ? TopAbs_FORWARD : TopAbs_REVERSED));
}

TopoDS_Wire FaceImages::loopImage(const LoopTrace& loop, const Surface& surface, const SurfaceImage& image,
                                  const TopoDS_Face& face) {
  require(loop.winding == std::array{0, 0}, Result::CannotDo);
  const BRep_Builder builder;
  TopoDS_Wire wire;
  builder.MakeWire(wire);
  // Starting from the end of the last fin lets a pole between the last fin and the first be
  // noticed too.
  UV reached = loop.fins.back().points.back().uv;
  for (const FinTrace& fin : loop.fins) {
    const Tag vertex = startOfFin(fin.fin);
    const UV start = fin.points.front().uv;
    if (passesPole(fin, reached))
      builder.Add(wire, poleEdge(vertexImage(vertex), image.map(reached), image.map(start), face));
    builder.Add(wire, finImage(fin, surface, image, face));
    reached = fin.points.back().uv;
  }
  wire.Closed(true);
  return wire;
}

const TopoDS_Face& FaceImages::add(Tag face) {
  const auto domain = FaceDomain::of(face);
  const SurfaceImage surface = image(*domain->surface, domain->span, accuracy, shapeScale);
  FaceImage& made = faces[face];
  // Exchanging u and v turns the normal round, and so does a face sense of false; both together
  // leave it as it was. The face keeps the normal of its surface, so a reversed one needs its
  // wires reversed to keep its inside on the left.
  made.reversed = domain->sense == surface.swapped;

  const BRep_Builder builder;
  builder.MakeFace(made.face, surface.surface, resolution * shapeScale);
  for (const LoopTrace& loop : domain->loops) {
    if (loop.fins.empty()) continue;
    const TopoDS_Wire wire = loopImage(loop, *domain->surface, surface, made.face);
    builder.Add(made.face, wire.Oriented(made.reversed ? TopAbs_REVERSED : TopAbs_FORWARD));
  }
  // Open CASCADE expects a vertex to be no tighter than its edges, and SameParameter may have
  // loosened an edge.
  BRepLib::UpdateTolerances(made.face);
  return made.face;
}

}  // namespace mil::occt
