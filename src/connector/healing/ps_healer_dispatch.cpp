// What a pass does about each state of fault. An earlier repair of the pass may have removed its entities.
#include <utility>

#include "building/ps_createbody.h"
#include "building/ps_stitcher.h"
#include "checks/queries.h"
#include "healing/ps_healer_passes.h"
#include "healing/trimmed_sheets.h"
#include "model/ps_curvetag.h"
#include "model/ps_shelltag.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using enum Ps_FaultState;

namespace {

// From this version on the kernel checks SP-curves, and measures slivers less kindly.
bool isModernKernel() {
  constexpr int firstModernVersion = 15;
  VORNMILNativeSystemVersion version;
  return ok(VORNMILSessionGetNativeVersion(version)) && version.major >= firstModernVersion;
}

// Deletes a face of a sheet that is much longer than wide.
void dropSliverCarrying(Ps_CurveTag curve) {
  // For a long strip, area over perimeter is about half the width, so the limit takes strips up to
  // about 1.4e-4 wide. A strip 1 long and 1e-4 wide gives 1e-4 / 2.0002, about 5e-5, and goes; one
  // 2e-4 wide gives about 1e-4 and stays.
  constexpr double leastPerimeter = 1e-10, widest = 7e-5;
  const int face = askOr(VORNMILCoedgeGetFace, askOr(VORNMILGetCurveCoedge, curve));
  double area = 0, perimeter = 0;
  // The tests run left to right, so the perimeter is known to exceed its minimum before it
  // divides. The deletion comes last, and the loss is reported just when it succeeded.
  if (askOr(VORNMILBodyGetType, askOr(VORNMILFaceGetBody, face)) == Ps_BodyType::Sheet &&
      getMassProps(face, area, perimeter) && perimeter > leastPerimeter &&
      std::abs(area / perimeter) < widest &&
      ok(Ps_Rollback::guardedCall([&] { return VORNMILFaceDeleteFromSheetBody(face); })))
    VORNLossEvent::Fire(VORNLossKind::Face, "A sliver face with an invalid boundary is left out.");
}

// A face on a lemon that has its surface the wrong way up takes in the tips.
void addMissingVertex(Ps_FaceTag face, const VORNMILVector& position) {
  const bool lemon = askOr(VORNMILGetTorus, askOr(VORNMILFaceGetSurface, face)).majorRadius < 0;
  const auto turnOver = [&] {
    return ok(reattachFaceSurface(face)) &&
           faceFaults(face, checkOnly(Ps_Tests::Fit | Ps_Tests::Boundary | Ps_Tests::Loops)).empty();
  };
  if (!lemon || !Ps_Rollback::guarded(turnOver))
    ignore(imprintPosition(face, position), Dropped::JudgedAfter);
}

// All or none.
VORNMILTags sheetOfEachFace(const VORNMILTags& faces) {
  VORNMILTags sheets;
  const bool made = Ps_Rollback::guarded([&] {
    for (int face : faces) sheets.push_back(ask(VORNMILFaceMakeSheetBody, {face}));
    return true;
  });
  // When a later face fails, the list still holds the tags of sheets made before it, which the
  // rollback has undone, so an empty list is returned instead.
  return made ? sheets : VORNMILTags{};
}

}  // namespace

// Takes the faults in their listed order. Next::Fault means that the next one can be handled;
// another answer ends the walk and goes to the caller, and the rest of the list is left.
Ps_Healer::Passes::Next Ps_Healer::Passes::handleFaults() {
  bool reversed = false;
  for (const Fault& fault : faults_) {
    // Reversing a body is its own inverse: two InsideOut faults handled one after the other would
    // leave it as it was, so the first reverses it and later ones are skipped.
    if (fault.state == InsideOut && std::exchange(reversed, true)) continue;
    if (const Next next = handle(fault, &fault == faults_.data()); next != Next::Fault) return next;
  }
  return Next::Pass;
}

Ps_Healer::Passes::Next Ps_Healer::Passes::handle(const Fault& fault, bool first) {
  const int entity = fault.entity;
  if (!isEntity(entity)) return Next::Fault;
  switch (fault.state) {
    case InsideOut: ignore(VORNMILReverseBodyOrientation(body_), Dropped::JudgedAfter); break;
    case EdgeReversed: fixReversedEdge(Ps_EdgeTag(entity)); break;
    // The edge is in entity2, which the test above did not look at; an edge without faces is left
    // alone by the repair.
    case EdgeOffFace: return fixEdgeOffFace(Ps_EdgeTag(fault.entity2));
    case VertexOffEdge: fixVertexOffEdge(Ps_EdgeTag(entity), Ps_VertexTag(fault.entity2)); break;
    case VertexOffFace: fixVertexOffFace(Ps_FaceTag(entity), Ps_VertexTag(fault.entity2)); break;
    case TangentBreak: fixTangentBreak(entity); break;
    case SelfIntersecting: fixSelfIntersection(fault); break;
    case Degenerate: fixDegenerateGeometry(entity); break;
    case InvalidGeometry: fixInvalidGeometry(entity); break;
    case BadLoops: {
      const VORNMILResult result = healer_.fixBadLoops(entity);
      // Remembered so that fixVertexOffFace does not build a surface sheet for a face whose loops
      // could not be repaired.
      if (result == VORNMILResult::RepairFailed || result == VORNMILResult::NotDone) badFaces_.insert(entity);
      break;
    }
    case BoundaryCrosses: return fixCrossing(fault, first);
    case MissingVertex: addMissingVertex(Ps_FaceTag(entity), fault.point); break;
    case VerticesTouch: ignore(healer_.fixEdgeVerticesTouch(entity), Dropped::JudgedAfter); break;
    case BadEdgeOrder: return fixEdgeOrder(Ps_FaceTag(entity));
    case MissingGeometry: fixMissingCurve(Ps_EdgeTag(entity)); break;
    case SPCurvesApart: healer_.fixEdgeBadSPCurves(entity); break;
    case BadRegions:
    case ShellDisconnected: return separateShells(fault.state);
    case FaceWithinTolerance: closeSwallowedFace(Ps_FaceTag(entity)); break;
    default: break;
  }
  return Next::Fault;
}

// An edge runs with the curve that it is given, so one wrongly said to run against its curve just gets it
// again.
void Ps_Healer::Passes::fixReversedEdge(Ps_EdgeTag edge) {
  int curve = 0;
  bool sense = true;
  ignore(VORNMILEdgeGetOrientedCurve(edge, curve, sense), Dropped::Preset);
  // A true sense means that the edge already runs with its curve, so the curve itself has to be
  // turned; with a false one, attaching the same curve again is enough. If the query failed, curve
  // is still 0 and nothing is done.
  if (curve)
    ignore(sense ? healer_.reverseEdge(edge) : VORNMILEdgeAttachCurves({edge}, {curve}),
           Dropped::JudgedAfter);
}

Ps_Healer::Passes::Next Ps_Healer::Passes::fixEdgeOffFace(Ps_EdgeTag edge) {
  const VORNMILTags faces = askOr(VORNMILEdgeGetFaces, edge);
  for (int face : faces)
    if (faceCheckReportsFaults(face)) ignore(healer_.fixBadLoops(face), Dropped::JudgedAfter);
  if (faces.empty() || healer_.makeEdgeTolerant(edge, true) != VORNMILResult::EdgeTooShort)
    return Next::Fault;
  if (healer_.removeSmallEdges(edge)) {
    ignore(healer_.makeEdgeTolerant(edge, true), Dropped::JudgedAfter);
    return Next::Fault;
  }
  // A triangular patch that was given four edges, one of which has nowhere to lie.
  VORNMILVector tip;
  const bool rebuilt = isEntity(edge) && ask(VORNMILBodyGetFaces, body_).size() == 1 &&
                       getCollapsedBoundaryPoint(faces[0], tip) &&
                       ask(VORNMILFaceGetEdges, faces[0]).size() == 4 &&
                       edgeLeavesFaceSurface(faces[0], edge) &&
                       remakeFaceAsTrimmedSheet(faces[0], edge, healer_._finalBody, tip);
  return rebuilt ? Next::Finish : Next::Fault;
}

void Ps_Healer::Passes::fixVertexOffEdge(Ps_EdgeTag edge, Ps_VertexTag vertex) {
  constexpr int mostSteps = 100;
  if (healer_.makeVertexTolerant(vertex) == VORNMILResult::EdgeTooShort) {
    healer_.removeSmallEdgesFromVertex(vertex, shortEdge);
    return;
  }
  const auto isStillOff = [&] {
    int named = 0;
    return findEdgeFaultEntity(edge, named, VertexOffEdge) && named == vertex;
  };
  if (!isStillOff()) return;
  // The tolerance grows by a tenth of its present value per step: from 1e-5 the tries run 1.1e-5,
  // 1.2e-5 and so on, and the hundredth is 1.1e-4, eleven times the start.
  const double step = toleranceOfVertex(vertex) / 10;
  // The two end tolerances together must stay below the chord, or the vertices would swallow the
  // edge. With a chord of 1e-3 and 1e-5 at the other end, this vertex must stay below 9.9e-4.
  const double room = chordOfEdge(edge) - toleranceOfVertex(otherEndOfEdge(edge, vertex));
  Ps_Rollback::guarded([&] {
    double tolerance = toleranceOfVertex(vertex) + step;
    for (int i = 0; i < mostSteps && tolerance < room; ++i, tolerance += step) {
      asserted(VORNMILVertexSetTolerance(vertex, tolerance));
      if (!isStillOff()) break;
    }
    // Returning true keeps the last tolerance set, even if the steps ran out first.
    return true;
  });
}

void Ps_Healer::Passes::fixVertexOffFace(Ps_FaceTag face, Ps_VertexTag vertex) {
  if (!isEntity(vertex)) return;
  if (healer_.makeVertexTolerant(vertex) == VORNMILResult::EdgeTooShort)
    healer_.removeSmallEdgesFromVertex(vertex, shortEdge);
  // The face is tested again, as a wider vertex may have cured it. Being in badFaces_ also stops a
  // second sheet for a face that has several such vertices.
  if (badFaces_.contains(face) || !faceHasFaultState(face, VertexOffFace) || !isFaceBoxInsideSurfaceBox(face))
    return;
  int sheet = 0;
  if (!ok(Ps_Rollback::guardedCall([&] {
        return makeSheetOfSurface(ask(VORNMILCopyEntity, ask(VORNMILFaceGetSurface, face)), sheet);
      })))
    return;
  badFaces_.insert(face);
  healer_._cocoon.push_back(sheet);
}

void Ps_Healer::Passes::fixTangentBreak(int entity) {
  if (classOf(entity) == Ps_Class::Face && ok(healer_.repairFace(entity)) && faults_.size() == 1)
    moveOn(Event::Repeat);
  // The split covers the whole body that the edge belongs to, not just this edge.
  if (classOf(entity) == Ps_Class::Edge && !g1Open_)
    ignore(healer_.splitEdgeAtG1Disc(entity), Dropped::JudgedAfter);
}

void Ps_Healer::Passes::fixSelfIntersection(const Fault& fault) {
  if (!askOr(VORNMILEntityIsSurface, fault.entity))
    return healer_.fixCrvSelfIntersection(fault.entity, fault.point);
  for (int face : askOr(VORNMILSurfaceGetOwningFaces, fault.entity))
    ignore(healer_.repairFace(face), Dropped::JudgedAfter);
}

// There may be no later pass to find an edge bare, so one that loses its curve is given another at once.
void Ps_Healer::Passes::fixDegenerateGeometry(int geometry) {
  degeneracyDone_ = true;
  if (askOr(VORNMILEntityIsSurface, geometry)) return healer_.fixdegeneracy(geometry);
  // Each edge has a guard of its own, so one that gets no new curve goes back to its degenerate
  // one without undoing the others. An edge that fixMissingCurve merged away also counts as done.
  for (Ps_EdgeTag edge : handlesOf<Ps_EdgeTag>(askOr(VORNMILGetCurveEdges, geometry)))
    Ps_Rollback::guarded([&] {
      asserted(VORNMILTplgyDeleteGeom(edge));
      fixMissingCurve(edge);
      return !isEntity(edge) || curveOfEdge(edge).curve != 0;
    });
}

void Ps_Healer::Passes::fixInvalidGeometry(int geometry) {
  if (askOr(VORNMILEntityIsSurface, geometry))
    healer_.fixEntityStateInvalid(geometry);
  else if (classOf(geometry) == Ps_Class::TrimmedCurve)
    fixInvalidTrimmedCurve(Ps_CurveTag(geometry));
  else if (classOf(geometry) == Ps_Class::SPCurve && isModernKernel())
    dropSliverCarrying(Ps_CurveTag(geometry));
}

// Either the trim is the wrong way round, or its edges bound faces without area.
void Ps_Healer::Passes::fixInvalidTrimmedCurve(Ps_CurveTag curve) {
  Ps_Rollback::guarded([&] {
    int basis = 0;
    VORNMILDomain interval;
    asserted(VORNMILGetTrimCurveData(curve, basis, interval));
    const VORNMILTags edges = ask(VORNMILGetCurveEdges, basis);
    // An interval such as 5 to 2 marks the trim as the wrong way round. Each edge is turned and
    // then given its curve reversed, so that it runs with it; all_of stops at the first failure,
    // and the guard then undoes the edges already turned.
    if (interval.low > interval.high)
      return std::ranges::all_of(
          edges, [&](int edge) { return ok(VORNMILReverseEdge(edge)) && ok(healer_.reverseEdge(edge)); });

    bool sheet = healer_._bodyType == Ps_BodyType::Sheet;
    for (int edge : edges)
      for (int face : askOr(VORNMILEdgeGetFaces, edge)) {
        double area = 0, perimeter = 0;
        if (!getMassProps(face, area, perimeter) || !Gk_Func::equal(area, 0, Gk_Def::FuzzPos)) continue;
        // The deletion below works on sheets. On another kind of body, the region at index 1 is
        // first made void; the exchange sees to it that this happens once, before the first
        // deletion.
        if (!std::exchange(sheet, true))
          asserted(VORNMILRegionMakeVoid(elementAt(ask(VORNMILBodyGetLumps, body_), 1)));
        asserted(VORNMILFaceDeleteFromSheetBody(face));
      }
    healer_._shdRemoveBody |=
        healer_._bodyType != Ps_BodyType::Wire && ask(VORNMILBodyGetFaces, body_).empty();
    if (sheet && !healer_._shdRemoveBody) sewGraded(body_);
    return true;
  });
}

// An edge along the collapsed side of a surface cannot have a curve, and need not be there.
void Ps_Healer::Passes::fixMissingCurve(Ps_EdgeTag edge) {
  constexpr double sameVertex = 1e-6, atTip = 1e-5;
  if (classOf(edge) != Ps_Class::Edge || healer_.AttachMissingCurve(edge)) return;
  const VORNMILTags faces = askOr(VORNMILEdgeGetFaces, edge);
  const auto [start, end] = endsOfEdge(edge);
  VORNMILVector tip;
  // The face needs a second edge, so that it still has a boundary when this one goes. Both ends
  // must coincide and lie at the tip: a start vertex 5e-6 from it along an axis is near enough,
  // one 2e-5 away is not. The merge takes start away, so end is the one made tolerant.
  if (faces.size() == 1 && ask(VORNMILFaceGetEdges, faces[0]).size() >= 2 &&
      getCollapsedBoundaryPoint(faces[0], tip) && chordOfEdge(edge) < sameVertex &&
      VORNMILBox{tip, tip}.grown(atTip).contains(positionOfVertex(start)) &&
      ok(VORNMILEdgeEulerMergeVertices(edge, start)))
    ignore(healer_.makeVertexTolerant(end), Dropped::JudgedAfter);
}

Ps_Healer::Passes::Next Ps_Healer::Passes::fixEdgeOrder(Ps_FaceTag face) {
  if (healer_._bodyType == Ps_BodyType::Solid) removeRedundantTopologyIfWanted(body_);
  return healer_.removeBadEdgeOrder(face) ? Next::Finish : Next::Fault;
}

Ps_Healer::Passes::Next Ps_Healer::Passes::fixCrossing(const Fault& fault, bool first) {
  if (first && healer_.fixSpecialFaceXCase(faults_)) return Next::Pass;
  const Ps_FaceTag face(ask(VORNMILCoedgeGetFace, fault.entity));
  // On the first fault of a sheet, spikes may be cured in place of the merge, and the steps below
  // still follow. Otherwise a successful merge settles the crossing and those steps are skipped.
  if (first && healer_._bodyType == Ps_BodyType::Sheet && Ps_OptionDoc::CureSpikes()) {
    cureSpikes(face);
  } else if (mergeShortEdgeAtPoint(face, fault.point, true)) {
    // One more look at the topology before the thorough pass.
    if (number_ == thoroughPass - 1) moveOn(Event::Repeat);
    return Next::Fault;
  }
  ignore(healer_.reComputeVertexTolerance(fault), Dropped::JudgedAfter);
  resetFaceEdgeTolerances(face);
  unslitIfSliver(face);
  if (VORNMILVector place; hasfaceIntxnErrors(face, place)) splitFaceAtOverlappingVertices(face, place);
  return Next::Fault;
}

void Ps_Healer::Passes::cureSpikes(Ps_FaceTag face) {
  constexpr std::size_t mostLoops = 574;
  VORNMILResult measured{};
  if (ask(VORNMILFaceGetLoops, face).size() > mostLoops || isSliverSheetBody(body_, measured)) return;
  const Ps_Faults faults = bodyFaults(body_, checkOnly(Ps_Tests::Loops, 1));
  if (faults.firstState() == BadLoops) ignore(healer_.fixBadLoops(faults[0].entity), Dropped::JudgedAfter);
  removeSpikeEdges(body_);
}

void Ps_Healer::Passes::unslitIfSliver(Ps_FaceTag face) {
  // The kernels that check SP-curves measure a sliver as larger.
  constexpr double sliverArea = 1e-8;
  constexpr double modernSliverArea = 4e-8;
  const VORNMILTags edges = askOr(VORNMILFaceGetEdges, face);
  VORNMILMassProps mass;
  VORNMILVector place;
  // An area of 2e-8 counts as a sliver on a modern kernel and not on an older one. The face must
  // pass its own check and yet report a crossing.
  if (edges.size() == 2 && !faceCheckReportsFaults(face) && ok(VORNMILGetMassProps({face}, mass)) &&
      mass.area < (isModernKernel() ? modernSliverArea : sliverArea) && hasfaceIntxnErrors(face, place))
    ignore(Ps_Rollback::guardedCall([&] {
             ignore(VORNMILFaceUnslit(face, edges[0]), Dropped::JudgedAfter);
             // The block answers with the result of this clean-up, so a failed unslit does not by
             // itself undo the step.
             return VORNMILDeleteRedundantTplgy(body_);
           }),
           Dropped::JudgedAfter);
}

// A face that has lost edges since the healing began, as a sliver does whose ends collapse, may be left
// within its boundary's tolerance. One of two edges closes up, one of more is taken out; faces that came so
// are left alone.
void Ps_Healer::Passes::closeSwallowedFace(Ps_FaceTag face) {
  const auto start = edgesAtStart_.find(face);
  const VORNMILTags edges = askOr(VORNMILFaceGetEdges, face);
  // A face that went from three edges to two is unslit, one from four to three is deleted, and one
  // that had two from the start stays. A face not in edgesAtStart_ stays too, as there is no count
  // to compare with.
  if (start == edgesAtStart_.end() || edges.size() >= start->second) return;
  ignore(Ps_Rollback::guardedCall([&] {
           return edges.size() == 2 ? VORNMILFaceUnslit(face, edges[0]) : VORNMILFaceDelete2({face});
         }),
         Dropped::JudgedAfter);
}

// This sees to all shells at once, so the pass's other faults are out of date afterwards.
Ps_Healer::Passes::Next Ps_Healer::Passes::separateShells(Ps_FaultState state) {
  const Ps_BodyTag body(body_);
  const int lumps = body.getNumberOfLumps();
  VORNDynamicArray<Ps_ShellTag> shells;
  // All shells are collected before the first is unhooked, since unhooking changes the lumps being
  // walked.
  for (int i = 0; i < lumps; ++i) appendAll(shells, body.getLumpAt(i).getShells());
  Ps_Bodies pieces{body};
  // The first shell stays in the body itself. An earlier unhook may have used up a later shell,
  // hence the test.
  for (std::size_t i = 1; i < shells.size(); ++i)
    if (const Ps_BodyTag piece = isEntity(shells[i]) ? shells[i].unhook() : Ps_BodyTag())
      pieces.push_back(piece);

  // Nothing came loose although the shell is disconnected, so the body is taken apart into one
  // sheet per face, for the cocoon. A single face cannot be divided this way and is left.
  if (lumps == 1 && pieces.size() == 1 && state == ShellDisconnected) {
    const VORNMILTags faces = ask(VORNMILBodyGetFaces, body_);
    const VORNMILTags sheets = faces.size() > 1 ? sheetOfEachFace(faces) : VORNMILTags{};
    appendAll(healer_._cocoon, sheets);
    return sheets.empty() ? Next::Pass : Next::Finish;
  }
  Ps_Bodies nested = Ps_CreateBody::resolveContainment(pieces);
  if (nested.empty()) return Next::Pass;
  healer_._finalBody = Ps_BodyTag::mergeBodies(nested);
  // A piece that could not be united stays a body of its own.
  std::erase_if(nested, [&](int piece) { return piece == healer_._finalBody || !isEntity(piece); });
  if (nested.empty()) return Next::Pass;
  nested.emplace(nested.begin(), healer_._finalBody);
  healer_.adopt(tagsOf(nested));
  return Next::Finish;
}

void sewGraded(Ps_BodyTag body) {
  const std::optional<VORNMILSewBodiesOpt> options = Ps_Stitcher::optionsFor(false);
  VORNMILSewResult sewn;
  // Without options nothing is sewn. The outcome is not reported to the caller, and a failed
  // stitch is undone.
  if (options)
    ignore(Ps_Rollback::guardedCall(
               [&] { return VORNMILStitchBodies({body}, Ps_OptionDoc::MaxSewTol(), *options, sewn); }),
           Dropped::JudgedAfter);
}
