/*
 * Builds a body from a flat list of classes and the parent and child relations between their
 * indices. The constructor checks the relations and groups them by parent; build then makes
 * vertices, edges and faces in that order, since each step needs the tags of the one before. Uses
 * counted on the way decide which edges are wires and which vertices stand alone, and makeBody
 * arranges the shells and regions. A fault in the lists is thrown with its index and comes back to
 * the caller as the faulty index.
 */
#include "building/building.h"

#include <array>
#include <numeric>
#include <span>

#include "topology/assemble.h"

namespace mil {
namespace {

using Sense = VORNMILTplgySenseEnm;

struct Refusal {
  int index;
};

// Classes not named as a parent here, such as Vertex, hold nothing, so a relation under them is
// refused.
bool mayHold(Class parent, Class child) {
  switch (parent) {
    case Class::Body: return child == Class::Region || child == Class::Shell;
    case Class::Region: return child == Class::Shell;
    case Class::Shell: return child == Class::Face || child == Class::Edge || child == Class::Vertex;
    case Class::Face: return child == Class::Loop;
    case Class::Loop: return child == Class::Edge || child == Class::Vertex;
    case Class::Edge: return child == Class::Vertex;
    default: return false;
  }
}

class ListBuilder {
 public:
  ListBuilder(const VORNMILTplgyDef& lists, BodyType type)
      : classes_(lists.classes),
        type_(type),
        firstRelation_(classes_.size() + 1),
        tags_(classes_.size()),
        uses_(classes_.size()) {
    for (const VORNMILTplgyRelation& relation : lists.relations) {
      // An index out of range is no Refusal: it fails the call instead of being reported as a
      // faulty index.
      require(std::min(relation.parent, relation.child) >= 0 &&
              std::max(relation.parent, relation.child) < std::ssize(classes_));
      expect(mayHold(classes_[relation.parent], classes_[relation.child]), relation.parent);
      // Counted one place further on, so that the running sum gives where each block starts.
      // Parents with 2, 0 and 1 children give 0, 2, 0, 1 and then 0, 2, 2, 3: the third parent's
      // block runs from 2 up to 3.
      ++firstRelation_[relation.parent + 1];
    }
    // The relations of each parent in one block, in the order given.
    std::partial_sum(firstRelation_.begin(), firstRelation_.end(), firstRelation_.begin());
    relations_.resize(lists.relations.size());
    // A writing position for each parent, kept apart because firstRelation_ must go on marking the
    // starts.
    std::vector<std::size_t> next(firstRelation_.begin(), firstRelation_.end() - 1);
    for (const VORNMILTplgyRelation& relation : lists.relations)
      relations_[next[relation.parent]++] = relation;
  }

  VORNMILCreatedTplgy build() {
    for (int i : all(Class::Vertex)) tags_[i] = makeVertex();
    for (int i : all(Class::Edge)) addEdge(i);
    // A wire's faces are not made, so its edges count no fins and become wire edges.
    if (type_ != BodyType::Wire)
      for (int i : all(Class::Face)) addFace(i);
    for (int i : all(Class::Edge)) sortEdge(i);
    for (int i : all(Class::Vertex))
      if (!uses_[i].count) content_.loneVertices.push_back(tags_[i]);

    const Tag body = makeBody(content_, type_ == BodyType::Sheet ? Filling::Void : Filling::Solid);
    const BodyType made = get<Body>(body).type;
    const bool anyType = type_ == BodyType::Unspecified || type_ == BodyType::General;
    // A body that came out as General passes for another type only while general topology is
    // switched on. A mismatch is reported at index 0.
    expect(anyType || made == type_ || (made == BodyType::General && checkSwitches().generalTopology), 0);
    nameContainers(body);
    return {body, tags_, VORNMILTplgyStateEnm::Accepted};
  }

 private:
  static void expect(bool condition, int index) {
    if (!condition) throw Refusal{index};
  }

  // The relations whose parent this is, in the order given.
  std::span<const VORNMILTplgyRelation> children(int parent) const {
    return std::span(relations_)
        .subspan(firstRelation_[parent], firstRelation_[parent + 1] - firstRelation_[parent]);
  }

  std::vector<int> all(Class wanted) const {
    std::vector<int> found;
    for (int i = 0; i < std::ssize(classes_); ++i)
      if (classes_[i] == wanted) found.push_back(i);
    return found;
  }

  void addEdge(int index) {
    const auto ends = children(index);
    expect(ends.size() <= 2, index);
    for (const auto& end : ends) ++uses_[end.child].count;
    // Without vertices the edge is a ring. With one, front and back are the same relation, so the
    // edge starts and ends there.
    tags_[index] =
        ends.empty() ? makeEdge(0, 0) : makeEdge(tags_[ends.front().child], tags_[ends.back().child]);
  }

  void addFace(int index) {
    content_.faces.push_back(tags_[index] = makeFace());
    for (const auto& relation : children(index)) addLoop(relation.child, tags_[index]);
  }

  void addLoop(int index, Tag face) {
    const auto members = children(index);
    // A tag already set means that the loop was listed before, under this face or another. A loop
    // without members is refused as well.
    expect(!tags_[index] && !members.empty(), index);
    // A lone vertex makes a loop without fins. Counting the use keeps that vertex out of the
    // body's lone vertices.
    if (members.size() == 1 && classes_[members[0].child] == Class::Vertex) {
      tags_[index] = makeIsolatedLoop(face, tags_[members[0].child]);
      ++uses_[members[0].child].count;
      return;
    }
    tags_[index] = makeLoop(face);
    Tags fins;
    for (const auto& member : members) {
      expect(classes_[member.child] == Class::Edge && member.sense != Sense::None, index);
      const bool sense = member.sense == Sense::With;
      fins.push_back(appendFin(tags_[index], tags_[member.child], sense));
      // The first fin fills senses[0] and the second senses[1]; a third only raises the count.
      if (Uses& uses = uses_[member.child]; uses.count++ < 2) uses.senses[uses.count - 1] = sense;
    }
    // Each fin must end where the next one starts, the last leading back to the first. Ring edges
    // have 0 at both ends and would match each other, so a loop of several fins also needs real
    // vertices; a single ring passes.
    for (std::size_t i = 0; i < fins.size(); ++i)
      expect(endOfFin(fins[i]) == startOfFin(fins[(i + 1) % fins.size()]) &&
                 (fins.size() == 1 || endOfFin(fins[i])),
             index);
  }

  // From what was noted as the fins were made: a large body's edges are not visited again.
  void sortEdge(int index) {
    const Uses& fins = uses_[index];
    // Two fins of opposite sense, as where two faces meet. A solid accepts nothing else and a
    // sheet also a single fin, so both refuse an edge without fins.
    const bool paired = fins.count == 2 && fins.senses[0] != fins.senses[1];
    expect(type_ != BodyType::Solid || paired, index);
    expect(type_ != BodyType::Sheet || paired || fins.count == 1, index);
    if (!fins.count) content_.wireEdges.push_back(tags_[index]);
  }

  Tag shellHolding(Tag member) const {
    // A face lies in two shells and counts for the one behind it. A tag of 0 or of another class
    // gives 0.
    if (const Face* face = find<Face>(member)) return face->backShell;
    return is<Edge>(member) ? get<Edge>(member).shell : is<Vertex>(member) ? get<Vertex>(member).shell : 0;
  }

  // A shell or region of the lists is the one that its first member came to lie in.
  void nameContainers(Tag body) {
    const auto firstChild = [&](int i) { return children(i).empty() ? 0 : tags_[children(i)[0].child]; };
    const Tags shells = shellsOf(body);
    // Shells come before regions, because a region finds itself through the tag of its first
    // shell. A shell without a usable first member takes the body's first shell, and a region
    // without one the body's first region.
    for (int i : all(Class::Shell)) {
      const Tag shell = shellHolding(firstChild(i));
      tags_[i] = shell || shells.empty() ? shell : shells[0];
    }
    for (int i : all(Class::Region))
      tags_[i] = firstChild(i) ? get<Shell>(firstChild(i)).region : get<Body>(body).regions[0];
    for (int i : all(Class::Body)) tags_[i] = body;
  }

  // A reference, so the lists must outlive the builder.
  const std::vector<Class>& classes_;
  BodyType type_;
  std::vector<std::size_t> firstRelation_;  // of each parent, and one past the last
  std::vector<VORNMILTplgyRelation> relations_;
  Tags tags_;
  // Of an edge, its fins and the senses of the first two; of a vertex, the edges and loops that it ends or
  // stands in.
  struct Uses {
    int count = 0;
    std::array<bool, 2> senses{};
  };
  std::vector<Uses> uses_;
  BodyContent content_;
};

}  // namespace

VORNMILCreatedTplgy createTopology(const VORNMILTplgyDef& lists, BodyType type) {
  try {
    Savepoint savepoint;
    VORNMILCreatedTplgy created = ListBuilder(lists, type).build();
    // Reached only when build returns; a Refusal leaves the block earlier, and the savepoint then
    // takes back what was made.
    savepoint.keep();
    return created;
  } catch (const Refusal& refusal) {
    return {.faultyIndex = refusal.index};
  }
}

}  // namespace mil
