// Builds the store's records from a file's nodes. It walks down from the root, takes each node once and
// makes every link back itself, so the store is consistent whatever the file holds, or the file is refused.
// How well the geometry fits is left to the checker: nothing is evaluated.
#pragma once

#include "file/nodes.h"
#include "geometry/surfaces.h"
#include "store/store.h"

namespace mil::xt {

class Reader {
 public:
  explicit Reader(NodeTable& nodes)
      : nodes_(nodes), taken_(nodes.rows.size()), budget_(4 * nodes.numbers()) {}
  Tags readParts();

 private:
  struct Taken {
    Entity* record = nullptr;  // none for a node that the store has no record of, or not yet
    Tag part = 0;              // 0 until the node is taken
    int height = 0;            // of geometry and assemblies: the longest way down through what they refer to
  };

  // ---- parts (read_parts.cpp)
  std::vector<Node> roots();
  Tag readPart(Node node, int depth);
  void readInstances(Node node, Assembly& assembly, int depth);
  Tag readTransform(Node node, Tag instance);
  void finishPart(Node node, Part& part);
  int dropRepeatedIdentifiers();
  void refuseStrays();

  // ---- bodies (read_topology.cpp)
  void readBody(Node node, Body& body);
  std::vector<Node> readRegions(Node node, Body& body);
  Vertex& readVertex(Node node);
  Edge& readEdge(Node node);
  void readFins(Node node, Edge& edge);
  void readEdgeCurve(Node node, Edge& edge);
  void readFace(Node node, Shell& shell);
  void readLoop(Node node, Face& face);
  void placeFin(Node node, Loop& loop, const Face& face);
  void readFrontFaces(Node node);
  Vertex* vertexOfFin(Node fin);

  // ---- geometry (read_geometry.cpp)
  Tag readPoint(Node node, Tag owner);
  // The tag of the curve or surface, which `owner` now carries; 0 for null.
  Tag carry(Node node, Tag owner);
  // Whether users of the curve node run with its parameter.
  static bool runsForward(Node curve);
  GeometryRecord& readGeometry(Node node);
  template <class T>
  std::shared_ptr<const T> readBase(Node node);
  CurvePtr readSpaceCurve(Node node);
  GeometryPtr makeCurve(Node node);
  std::shared_ptr<Surface> makeSurface(Node node);
  GeometryPtr makeTrimmed(Node node);
  GeometryPtr makeIntersection(Node node);
  GeometryPtr makeBCurve(Node nurbs);
  std::shared_ptr<Surface> makeBSurface(Node node);
  std::shared_ptr<Surface> makeBlend(Node node);
  Knots readKnots(Node values, Node multiplicities, int count, int degree, bool periodic);
  std::pair<std::vector<Vec3>, std::vector<double>> readPoles(Node nurbs, std::int64_t count, int dimension);
  std::vector<Vec3> readVectors(Node node, Name field);

  // ---- attributes and groups (read_attributes.cpp)
  void readAttached(Node node, Entity& owner);
  void readAttribute(Node node, Entity& owner);
  Field readField(Node attribute, std::size_t at, FieldType type);
  const Definition& readDefinition(Node node);
  void readGroup(Node node);

  // ---- for all

  // A node met twice is in a cycle, or in two places.
  void take(Node node) {
    node.expect(taken_[node.row()].part == 0, "is in a cycle, or is used in two places");
    taken_[node.row()].part = part_;
  }

  template <class T>
  T& make(Node node) {
    take(node);
    T& record = create<T>();
    adopt(node, record);
    return record;
  }
  void adopt(Node node, Entity& record);

  // The record of a node of the current part that has been read.
  template <class T>
  T& recordOf(Node node) {
    const Taken& taken = taken_[node.row()];
    node.expect(taken.record && taken.part == part_, "is used by a part whose chains do not hold it");
    return static_cast<T&>(*taken.record);
  }

  // Calls `visit`, which must take the node, on the members of the chain that `holder` heads.
  template <class Visit>
  void walk(Node holder, Name head, Type type, Name next, Name back, const Visit& visit) {
    for (Node node = holder.link(head, type); node; node = node.link(next, type)) {
      if (node.integer(back) != holder.index())
        node.fail("is in the chain of " + holder.title() + ", not its own");
      visit(node);
    }
  }

  // Arrays are not shared in real files; sharing a long one must not multiply the memory needed.
  void spend(Node array, std::size_t values) {
    array.expect(values <= budget_, "is shared by too many nodes");
    budget_ -= values;
  }

  NodeTable& nodes_;
  std::vector<Taken> taken_;  // by row
  std::size_t budget_;
  std::unordered_map<Tag, double> placements_;  // how many parts each assembly places, at all levels
  std::unordered_map<std::size_t, const Definition*> definitions_;  // by row
  Tags attributes_;

  // Of the part being read.
  Tag part_ = 0;
  // Sorted by the identifier beside each, not through the record.
  std::vector<std::pair<int, Entity*>> identified_;
  std::vector<Node> groups_;

  // The bases found so far for each geometry node that is being read, outermost first.
  std::vector<std::vector<Node>> bases_;
};

}  // namespace mil::xt
