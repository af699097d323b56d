#include "check/check.h"

#include <bitset>
#include <set>

#include "check/faults.h"
#include "measure/measure.h"
#include "measure/piercing.h"
#include "store/links.h"

namespace mil {
namespace {

using Level = VORNMILGeometryLevelEnm;

bool isOutsideSizeBox(const Box& box) {
  const Box allowed = Box{{}, {}}.grown(VORNMILLimits::sizeBox + resolution);
  return !box.empty() && !(allowed.contains(box.low) && allowed.contains(box.high));
}

// The curve that stands for the edge in a fault.
Tag curveOfEdge(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  return edge.curve || edge.fins.empty() ? edge.curve : get<Fin>(edge.fins[0]).curve;
}

// The groups of checks, each run whole or not at all. The geometry's comes last, with one bit for each level.
enum class Group {
  Structure,
  Attributes,
  SizeBox,
  Fit,
  Continuity,
  Boundary,
  Loops,
  FacePairs,
  Shells,
  Geometry
};
constexpr auto geometryBit = static_cast<std::size_t>(Group::Geometry);
using Groups = std::bitset<geometryBit + static_cast<std::size_t>(Level::ShortEdges) + 1>;

// The groups that found nothing in one body while the model has not changed at all. Healers check a body
// again and again, often with nothing edited in between, and a body of many faces is walked whole each time.
// The epoch rises with every edit, creation, deletion and undo, and never comes back, so the pair of body and
// epoch names one state of the body for the life of the process.
struct SoundGroups {
  Tag body = 0;
  std::uint64_t epoch = 0;
  Groups groups;

  bool holdFor(Tag subject) const { return body == subject && epoch == modelEpoch(); }
};

SoundGroups& soundGroups() {
  static SoundGroups known;
  return known;
}

class Checker {
 public:
  Checker(Tag subject, const CheckOptions& options) : subject_(subject), options_(options) {}

  Faults run() {
    const bool body = is<Body>(subject_);
    if (const SoundGroups& known = soundGroups(); known.holdFor(subject_)) sound_ = known.groups;
    if ((wantedGroups() & ~sound_).none()) return {};
    if (due(Group::Structure) && !isWellLinked(subject_)) return {{subject_, 0, {}, FaultState::Corrupt}};
    gather();
    group(Group::Attributes, [&] { checkAttributes(subject_, found_); });
    group(Group::Geometry, [&] { checkGeometry(); });
    group(Group::SizeBox, [&] { checkSizeBox(); });
    group(Group::Fit, [&] { checkFit(); });
    group(Group::Continuity, [&] {
      eachFace(checkFaceContinuity);
      eachEdge(checkEdgeContinuity);
    });
    group(Group::Boundary, [&] { eachFace(checkBoundary); });
    group(Group::Loops, [&] { eachFace(checkLoops); });
    group(Group::FacePairs, [&] { checkFacePairs(); });
    group(Group::Shells, [&] {
      eachFace([](Tag face, Faults&) { FaceDomain::of(face); });
      checkShells(subject_, faces_.size() == allFaces_.size(), found_);
    });
    if (body && faults_.empty() && options_.maxFaults > 0) rememberSound();
    return faults_;
  }

 private:
  void gather() {
    if (!is<Edge>(subject_)) allFaces_ = is<Face>(subject_) ? Tags{subject_} : facesOf(subject_);
    allEdges_ = is<Edge>(subject_) ? Tags{subject_} : inCreationOrder(edgesOf(subject_));
    vertices_ = inCreationOrder(verticesOf(subject_));
    std::ranges::copy_if(allFaces_, std::back_inserter(faces_), isTraceable);
    std::ranges::copy_if(allEdges_, std::back_inserter(edges_), isPlaced);
  }

  bool wanted(Group which) const {
    const bool body = is<Body>(subject_);
    switch (which) {
      case Group::Structure: return body && !options_.skipStructure;
      case Group::Attributes: return body && !options_.skipAttributes;
      case Group::Geometry: return options_.geometryLevel != Level::None;
      case Group::SizeBox: return !options_.skipSizeBox;
      case Group::Fit: return !options_.skipFit;
      case Group::Continuity: return !options_.skipContinuity && checkSwitches().continuity;
      case Group::Boundary: return !options_.skipBoundary;
      case Group::Loops: return !options_.skipLoops;
      case Group::FacePairs: return body && !options_.skipFacePairs;
      case Group::Shells: return body && !options_.skipShells;
    }
    return false;
  }

  std::size_t bitOf(Group which) const {
    const auto bit = static_cast<std::size_t>(which);
    return which == Group::Geometry ? bit + static_cast<std::size_t>(options_.geometryLevel) : bit;
  }

  Groups wantedGroups() const {
    Groups groups;
    for (std::size_t which = 0; which <= geometryBit; ++which)
      if (wanted(static_cast<Group>(which))) groups.set(bitOf(static_cast<Group>(which)));
    return groups;
  }

  // A group known to find nothing finds nothing here too, in as many faces and edges or fewer, and so takes
  // none away from the groups after it.
  bool due(Group which) const { return wanted(which) && !sound_[bitOf(which)]; }

  // A check that found nothing, with room for a fault, ran every group it wanted to the end, on all the
  // body's faces and edges.
  void rememberSound() const {
    SoundGroups& known = soundGroups();
    if (!known.holdFor(subject_)) known = {subject_, modelEpoch(), {}};
    known.groups |= wantedGroups();
  }

  // Runs one group of checks while there is room for faults, and keeps each new one once.
  void group(Group which, Step<void> checks) {
    if (!due(which) || std::ssize(faults_) >= options_.maxFaults) return;
    found_.clear();
    checks();
    std::ranges::stable_sort(found_, {}, &Fault::entity);
    for (const Fault& fault : found_) {
      const bool ofOtherFace = is<Face>(subject_) && is<Face>(fault.entity) && fault.entity != subject_;
      const bool placeTells = fault.state == FaultState::MissingVertex;
      if (!ofOtherFace && std::ssize(faults_) < options_.maxFaults &&
          (placeTells || seen_.emplace(fault.state, fault.entity, fault.entity2).second))
        faults_.push_back(fault);
    }
  }

  // Geometry that cannot be evaluated is a fault, not a failure of the check; its owner is then left alone.
  template <class Check, class GeometryOf>
  void each(Tags& entities, const Check& checkOne, const GeometryOf& geometryOf) {
    std::erase_if(entities, [&](Tag tag) {
      try {
        checkOne(tag, found_);
        return false;
      } catch (const Failure&) {
        found_.push_back({geometryOf(tag), 0, {}, FaultState::InvalidGeometry});
        return true;
      }
    });
  }
  template <class Check>
  void eachFace(const Check& checkOne) {
    each(faces_, checkOne, [](Tag face) { return get<Face>(face).surface; });
  }
  template <class Check>
  void eachEdge(const Check& checkOne) {
    each(edges_, checkOne, curveOfEdge);
  }

  // A flaw beside the face or beyond the edge does the body no harm.
  void checkGeometry() {
    eachFace([&](Tag face, Faults& faults) {
      const auto isUsed = [&](const Vec3& p) {
        const auto domain = FaceDomain::of(face);
        return domain->contains(domain->surface->invert(p)) && !domain->boundaryAt(p, unusedBeyond);
      };
      checkShape(get<Face>(face).surface, options_.geometryLevel, isUsed, faults);
    });
    eachEdge([&](Tag tag, Faults& faults) {
      const Edge& edge = get<Edge>(tag);
      const auto isUsed = [&](const Vec3& p) {
        const Path path = edgePath(tag);
        return distance(path.curve->at(path.curve->invertWithin(p, path.interval)), p) <= unusedBeyond;
      };
      if (edge.curve) checkShape(edge.curve, options_.geometryLevel, isUsed, faults);
      for (Tag fin : edge.fins)
        if (const Tag curve = get<Fin>(fin).curve) checkShape(curve, Level::Validity, isUsed, faults);
      if (tag == subject_ && options_.geometryLevel == Level::ShortEdges && edge.start &&
          edgeLength(tag) < toleranceOf(edge.start) + toleranceOf(edge.end))
        faults.push_back({tag, 0, {}, FaultState::SelfIntersecting});
    });
  }

  void checkSizeBox() {
    const auto test = [&](Tag topology, Tag geometry) {
      if (isOutsideSizeBox(boxOf(topology))) found_.push_back({geometry, 0, {}, FaultState::InvalidGeometry});
    };
    eachFace([&](Tag face, Faults&) { test(face, get<Face>(face).surface); });
    eachEdge([&](Tag edge, Faults&) { test(edge, curveOfEdge(edge)); });
    for (Tag vertex : vertices_)
      if (get<Vertex>(vertex).shell) test(vertex, get<Vertex>(vertex).point);
  }

  void checkFit() {
    const auto expect = [&](Tag topology, bool present) {
      if (!present) found_.push_back({topology, 0, {}, FaultState::MissingGeometry});
    };
    for (Tag face : allFaces_) expect(face, get<Face>(face).surface);
    for (Tag edge : allEdges_) expect(edge, hasGeometry(edge));
    for (Tag vertex : vertices_) expect(vertex, get<Vertex>(vertex).point);
    eachFace(checkFaceFit);
    eachEdge(checkEdgeFit);
    eachFace(checkFaceWithinBoundary);
  }

  void checkFacePairs() {
    eachFace([](Tag face, Faults&) { boxOf(*FaceDomain::of(face)); });
    for (const FaceCut& cut : findCuts(faces_))
      found_.push_back({faces_[cut.first], faces_[cut.second], cut.position, FaultState::FacesCross});
  }

  Tag subject_;
  const CheckOptions& options_;
  Tags allFaces_, allEdges_, vertices_;
  Tags faces_, edges_;  // those whose geometry can be followed
  Faults found_, faults_;
  Groups sound_;
  std::set<std::tuple<FaultState, Tag, Tag>> seen_;
};

}  // namespace

bool isPlaced(Tag tag) {
  const Edge& edge = get<Edge>(tag);
  return hasGeometry(tag) && (!edge.start || (get<Vertex>(edge.start).point && get<Vertex>(edge.end).point));
}

Faults check(Tag tag, const CheckOptions& options) {
  const Kind kind = entity(tag).kind;
  require(kind == Kind::Body || kind == Kind::Face || kind == Kind::Edge || kind == Kind::Geometry);
  if (kind != Kind::Geometry) return Checker(tag, options).run();
  Faults faults;
  checkShape(
      tag, options.geometryLevel, [](const Vec3&) { return true; }, faults);
  faults.resize(std::min<std::size_t>(faults.size(), std::max(options.maxFaults, 0)));
  return faults;
}

Faults checkFacePair(Tag face, Tag other) {
  require(face != other);
  const auto cut = findCut(Target(std::min(face, other)), Target(std::max(face, other)));
  return cut ? Faults{{face, other, *cut, FaultState::FacesCross}} : Faults{};
}

}  // namespace mil
