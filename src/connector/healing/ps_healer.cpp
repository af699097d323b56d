#include <utility>

#include "attributes/ps_attribtransfer.h"
#include "building/ps_stitcher.h"
#include "healing/ps_healer_passes.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using enum Ps_FaultState;

namespace {

constexpr VORNMILBodyCheckOpt standardProfile = checkOnly(Ps_Tests::All & ~Ps_Tests::FacePairs);
// Some repairs have a pass run again, which faults that keep changing could do for ever.
constexpr int mostPasses = 40;

Ps_Faults thoroughCheck(Ps_BodyTag body, int maxFaults = 1000) {
  return bodyFaults(body, checkOnly(Ps_Tests::None, maxFaults, VORNMILGeometryLevelEnm::SelfIntersection));
}

}  // namespace

Ps_Healer::Ps_Healer(int body) : _body(body), _bodyType(ask(VORNMILBodyGetType, body)) {}

bool Ps_Healer::healBody() {
  if (!Ps_OptionDoc::DoHealing()) return true;
  if (Ps_OptionDoc::SimplifyBodyBeforeHealing()) simplifyBodyGeometry(_body, "body");
  if (Ps_OptionDoc::_checkAndFixReverseBody()) ignore(reverseIfInsideOut(_body), Dropped::JudgedAfter);
  const Ps_ContinuityCheckGuard continuity(true);
  return Passes(*this).run();
}

bool Ps_Healer::mendBody() { return mendUnlessWorse(_body, checkOnly(Ps_Tests::All)); }

void Ps_Healer::processCocoon() {
  if (_cocoon.empty()) {
    _cocoon = tagsOf(fixFaFaInconsistency(Ps_BodyTag(_body), 1, false));
    return;
  }
  VORNMILTags results;
  for (int i = 0; i < countOf(_cocoon); ++i) {
    const VORNMILTags pieces = tagsOf(fixFaFaInconsistency(Ps_BodyTag(_cocoon[i]), i, false));
    appendAll(results, pieces.empty() ? VORNMILTags{_cocoon[i]} : pieces);
    if (!pieces.empty()) ignore(VORNMILDeleteEntity(_cocoon[i]), Dropped::Cleanup);
  }
  repointInstances(_body, results);
  _cocoon = results;
}

bool Ps_Healer::delBody() { return repointInstances(_body, {}) && ok(VORNMILDeleteEntity(_body)); }

void Ps_Healer::adopt(const VORNMILTags& bodies) {
  for (int body : bodies) {
    if (isEntity(_body)) Ps_AttribTransfer::transferAttribs(_body, body);
    _cocoon.push_back(body);
  }
}

Ps_Healer::Passes::Passes(Ps_Healer& healer)
    : healer_(healer),
      body_(healer._body),
      loft_(Ps_OptionDoc::HealByLoftingSurf()),
      makeG1_(Ps_OptionDoc::HealByMakeG1Surf() && healer._bodyType != Ps_BodyType::Solid) {}

bool Ps_Healer::Passes::run() {
  Ps_Faults first = bodyFaults(body_, standardProfile);
  if (!ok(first.result)) return false;
  if (first.empty()) first = thoroughCheck(body_, 1);
  if (first.empty()) return true;

  for (int face : askOr(VORNMILBodyGetFaces, body_))
    edgesAtStart_[face] = askOr(VORNMILFaceGetEdges, face).size();
  prepare(first);
  const bool checked = runPasses();
  adoptFinalBody();
  if (checked) cutOutBadFaces();
  return checked && faults_.empty();
}

// What is cheaper done for the whole body than fault by fault.
void Ps_Healer::Passes::prepare(const Ps_Faults& faults) {
  Scan found = scan(faults, true);
  if (!found.wantsTolerances() && Ps_OptionDoc::DoFullTolModAlways()) {
    for (const Fault& fault : faults)
      if (fault.state == MissingGeometry && classOf(fault.entity) == Ps_Class::Edge)
        healer_.AttachMissingCurve(fault.entity);
    found = scanFaces();
  }
  if (found.wantsTolerances()) ignore(healer_.doTolerantModelling(), Dropped::JudgedAfter);

  g1Open_ = found.creaseOpen &&
            bodyFaults(body_, checkOnly(Ps_Tests::Continuity | Ps_Tests::Fit)).has(TangentBreak);
  if (!Ps_OptionDoc::SplitenOnWire()) healer_.fixWireCurveDiscontinuity();
  if (g1Open_) ignore(healer_.splitBodyAtG1Disc(body_), Dropped::JudgedAfter);
  removeRedundantTopologyIfWanted(body_);
  if (healer_._bodyType != Ps_BodyType::Sheet) healer_.mendBody();
}

// In order. It is no mere test: each crease is smoothed as it comes, where the options allow it. It stops
// once it has seen a gap, an edge fault and a crease that stays.
Ps_Healer::Passes::Scan Ps_Healer::Passes::scan(const Ps_Faults& faults, bool heedEdgeFaults) {
  Scan found;
  bool edgeFault = false;
  for (const Fault& fault : faults) {
    const Ps_FaultState state = fault.state;
    found.gap |= state == VertexOffEdge || state == VertexOffFace || state == EdgeOffFace || state == Corrupt;
    edgeFault |= heedEdgeFaults && (state == VerticesTouch || state == BadEdgeOrder);
    if (state == TangentBreak) found.creaseOpen |= !smooth(fault.entity);
    if (found.gap && edgeFault && found.creaseOpen) break;
  }
  return found;
}

// Face by face, up to the first that wants tolerances: the faces after it are not looked at, and so their
// creases are left to the passes.
Ps_Healer::Passes::Scan Ps_Healer::Passes::scanFaces() {
  constexpr int mostFaults = 5;
  for (int face : ask(VORNMILBodyGetFaces, body_))
    if (const Scan found = scan(faceFaults(face, checkOnly(Ps_Tests::Fit, mostFaults)), false);
        found.wantsTolerances())
      return found;
  return {};
}

// False when the crease stays.
bool Ps_Healer::Passes::smooth(int entity) {
  if (!makeG1_) return false;
  g1Tried_ = true;
  return healer_.fixSurfaceDiscontinuity(entity, false);
}

// The first passes see to the topology; the thorough one, which checks curves and surfaces, comes when
// they have nothing more to do, and at the latest as the fifth.
bool Ps_Healer::Passes::runPasses() {
  for (int count = 0; count < mostPasses; ++count) {
    if (number_ >= thoroughPass) moveOn(Event::LatePass);
    if (phase_ == Phase::Over) return true;
    const Read read = readFaults();
    if (read == Read::Failed) return false;
    if (read == Read::Faults && work() == Next::Finish) return true;
    number_ = following();
  }
  return true;
}

Ps_Healer::Passes::Next Ps_Healer::Passes::work() {
  if (faults_.empty()) return Next::Finish;
  const bool stuck = sameFaultLists(previous_, faults_);
  previous_ = faults_;
  return stuck ? whenStuck() : handleFaults();
}

// The one place where the passes change phase, or leave their order.
Ps_Healer::Passes::Move Ps_Healer::Passes::after(Phase phase, Event event) {
  switch (event) {
    case Event::LatePass: return {phase == Phase::Topology ? Phase::Thorough : Phase::Over, Then::Onward};
    case Event::CreaseFirst: return {phase == Phase::Lofted ? Phase::Over : Phase::Thorough, Then::Onward};
    case Event::ThoroughChecked: return {phase == Phase::Topology ? Phase::Rechecking : phase, Then::Onward};
    case Event::Stuck: return {Phase::Thorough, Then::Again};
    case Event::Repeat: return {phase, Then::Again};
    case Event::Lofted: return {Phase::Lofted, Then::FromOne};
    case Event::Resmoothed: return {Phase::Rechecking, Then::FromOne};
  }
  return {Phase::Over, Then::Onward};
}

void Ps_Healer::Passes::moveOn(Event event) {
  const Move move = after(phase_, event);
  phase_ = move.phase;
  if (move.then != Then::Onward) then_ = move.then;
}

int Ps_Healer::Passes::following() {
  const Then then = std::exchange(then_, Then::Onward);
  return then == Then::Again ? number_ : then == Then::FromOne ? 1 : number_ + 1;
}

// Skip when the pass has been handed on to the next.
Ps_Healer::Passes::Read Ps_Healer::Passes::readFaults() {
  constexpr int creasePass = 1;
  const bool thorough = phase_ == Phase::Thorough;
  if (!thorough) {
    faults_ = standardCheck();
    if (!ok(faults_.result)) return Read::Failed;
    if (makeG1_ && !g1Refixed_ && number_ == creasePass && faults_.firstState() == TangentBreak) {
      moveOn(Event::CreaseFirst);
      return Read::Skip;
    }
  }
  if (phase_ == Phase::Lofted || !(thorough || faults_.empty())) return Read::Faults;
  const Ps_Faults ofShapes = thoroughCheck(body_);
  if (!ofShapes.empty() || thorough) faults_ = ofShapes.empty() ? standardCheck() : ofShapes;
  if (!ok(faults_.result)) return Read::Failed;
  moveOn(Event::ThoroughChecked);
  return Read::Faults;
}

// Where the kernel gives up on a face, tolerant edges may let it through. Our kernel never gives up on a
// check, but a kernel may.
Ps_Faults Ps_Healer::Passes::standardCheck() const {
  const Ps_Faults faults = bodyFaults(body_, standardProfile);
  if (faults.result != VORNMILResult::CheckIncomplete) return faults;
  for (int face : ask(VORNMILBodyGetFaces, body_))
    if (faceFaults(face).result == VORNMILResult::CheckIncomplete)
      for (int edge : ask(VORNMILFaceGetEdges, face))
        ignore(VORNMILEdgeSetTolerance(edge, _minEdgeTol), Dropped::JudgedAfter);
  return bodyFaults(body_, standardProfile);
}

// Before any thorough check, the pass is made again as a thorough one. After it, only a surface that crosses
// itself is worth more passes: its faces' degeneracy is seen to, or it is lofted.
Ps_Healer::Passes::Next Ps_Healer::Passes::whenStuck() {
  if (phase_ == Phase::Topology) {
    moveOn(Event::Stuck);
    return Next::Pass;
  }
  if (faults_.firstState() != SelfIntersecting) return Next::Finish;
  if (!askOr(VORNMILEntityIsSurface, faults_[0].entity)) return Next::Pass;
  if (!degeneracyDone_ && healer_._bodyType == Ps_BodyType::Sheet &&
      ask(VORNMILBodyGetFaces, body_).size() > 1) {
    degeneracyDone_ = true;
    for (const Fault& fault : faults_) healer_.fixdegeneracy(fault.entity);
    return Next::Pass;
  }
  return loft_ && phase_ != Phase::Lofted ? loftSurfaces() : Next::Pass;
}

// A single face whose loft failed is smoothed once more instead, and the loft may be tried again.
Ps_Healer::Passes::Next Ps_Healer::Passes::loftSurfaces() {
  bool lofted = false;
  for (const Fault& fault : faults_)
    lofted = healer_.fixSurface(fault.entity, fault.point, true, false) ||
             healer_.fixSurface(fault.entity, fault.point, true, true);

  const VORNMILTags faces = ask(VORNMILBodyGetFaces, body_);
  if (!lofted && makeG1_ && !g1Refixed_ && g1Tried_ && faces.size() == 1) {
    healer_.fixSurfaceDiscontinuity(faces[0], true);
    g1Refixed_ = true;
    moveOn(Event::Resmoothed);
    return Next::Pass;
  }
  moveOn(Event::Lofted);
  return healer_._finalBody ? Next::Finish : Next::Pass;
}

void Ps_Healer::Passes::adoptFinalBody() {
  if (healer_._cocoon.empty() && healer_._finalBody && healer_._finalBody != body_)
    healer_.adopt({healer_._finalBody});
}

// The body itself stays as it is: the cocoon gets copies of its good faces.
void Ps_Healer::Passes::cutOutBadFaces() {
  VORNMILTags faces = askOr(VORNMILBodyGetFaces, body_);
  const auto lose = [](int) {
    VORNLossEvent::Fire(VORNLossKind::Face, "A face that could not be healed is left out.");
  };
  const auto isCut = [&](int face) {
    if (!badFaces_.contains(face)) return false;
    lose(face);
    return true;
  };
  if (!std::erase_if(faces, isCut)) return;
  if (faces.empty()) {
    healer_._shdRemoveBody = true;
  } else if (const Ps_BodyTag sheet{askOr(VORNMILFaceMakeSheetBody, faces)}) {
    healer_._cocoon.push_back(sewnIfWanted(sheet));
  } else {
    for (int face : faces)
      if (const int single = askOr(VORNMILFaceMakeSheetBody, {face}))
        healer_._cocoon.push_back(single);
      else
        lose(face);
  }
}

Ps_BodyTag Ps_Healer::Passes::sewnIfWanted(Ps_BodyTag sheet) const {
  if (!Ps_OptionDoc::StitchSheetBodies() || healer_._bodyType != Ps_BodyType::Solid) return sheet;
  const VORNScopedOption keepSlivers(Ps_OptionDoc::RemoveSliverSheets, false);
  Ps_Bodies bodies{sheet};
  const bool sewn = Ps_Rollback::guarded(
      [&] { return Ps_Stitcher(true).StitchBodies(bodies, false, false).IsSuccess() && bodies.size() == 1; });
  return sewn ? bodies[0] : sheet;
}

void removeRedundantTopologyIfWanted(Ps_BodyTag body) {
  if (Ps_OptionDoc::isOn(VORNOptionName::XNorva_Import_Postprocess_CleanModel))
    ignore(Ps_Rollback::guardedCall([&] { return VORNMILDeleteRedundantTplgy(body); }), Dropped::Refinement);
}

bool sameFaultLists(const VORNMILCheckErrors& a, const VORNMILCheckErrors& b) {
  return std::ranges::equal(a, b, [](const VORNMILCheckError& x, const VORNMILCheckError& y) {
    return x.state == y.state && x.entity == y.entity && x.entity2 == y.entity2 && x.point == y.point;
  });
}

VORNMILTags healedPiece(Ps_BodyTag sheet) {
  Ps_Healer healer(sheet);
  healer.healBody();
  const VORNMILTags cocoon = healer.getCocoon();
  if (cocoon.empty()) return {sheet};
  if (std::ranges::count(cocoon, sheet) == 0) ignore(VORNMILDeleteEntity(sheet), Dropped::Cleanup);
  return cocoon;
}
