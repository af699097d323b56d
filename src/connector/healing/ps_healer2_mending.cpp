// Closes the gaps of solids, and takes out the faces that cannot be saved.
#include "attributes/ps_attribtransfer.h"
#include "building/ps_stitcher.h"
#include "checks/queries.h"
#include "healing/ps_healer2.h"
#include "repairs/shared_repairs.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using enum VORNMILResult;

namespace {

constexpr VORNMILBodyCheckOpt mendProfile = checkOnly(Ps_Tests::Fit | Ps_Tests::Shells);

// Answers the vertices of what the kernel could not mend.
VORNHashList<Ps_VertexTag> mendEdges(const Ps_Edges& edges) {
  // What the kernel leaves comes back as vertices in a set, so one shared by two edges is treated
  // once: edges with ends 1, 2 and 2, 3 give 1, 2, 3. An end can be null and must not become a
  // handle.
  VORNMILTags edgesLeft, verticesLeft;
  ignore(Ps_Rollback::guardedCall([&] { return VORNMILMenden(tagsOf(edges), edgesLeft, verticesLeft); }),
         Dropped::JudgedAfter);
  VORNHashList<Ps_VertexTag> vertices;
  for (int edge : edgesLeft)
    for (int vertex : endsOfEdge(edge))
      if (vertex) vertices.insert(Ps_VertexTag(vertex));
  for (int vertex : verticesLeft) vertices.insert(Ps_VertexTag(vertex));
  return vertices;
}

Ps_Faults loopFaults(Ps_BodyTag body) {
  // The second argument grows with the body but does not drop below 1000: 40 faces give 1000, 5000
  // faces give 5000.
  return bodyFaults(body,
                    checkOnly(Ps_Tests::Loops, std::max(1000, countOf(askOr(VORNMILBodyGetFaces, body)))));
}

// classifyFaceLoops sets the kind, and fixBadLoopCase sets markBad when the face should go.
// RemoveBadLoop heeds the mark only if the repair also answered success.
struct BadLoopRecord {
  enum class Case { MayBeReversed = 1, Unclear = 2, NoLoop = 3, OnlyHoles = 4, Other = 5 };
  int face = 0;
  bool markBad = false;
  Case kind = Case::Other;
};

void classifyFaceLoops(BadLoopRecord& record) {
  using enum BadLoopRecord::Case;
  std::vector<VORNMILLoopTypeEnm> types;
  for (int loop : askOr(VORNMILFaceGetLoops, record.face))
    types.push_back(askOr(VORNMILLoopGetType, loop, VORNMILLoopTypeEnm::Untraceable));
  const auto vertices = std::ranges::count(types, VORNMILLoopTypeEnm::Vertex);
  const auto holes = std::ranges::count(types, VORNMILLoopTypeEnm::Inner);
  const bool onCone = classOf(askOr(VORNMILFaceGetSurface, record.face)) == Ps_Class::Cone;

  // The empty list must be tested first, since zero holes out of zero loops would pass for
  // OnlyHoles. Two inner loops give OnlyHoles, an outer and an inner one give MayBeReversed. A
  // vertex loop with one inner loop gives OnlyHoles on a cone, but stays Other on another surface.
  if (types.empty())
    record.kind = NoLoop;
  else if (holds(types, VORNMILLoopTypeEnm::Unclear))
    record.kind = Unclear;
  else if (holes == std::ssize(types) || (vertices == 1 && holes == 1 && onCone))
    record.kind = OnlyHoles;
  else if (vertices == 0)
    record.kind = MayBeReversed;
}

VORNMILResult setFaceEdgeTolerance(const BadLoopRecord& record) {
  constexpr double tolerance = 1e-5;
  // Stops at the first edge that refuses; the edges before it keep their new tolerance.
  for (int edge : askOr(VORNMILFaceGetEdges, record.face))
    if (const VORNMILResult result = VORNMILEdgeSetTolerance(edge, tolerance); !ok(result)) return result;
  return Ok;
}

void deleteFaceIsolatedLoops(const BadLoopRecord& record) {
  for (int loop : askOr(VORNMILFaceGetLoops, record.face))
    ignore(VORNMILLoopDeleteIsolated(loop), Dropped::Cleanup);
}

VORNMILResult fixBadLoopCase(BadLoopRecord& record) {
  classifyFaceLoops(record);
  switch (record.kind) {
    using enum BadLoopRecord::Case;
    case Unclear: return setFaceEdgeTolerance(record);
    case NoLoop: record.markBad = true; return Ok;
    // A face that still reports faults is reattached a second time, and that call's result is the
    // answer. Unlike OnlyHoles, this case does not mark the face for removal.
    case MayBeReversed: {
      const VORNMILResult result = reattachFaceSurface(record.face);
      return faceCheckReportsFaults(record.face) ? reattachFaceSurface(record.face) : result;
    }
    case OnlyHoles: {
      const VORNMILResult result = reattachFaceSurface(record.face);
      record.markBad = faceCheckReportsFaults(record.face);
      return result;
    }
    case Other: deleteFaceIsolatedLoops(record);
  }
  return NotDone;
}

// The sheets stay as they are unless they make exactly one body.
VORNMILTags sewnIfWhole(const VORNMILTags& sheets) {
  // Holds only for this scope, so that the sewing does not drop narrow sheets that are still
  // needed.
  const VORNScopedOption keepSlivers(Ps_OptionDoc::RemoveSliverSheets, false);
  Ps_Bodies sewn = handlesOf<Ps_BodyTag>(sheets);
  // The count is tested inside the guard, so a sewing that ends in two bodies is rolled back as a
  // failure and the caller gets its own sheets again.
  const bool whole = Ps_Rollback::guarded([&] {
    return Ps_Stitcher(true).StitchBodies(sewn, false, false).IsCompleteSuccess() && sewn.size() == 1;
  });
  return whole ? tagsOf(sewn) : sheets;
}

}  // namespace

// Works in two phases: each fault gets its own repair, which may hand back edges, then the kernel
// mends all those edges in one call. Vertices of whatever is left get a wider tolerance as the
// last resort. The set keeps an edge named by several faults from being passed twice.
bool Ps_Healer2::MendBody2() {
  const Ps_ContinuityCheckGuard continuity(true);
  const Ps_Faults faults = bodyFaults(_body, mendProfile);
  if (faults.empty()) {
    _cleanModel = false;
    return true;
  }
  VORNHashList<Ps_EdgeTag> edges;
  const auto mendLater = [&](const Ps_Edges& more) {
    for (Ps_EdgeTag edge : more) edges.insert(edge);
  };
  for (const VORNMILCheckError& fault : faults) mendLater(mendFault(fault));
  if (isDeep()) mendLater(mendDeeply());
  for (Ps_VertexTag vertex : mendEdges(edges.list())) ignore(TolerizeVertex(vertex), Dropped::JudgedAfter);
  return true;
}

Ps_Edges Ps_Healer2::mendFault(const VORNMILCheckError& fault) {
  // Which entity needs the repair depends on the state: the second one for vertices or edges that
  // miss their geometry, the first one for touching vertices and for a missing vertex.
  switch (fault.state) {
    using enum Ps_FaultState;
    case BadEdgeOrder: _cleanModel = true; break;
    case VertexOffEdge:
    case VertexOffFace: {
      const Ps_Edges edges = handlesOf<Ps_EdgeTag>(edgesAtVertex(fault.entity2));
      if (edges.empty())
        ignore(TolerizeVertex(fault.entity2),
               Dropped::JudgedAfter);  // an apex, which no mending of edges reaches
      return edges;
    }
    case EdgeOffFace:
      ignore(fixEdgeOffFace(Ps_EdgeTag(fault.entity2), isDeep()), Dropped::JudgedAfter);
      break;
    case VerticesTouch:
      _cleanModel = true;
      // Shrinking the tolerances comes first because it can save the edge; if the edge is still
      // unsound, the guard restores them before the next repair looks at it.
      if (isDeep()) Ps_Rollback::guarded([&] { return DoOptimiseEdge(fault.entity); });
      ignore(FixEdgeVerticesTouch(fault.entity), Dropped::JudgedAfter);
      return {Ps_EdgeTag(fault.entity)};  // if it is still there, short neighbours may have to go with it
    case MissingVertex: ignore(imprintPosition(fault.entity, fault.point), Dropped::JudgedAfter); break;
    case BadRegions: ignore(VORNMILBodyRepairShells(_body), Dropped::JudgedAfter); break;
    default: break;
  }
  return {};
}

Ps_Edges Ps_Healer2::mendDeeply() {
  constexpr double beyondCeiling = 1;  // leaves only the rule for a vertex that is off its edge
  Ps_Edges edges;
  // A fresh check, because the repairs of mendFault have changed the body since the caller's list
  // was made.
  for (const VORNMILCheckError& fault : bodyFaults(_body, checkOnly(Ps_Tests::All))) {
    if (classOf(fault.entity2) == Ps_Class::Edge) edges.emplace_back(fault.entity2);
    switch (fault.state) {
      using enum Ps_FaultState;
      case VerticesTouch:
        ignore(FixEdgeVerticesTouch(fault.entity, Collapse::Always), Dropped::JudgedAfter);
        break;
      case VertexOffEdge:
      case VertexOffFace: ignore(TolerizeVertex(fault.entity2, beyondCeiling), Dropped::JudgedAfter); break;
      case BoundaryCrosses: _cleanModel = true; break;
      default: break;
    }
  }
  return edges;
}

VORNMILResult Ps_Healer2::RemoveBadLoop() {
  const Ps_Faults faults = loopFaults(Ps_BodyTag(_body));
  VORNMILResult result = faults.result;
  for (const VORNMILCheckError& fault : faults) {
    if (fault.state != Ps_FaultState::BadLoops) continue;
    BadLoopRecord record{fault.entity};
    result = fixBadLoopCase(record);
    if (ok(result) && record.markBad) _badFaces.push_back(record.face);
  }
  // The result is that of the last bad loop treated, or of the check itself when there was none.
  return result;
}

// The one repair of loops that risks nothing, for files that give a face the wrong side of its surface.
void Ps_Healer2::turnReversedFaces() {
  for (const VORNMILCheckError& fault : loopFaults(Ps_BodyTag(_body)))
    Ps_Rollback::guarded(
        [&] { return ok(reattachFaceSurface(fault.entity)) && !faceCheckReportsFaults(fault.entity); });
}

bool Ps_Healer2::IsSliver(int face) {
  constexpr double leastPerimeter = 1e-10, widest = 2e-5;  // as area over perimeter
  if (const bool* known = _sliverCache.find(face)) return *known;
  if (!askOr(VORNMILFaceGetSurface, face)) return false;
  double area = 0, perimeter = 0;
  getMassProps(face, area, perimeter);
  // Area over perimeter is about half the width of a long strip: 10 by 1e-5 gives 5e-6, a sliver,
  // while 10 by 1e-4 gives 5e-5, which is none. The perimeter test also keeps the division from
  // meeting zero.
  return _sliverCache[face] = perimeter > leastPerimeter && std::abs(area / perimeter) < widest;
}

bool Ps_Healer2::DetectSliverFacesHavingIntersection() {
  // Earlier stages may have filled the list already, so only growth during this call counts as a
  // find.
  const std::size_t before = _badFaces.size();
  for (int face : askOr(VORNMILBodyGetFaces, _body))
    if (IsFaceSelfIntersecting(face) && IsSliver(face)) _badFaces.push_back(face);
  return _badFaces.size() > before;
}

VORNMILResult Ps_Healer2::RemoveBadFacesFromBody() {
  // Once other bodies stand for this one, what is left of it would only double them.
  if (_badFaces.empty() || !_cocoon.empty()) return Ok;
  // A face can be listed twice, for a bad loop and as a sliver; the set has it counted, announced
  // and removed once.
  VORNHashList<int> bad;
  int slivers = 0;
  for (int face : _badFaces)
    if (bad.insert(face)) {
      // Slivers are counted here because the faces can no longer be measured once they are
      // removed.
      slivers += IsSliver(face);
      announceFaceRemoved(face);
    }

  // A sliver whose neighbours close over it takes nothing away from the shape.
  const bool closed = Ps_BodyTag(_body).RemoveFaces(bad.list());
  // With five bad faces, two of them slivers, a closed body reports three losses and one that did
  // not close reports five.
  for (int lost = closed ? slivers : 0; lost < countOf(bad); ++lost)
    VORNLossEvent::Fire(VORNLossKind::Face, "A face that could not be repaired was removed.");
  if (closed) {
    // The entry also makes a further call of this method return at once.
    _cocoon.push_back(_body);
    return Ok;
  }

  VORNMILTags kept = askOr(VORNMILBodyGetFaces, _body);
  std::erase_if(kept, [&](int face) { return bad.contains(face); });
  // With no face left there is nothing to rebuild: the cocoon stays empty and the flag tells the
  // caller to drop the body.
  _shdRemoveBody = kept.empty();
  return kept.empty() ? Ok : rebuildFromFaces(kept);
}

// As solids where the faces still close, else as few sheets as they make.
VORNMILResult Ps_Healer2::rebuildFromFaces(const VORNMILTags& faces) {
  const bool solid = _bodyType == Ps_BodyType::Solid;
  VORNMILResult result =
      solid ? VORNMILFacesMakeSolidBodies(faces, VORNMILFaceRepairOptEnm::Cap, _cocoon) : NotDone;
  // A body that was no solid starts here with NotDone, which this call overwrites. Sewing is tried
  // only for former solids.
  if (_cocoon.empty() && ok(result = VORNMILFaceMakeSheetBodies(faces, _cocoon)) && solid)
    _cocoon = sewnIfWhole(_cocoon);
  if (_cocoon.empty())
    for (int face : faces) {
      if (int sheet = 0; ok(result = VORNMILFaceMakeSheetBody({face}, sheet)))
        _cocoon.push_back(sheet);
      else
        VORNLossEvent::Fire(VORNLossKind::Face, "A face could not be made into a sheet.");
    }
  for (int body : _cocoon) Ps_AttribTransfer::transferAttribs(_body, body);
  return result;
}

VORNMILResult Ps_Healer2::FixBodyStateInsideOut() { return reverseIfInsideOut(_body); }

// Makes its own check, since faces may have gone since the first mending. Only the check and the
// shell repair shape the result; the outcomes of the edge repairs are dropped.
VORNMILResult Ps_Healer2::FixRemainingErrors() {
  const Ps_ContinuityCheckGuard continuity(true);
  const Ps_Faults faults = bodyFaults(_body, mendProfile);
  VORNMILResult result = faults.result;
  for (const VORNMILCheckError& fault : faults) {
    switch (fault.state) {
      using enum Ps_FaultState;
      case BadRegions: result = VORNMILBodyRepairShells(_body); break;
      case EdgeOffFace: ignore(fixEdgeOffFace(Ps_EdgeTag(fault.entity2), true), Dropped::JudgedAfter); break;
      case VertexOffEdge:
      case VertexOffFace:
        // The fault names only the vertex, so each edge that meets there is repaired, with a retry
        // at a coarser tolerance.
        for (int edge : edgesAtVertex(fault.entity2)) ignore(EdgeRepair(edge, true), Dropped::JudgedAfter);
        break;
      default: break;
    }
  }
  return result;
}
