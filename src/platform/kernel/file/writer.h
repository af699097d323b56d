// Turns parts of the store into the nodes of a file, with all the chains, rings and dummy fins that the
// store does without. Chains grow at their heads, so lists are walked backwards.
#pragma once

#include <map>

#include "file/nodes.h"
#include "geometry/analyse.h"
#include "store/store.h"

namespace mil::xt {

// The parts, and all that their instances place.
std::unique_ptr<NodeTable> writeParts(const Tags& parts);

// The attribute definitions of a file, which its parts share.
class DefinitionNodes {
 public:
  struct Entry {
    Node node;
    bool standard = false;  // other programs expect one such attribute on an entity at most
  };
  explicit DefinitionNodes(NodeTable& nodes) : nodes_(nodes) {}
  // Also makes the owner's class a legal one.
  Entry entryFor(Tag definition, Node owner);

 private:
  Node add(const Definition& definition);

  NodeTable& nodes_;
  std::map<std::pair<Tag, bool>, Entry> known_;  // by definition, and whether a body owns the attribute
  std::map<std::pair<std::string, std::vector<FieldType>>, Node> written_;
};

// Values by tag, null until set. A part's records were mostly made together, so their tags lie close: kept by
// page they stay in a few blocks, where a hash of each tag would scatter them over the heap.
template <class Value>
class ByTag {
 public:
  Value& operator[](Tag tag) {
    auto& page = pages_[static_cast<unsigned>(tag) / pageSize];
    if (!page) page = std::make_unique<Page>();
    return (*page)[static_cast<unsigned>(tag) % pageSize];
  }
  const Value* find(Tag tag) const {
    const auto page = pages_.find(static_cast<unsigned>(tag) / pageSize);
    return page == pages_.end() ? nullptr : &(*page->second)[static_cast<unsigned>(tag) % pageSize];
  }

 private:
  static constexpr unsigned pageSize = 256;
  using Page = std::array<Value, pageSize>;
  std::unordered_map<unsigned, std::unique_ptr<Page>> pages_;
};

// Fills in one part. No node but a definition's is shared with another part.
class PartWriter {
 public:
  PartWriter(NodeTable& nodes, DefinitionNodes& definitions, Tag part, Node node)
      : nodes_(nodes), definitions_(definitions), tag_(part), part_(node) {}
  void write(const std::unordered_map<Tag, Node>& partNodes);

 private:
  // ---- parts (write_parts.cpp)
  void writeInstances(const Assembly& assembly, const std::unordered_map<Tag, Node>& partNodes);
  Node writeTransform(const Transform& transform);
  void writeConstruction();
  void numberNodes();
  // A node that needs an identifier. The first one for a record stands for it, and takes its attributes.
  Node add(Type type, const Entity* record);
  Node nodeOf(Tag tag) const;

  // ---- bodies (write_topology.cpp)
  void writeBody(const Body& body);
  void writeRegions(const Body& body, bool general, bool solid);
  void writeVertex(const Vertex& vertex);
  void writeFace(const Face& face);
  void writeLoop(const Loop& loop, Node face);
  void writeEdge(const Edge& edge);
  void writeFinRing(const Edge& edge, Node node);
  void endAt(Node fin, Tag vertex);

  // ---- geometry (write_geometry.cpp)
  Node writePoint(Tag point, Node owner, Name chain);
  Node edgeCurve(const Edge& edge);
  Node finCurve(const Fin& fin);
  // A tag has a node for each sense that its users need. Without a sense, any will do.
  Node curveNode(Tag curve, std::optional<bool> sense);
  Node surfaceNode(Tag surface, std::optional<bool> sense = {});
  Node writeCurve(const GeometryRecord& record, bool sense);
  Node writeSurface(const GeometryRecord& record, bool sense);
  Node writeTrimmed(const GeometryRecord* record, Node basis, const Path& path,
                    const std::array<Vec3, 2>& ends);
  Node writeSPCurve(const GeometryRecord* record, Node surface, const SPCurve& curve, bool sense);
  Node writeIntersection(const GeometryRecord& record, bool sense);
  Node writeBlend(const GeometryRecord& record, bool sense);
  Node addShape(Type type, const GeometryRecord* record, bool sense);
  void setBase(Node dependent, Name field, Node base, std::size_t at = 0);
  void setOwner(Node shape, Node user);

  // ---- attributes and groups (write_attributes.cpp)
  void writeAttributes(const Entity& owner, Node node);
  void writeAttribute(const Attribute& attribute, Node owner, Node definition);
  void writeGroup(const Group& group);
  void writeAttributeList();

  struct Identified {
    int wanted;  // 0 for any
    std::uint32_t row;
  };

  NodeTable& nodes_;
  DefinitionNodes& definitions_;
  Tag tag_;
  Node part_;
  ByTag<Node> entityNodes_;
  ByTag<std::array<Node, 2>> shapeNodes_;        // by sense
  std::vector<Identified> identified_;           // with the identifier each would like
  std::map<std::size_t, Node> firstAttributes_;  // by the row of their definition
  bool construction_ = false;                    // whether geometry made now is construction geometry
};

// Of a chain without links back.
inline void push(Node holder, Name head, Node node, Name next) {
  node.set(next, holder.target(head));
  holder.set(head, node);
}

inline void prepend(Node holder, Name head, Node node, Name next, Name previous) {
  if (const Node old = holder.target(head)) old.set(previous, node);
  push(holder, head, node, next);
}

inline void prepend(Node holder, Name head, Node node) { prepend(holder, head, node, "next", "previous"); }

}  // namespace mil::xt
