#include "check/check.h"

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

class Checker {
 public:
  Checker(Tag subject, const CheckOptions& options) : subject_(subject), options_(options) {}

  Faults run() {
    const bool body = is<Body>(subject_);
    if (body && !options_.skipStructure && !isWellLinked(subject_))
      return {{subject_, 0, {}, FaultState::Corrupt}};
    gather();
    group(body && !options_.skipAttributes, [&] { checkAttributes(subject_, found_); });
    group(options_.geometryLevel != Level::None, [&] { checkGeometry(); });
    group(!options_.skipSizeBox, [&] { checkSizeBox(); });
    group(!options_.skipFit, [&] { checkFit(); });
    group(!options_.skipContinuity && checkSwitches().continuity, [&] {
      eachFace(checkFaceContinuity);
      eachEdge(checkEdgeContinuity);
    });
    group(!options_.skipBoundary, [&] { eachFace(checkBoundary); });
    group(!options_.skipLoops, [&] { eachFace(checkLoops); });
    group(body && !options_.skipFacePairs, [&] { checkFacePairs(); });
    group(body && !options_.skipShells, [&] {
      eachFace([](Tag face, Faults&) { FaceDomain::of(face); });
      checkShells(subject_, faces_.size() == allFaces_.size(), found_);
    });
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

  // Runs one group of checks while there is room for faults, and keeps each new one once.
  void group(bool wanted, Step<void> checks) {
    if (!wanted || std::ssize(faults_) >= options_.maxFaults) return;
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
