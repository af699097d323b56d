// The bodies of a part as the framework wants to walk them: with links both ways, and without the seams and
// degenerate edges that only Open CASCADE needs.
#pragma once

#include <TopoDS_Edge.hxx>
#include <deque>
#include <optional>

#include "geometry_exporter.h"
#include "model.h"

namespace step::topology {

struct Edge;
struct Loop;
struct Face;

struct Vertex {
  VORNPoint3D point;
  std::vector<const Edge*> edges;
};

struct Coedge {
  const Loop* loop;
  const Edge* edge;
  bool forward;
};

// Runs with its curve.
struct Edge {
  const Vertex *start = nullptr, *end = nullptr;
  std::optional<NeutralCurve> curve;
  std::vector<const Coedge*> coedges;
};

struct Loop {
  const Face* face;
  std::vector<const Coedge*> coedges;
  const Vertex* vertex = nullptr;  // of a loop without coedges
};

struct Face {
  NeutralSurface surface;
  bool forward;
  Look look;
  std::vector<const Loop*> loops;
};

// Of faces, or of the edges of a wire.
struct Shell {
  std::vector<const Face*> faces;
  std::vector<const Edge*> edges;
};

// A solid's one lump and one volume.
struct Lump {
  std::vector<const Shell*> shells;
};

struct Body {
  Look look;
  std::vector<const Lump*> lumps;
  std::vector<const Shell*> sheets, wires;
  std::vector<const Vertex*> points;
};

class Part {
 public:
  // What cannot be shown is reported as lost.
  explicit Part(const Definition& definition);
  std::vector<const Body*> bodies;

 private:
  void addBody(const step::Body& source);
  const Shell* addShell(const TopoDS_Shape& shape);
  const Face* addFace(const TopoDS_Face& shape);
  const Shell* addWire(const TopoDS_Shape& shape);
  Edge* edgeFor(const TopoDS_Shape& shape);
  void swapEnds(const TopoDS_Edge& shape);
  Vertex* vertexFor(const TopoDS_Shape& shape);

  const Definition& definition_;
  std::deque<Body> bodies_;
  std::deque<Lump> lumps_;
  std::deque<Shell> shells_;
  std::deque<Face> faces_;
  std::deque<Loop> loops_;
  std::deque<Coedge> coedges_;
  std::deque<Edge> edges_;
  std::deque<Vertex> vertices_;
  // Of the body being added: bodies share nothing.
  NCollection_DataMap<TopoDS_Shape, Edge*, TopTools_ShapeMapHasher> knownEdges_;
  NCollection_DataMap<TopoDS_Shape, Vertex*, TopTools_ShapeMapHasher> knownVertices_;
};

}  // namespace step::topology
