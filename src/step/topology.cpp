/*
 * Turns the shapes of a part into records linked by plain pointers. Each body is walked from the
 * top down: shells, faces, loops and coedges are made as they are met, while edges and vertices
 * are first looked up in known_, so that neighbouring faces meet in one record. The deques do not
 * move their elements when they grow at the end, which keeps the pointers good for the life of the
 * part.
 */
#include "topology.h"

#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>

#include "answers.h"
#include "face_loops.h"
#include "occt_session.h"
#include "vorn/events.h"

namespace step::topology {

Part::Part(const Definition& definition) : definition_(definition) {
  for (const step::Body& body : definition.bodies)
    if (const auto failure = failureOf([&] { addBody(body); }))
      VORNLossEvent::Fire(VORNLossKind::Body,
                          "Body \"" + body.look.name.utf8() + "\" is left out: " + *failure);
  known_.reset();
}

void Part::addBody(const step::Body& source) {
  known_.emplace();
  Body& body = bodies_.emplace_back(Body{source.look});
  switch (source.shape.ShapeType()) {
    case TopAbs_SOLID: {
      Lump& lump = lumps_.emplace_back();
      for (TopExp_Explorer shell(source.shape, TopAbs_SHELL); shell.More(); shell.Next())
        lump.shells.push_back(addShell(shell.Current()));
      body.lumps = {&lump};
      break;
    }
    // The explorer also yields the shape it starts from, so a lone face becomes a sheet of one
    // face.
    case TopAbs_SHELL:
    case TopAbs_FACE: body.sheets = {addShell(source.shape)}; break;
    case TopAbs_VERTEX: body.points = {vertexFor(source.shape)}; break;
    default: body.wires = {addWire(source.shape)};
  }
  // Added last, so a body that fails halfway is not in the public list, though its records stay in
  // the deques.
  bodies.push_back(&body);
}

const Shell* Part::addShell(const TopoDS_Shape& shape) {
  Shell& shell = shells_.emplace_back();
  for (TopExp_Explorer face(shape, TopAbs_FACE); face.More(); face.Next())
    shell.faces.push_back(addFace(TopoDS::Face(face.Current())));
  return &shell;
}

const Face* Part::addFace(const TopoDS_Face& shape) {
  Face& face = faces_.emplace_back(
      Face{{BRep_Tool::Surface(shape), shape}, shape.Orientation() != TopAbs_REVERSED, {}, list<Loop>()});
  definition_.faceColours.Find(shape, face.look.colour);
  const FaceLoops boundary = loopsOf(shape);
  for (const std::vector<TopoDS_Edge>& edges : boundary.loops) {
    Loop& loop = loops_.emplace_back(Loop{&face, list<Coedge>()});
    face.loops.push_back(&loop);
    for (const TopoDS_Edge& use : edges) {
      Edge* const edge = edgeFor(use);
      const Coedge& coedge = coedges_.emplace_back(Coedge{&loop, edge, use.Orientation() != TopAbs_REVERSED});
      loop.coedges.push_back(&coedge);
      // An edge between two faces gathers a coedge from each.
      edge->coedges.push_back(&coedge);
    }
  }
  for (const TopoDS_Edge& edge : boundary.swappedEnds) swapEnds(edge);
  for (const TopoDS_Vertex& pole : boundary.poles)
    face.loops.push_back(&loops_.emplace_back(Loop{&face, list<Coedge>(), vertexFor(pole)}));
  return &face;
}

const Shell* Part::addWire(const TopoDS_Shape& shape) {
  Shell& wire = shells_.emplace_back();
  // An edge that the wire runs through twice is listed once.
  for (TopExp_Explorer edge(shape, TopAbs_EDGE); edge.More(); edge.Next())
    if (!known_->edges.find(edge.Current())) wire.edges.push_back(edgeFor(edge.Current()));
  return &wire;
}

Edge* Part::edgeFor(const TopoDS_Shape& shape) {
  if (Edge* const* known = known_->edges.find(shape)) return *known;
  Edge& edge = edges_.emplace_back(Edge{.coedges = list<Coedge>()});
  known_->edges.insert(shape, &edge);
  const TopoDS_Edge forward = TopoDS::Edge(shape.Oriented(TopAbs_FORWARD));
  double first = 0, last = 0;
  if (const Handle(Geom_Curve) curve = BRep_Tool::Curve(forward, first, last))
    edge.curve.emplace(curve, first, last);
  Vertex *const start = vertexFor(TopExp::FirstVertex(forward)), *const end =
                                                                     vertexFor(TopExp::LastVertex(forward));
  edge.start = start;
  edge.end = end;
  if (start) start->edges.push_back(&edge);
  // A closed edge starts and ends at one vertex, which lists it once.
  if (end && end != start) end->edges.push_back(&edge);
  return &edge;
}

// Open CASCADE has made the curve fit the vertices as they were: the long way round if it is periodic, else
// by reversing it. Both faces ask, and the edge is turned once.
void Part::swapEnds(const TopoDS_Edge& shape) {
  Edge& edge = *edgeFor(shape);
  // Once turned, the edge starts at the other vertex, so the second face's call ends here.
  if (edge.start != vertexFor(TopExp::FirstVertex(shape))) return;
  std::swap(edge.start, edge.end);
  double first = 0, last = 0;
  const Handle(Geom_Curve) curve = BRep_Tool::Curve(shape, first, last);
  if (!curve) return;
  // The curve now has to run from the old end to the old start. In degrees, an arc of a circle
  // from 0 to 270 becomes the rest of the circle, 270 to 360. An arc from 0 to 90 is kept and run
  // backwards, which on the reversed circle is 270 to 360.
  if (curve->IsPeriodic() && last - first > curve->Period() / 2)
    edge.curve.emplace(curve, last, first + curve->Period());
  else
    edge.curve.emplace(curve->Reversed(), curve->ReversedParameter(last), curve->ReversedParameter(first));
}

Vertex* Part::vertexFor(const TopoDS_Shape& shape) {
  // An edge open at an end has no vertex there.
  if (shape.IsNull()) return nullptr;
  if (Vertex* const* known = known_->vertices.find(shape)) return *known;
  Vertex& vertex =
      vertices_.emplace_back(Vertex{toNeutral(BRep_Tool::Pnt(TopoDS::Vertex(shape)).XYZ()), list<Edge>()});
  known_->vertices.insert(shape, &vertex);
  return &vertex;
}

}  // namespace step::topology
