// From the SP-curves to the sheet, over a ladder of tolerances.
#include <map>
#include <set>
#include <utility>

#include "building/ps_sheetbody.h"
#include "building/sheet_curves.h"
#include "checks/faults.h"
#include "checks/queries.h"
#include "model/seam.h"
#include "repairs/slivers.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/events.h"

using namespace sheet_curves;
using Outcome = Ps_FaultState;
using LoopType = VORNMILLoopTypeEnm;

namespace {

constexpr double finestTolerance = 1e-7;
constexpr double flipTolerance = 1e-4;  // loops that still run the wrong way here have the wrong sense

bool isRefusedAsKinked(VORNMILResult result) {
  return result == VORNMILResult::NotSmooth || result == VORNMILResult::Discontinuous;
}

int copyOnto(int surface, int spCurve, bool reversed) {
  const int flat = ask(VORNMILPCurveGetData, spCurve).curve;
  const auto copy = [&] { return ask(reversed ? VORNMILReverseCurve : VORNMILCopyEntity, flat); };
  int made = 0;
  VORNMILResult result = VORNMILPCurveCreate({copy(), surface}, made);
  if (isRefusedAsKinked(result)) result = VORNMILPCurveCreate({copy(), surface}, made);
  asserted(result);
  return made;
}

double areaOf(int sheet) {
  double area = -1;
  double perimeter = -1;
  getMassProps(sheet, area, perimeter);
  return area;
}

// Elsewhere than on a surface closed all round, every loop given comes back, or more where seams cut
// across one: a sheet with fewer is another face, as the whole cylinder is not a band of it.
bool lacksGivenLoops(int sheet, int surface, const std::set<int>& given) {
  if (isClosedAllRound(surface)) return false;
  const auto bounding = std::ranges::count_if(askOr(VORNMILBodyGetLoops, sheet), [](int loop) {
    return askOr(VORNMILLoopGetType, loop, LoopType::Untraceable) != LoopType::Vertex;
  });
  return bounding < std::ssize(given);
}

void moveNearerEnd(VORNMILDomain& domain, double t) {
  (std::abs(t - domain.low) < std::abs(t - domain.high) ? domain.low : domain.high) = t;
}

}  // namespace

// The attempts at one sheet. Each is judged by a table of rules, in order: the first that applies and says
// how to go on decides; some only note what they see and hand the attempt to the rules after them.
class Ps_SheetBody::Ladder {
 public:
  explicit Ladder(Ps_SheetBody& builder) : builder_(builder) { load(); }
  ~Ladder() { discard({sheet_.body, first_.body}); }

  // Null when there is no sheet to be had.
  Ps_BodyTag climb() {
    for (Step step = Step::Again; step != Step::Leave && tolerance_ > 0 && atMost(tolerance_, greatest_);) {
      attempt();
      step = judge();
      if (step == Step::Up) tolerance_ *= growth;
    }
    if ((builder_.flipRetry_ && sheet_.outcome == Outcome::SheetLoopsReversed) ||
        (mustBeClean_ && sheet_.outcome != Outcome::SheetGood) || !sheet_.body)
      return {};
    if (continuityOff_) repairFaces();
    if (builder_.edgeFailed_ && bodyFaults(sheet_.body).has(Ps_FaultState::VerticesTouch)) return {};
    if (isDistorted()) std::swap(sheet_, first_);
    return finish();
  }

 private:
  // After an attempt: the next rule judges it, the next attempt is at the same tolerance, at a greater
  // one, or there is none.
  enum class Step { Next, Again, Up, Leave };
  struct Rule {
    bool (Ladder::*applies)() const;
    Step (Ladder::*act)();
  };
  static constexpr double growth = 10;

  void load() {
    trims_ = builder_.trims_;
    if (!builder_.sense_) std::ranges::reverse(trims_);
  }

  void attempt() {
    if (attempts_++ == 1 && Ps_OptionDoc::ImportFaceWithChkErrThanDistorted())
      first_ = sheet_;
    else
      discard({sheet_.body});
    sheet_ = builder_.makeSheet(trims_, tolerance_);
    loops_ = askOr(VORNMILBodyGetLoops, sheet_.body);
  }

  Step judge() {
    static constexpr Rule rules[] = {
        {&Ladder::wantsOtherSense, &Ladder::flipLater},
        {&Ladder::isKinkedFirst, &Ladder::checkNoContinuity},
        {&Ladder::turnsAwayFromItsPole, &Ladder::turnLoops},
        {&Ladder::holeCheckDue, &Ladder::checkForHoles},
        {&Ladder::isReversedThoughClean, &Ladder::healAfterAll},
        {&Ladder::wantsReversal, &Ladder::reverse},
        {&Ladder::isSwallowed, &Ladder::refineSliver},
        {&Ladder::crossesUnmended, &Ladder::trimOrRefine},
        {&Ladder::wantsMending, &Ladder::mend},
    };
    for (const Rule& rule : rules)
      if ((this->*rule.applies)())
        if (const Step step = (this->*rule.act)(); step != Step::Next) return step;
    return sheet_.outcome == Outcome::SheetGood ? Step::Leave : Step::Up;
  }

  // ---- the rules, each a test and what follows from it

  // Without healing, the face is built again with the other sense.
  bool wantsOtherSense() const {
    return !healing_ && sheet_.outcome == Outcome::SheetLoopsReversed &&
           builder_.preference_ != VORNCurvePreference::PCurves;
  }
  Step flipLater() {
    builder_.flipRetry_ = true;
    return atMost(flipTolerance, tolerance_) ? Step::Leave : Step::Up;
  }

  bool isKinkedFirst() const { return isRefusedAsKinked(sheet_.result) && !continuityOff_; }
  Step checkNoContinuity() {
    continuityOff_ = true;
    VORNMILSessionSetContinuityCheckFlag(false);
    return Step::Again;
  }

  bool turnsAwayFromItsPole() const {
    constexpr int mostFixes = 2;
    if (loops_.size() != 2 || orientationFixes_ >= mostFixes) return false;
    bool windingAway = false;
    bool vertex = false;
    IsDegenerateAndCantSayLoops(loops_, windingAway, vertex);
    return windingAway && vertex;
  }
  Step turnLoops() {
    ReverseLoops(trims_);
    ++orientationFixes_;
    VORNWarning::Printf("Inconsistent loop orientation is corrected.");
    return Step::Again;
  }

  // Once, on the first sheet made.
  bool holeCheckDue() const { return holeCheck_ && sheet_.body; }
  Step checkForHoles() {
    holeCheck_ = false;
    bool hole = false;
    bool wire = false;
    IsHoleOrWireLoop(loops_, hole, wire);
    if (hole) sheet_.outcome = Outcome::SheetLoopsReversed;
    mustBeClean_ |= wire && loops_.size() == 1;
    return Step::Next;
  }

  // A sheet that had to be clean and came with its loops reversed is healed after all.
  bool isReversedThoughClean() const { return sheet_.outcome == Outcome::SheetLoopsReversed && mustBeClean_; }
  Step healAfterAll() {
    mustBeClean_ = false;
    healing_ = true;
    return Step::Next;
  }

  bool wantsReversal() const {
    return healing_ &&
           (sheet_.outcome == Outcome::SheetLoopsReversed ||
            (sheet_.outcome == Outcome::SheetBadEdge && toggle_)) &&
           atMost(leastTolerance, tolerance_);
  }
  // The first time, the curves of a lone inner loop run as its coedges do.
  Step reverse() {
    if (!curvesTurned_ && loops_.size() == 1 && askOr(VORNMILLoopGetType, loops_[0]) == LoopType::Inner)
      for (std::size_t i = 0; i < trims_.size(); ++i)
        if (const int coedge = askOr(VORNMILGetCurveCoedge, sheet_.pcurves[i]))
          trims_[i].reversed = ask(VORNMILCoedgeGetType, coedge) == VORNMILCoedgeTypeEnm::AgainstCurve;
    curvesTurned_ = true;
    ReverseLoops(trims_);
    if (toggle_) healing_ = false;
    toggle_ = !toggle_;
    return Step::Again;
  }

  bool isSwallowed() const { return sheet_.outcome == Outcome::SheetCurveSwallowed; }
  Step refineSliver() {
    builder_.sliver_ = true;
    return refine(true);
  }

  bool crossesUnmended() const { return sheet_.outcome == Outcome::BoundaryCrosses && !mended_; }
  Step trimOrRefine() { return trimCorners() ? Step::Again : refine(false); }

  // A bad edge is mended as any other fault is, unless the loops are reversed at present: those are turned
  // back first.
  bool wantsMending() const {
    return sheet_.body && (sheet_.outcome == Outcome::SheetBad ||
                           (healing_ && sheet_.outcome == Outcome::SheetBadEdge && !toggle_));
  }
  // A sheet without faults after all is the answer.
  Step mend() {
    const Ps_Faults faults = bodyFaults(sheet_.body);
    if (!allFaultsHaveState(faults, Ps_FaultState::SelfIntersecting)) {
      mended_ = true;
      if (Ps_OptionDoc::DoHealing()) mendBody(Ps_BodyTag(sheet_.body));
    }
    return faults.empty() ? Step::Leave : Step::Next;
  }

  // ---- the steps of the rules

  // One last attempt, at a tenth of the tolerance.
  Step refine(bool mustBeClean) {
    if (refined_ ? atMost(tolerance_, finestTolerance) : !atMost(finestTolerance, tolerance_))
      return Step::Leave;
    tolerance_ /= growth;
    greatest_ = tolerance_;
    refined_ = true;
    mustBeClean_ |= mustBeClean;
    return Step::Again;
  }

  // Once; the ladder starts again on the trimmed curves.
  bool trimCorners() {
    if (!Ps_OptionDoc::FixFaceSelfIntnAtCorners() || !Ps_OptionDoc::DoHealing() || cornersTried_)
      return false;
    cornersTried_ = true;
    const double area = areaOf(sheet_.body);
    if (area <= 0 || !builder_.removeSelfIntersectionAtCorners(area)) return false;
    load();
    tolerance_ = Ps_OptionDoc::_pMinTolForPCurve();
    greatest_ = greatestTolerance;
    return true;
  }

  void repairFaces() const {
    VORNMILSessionSetContinuityCheckFlag(true);
    if (Ps_OptionDoc::DoHealing())
      for (int face : ask(VORNMILBodyGetFaces, sheet_.body))
        Ps_Rollback::guardedCall([&] { return VORNMILFaceRepair(face); });
  }

  // Whether the ladder has squashed an edge to be rid of faults that merely cross.
  bool isDistorted() const {
    if (!first_.body) return false;
    const Ps_Faults faults = bodyFaults(first_.body);
    const auto crossing = [](const VORNMILCheckError& fault) {
      return fault.state == Ps_FaultState::BoundaryCrosses || fault.state == Ps_FaultState::SelfIntersecting;
    };
    return !faults.empty() && std::ranges::all_of(faults, crossing) &&
           std::ranges::any_of(ask(VORNMILBodyGetEdges, sheet_.body),
                               [](int edge) { return edgeFaults(edge).has(Ps_FaultState::VerticesTouch); });
  }

  Ps_BodyTag finish() {
    if (sheet_.outcome == Outcome::SheetBadEdge && Ps_OptionDoc::DoHealing()) rectifySheet(sheet_.body);
    if (!builder_.sense_) asserted(VORNMILReverseBodyOrientation(sheet_.body));
    builder_.FireTranslateEntityEvent(sheet_);
    return std::exchange(sheet_.body, {});
  }

  Ps_SheetBody& builder_;
  Trims trims_;  // as they go to the kernel
  Sheet sheet_;
  Sheet first_;        // kept aside, when the options ask, in case a later one is distorted
  VORNMILTags loops_;  // of the sheet
  double tolerance_ = Ps_OptionDoc::_pMinTolForPCurve();
  double greatest_ = greatestTolerance;
  int attempts_ = 0;
  int orientationFixes_ = 0;
  bool healing_ = Ps_OptionDoc::DoHealing();
  bool holeCheck_ = healing_ && Ps_OptionDoc::CheckForHoleLoops();
  bool toggle_ = false;  // the loops are reversed at present
  bool mustBeClean_ = false;
  // Each of these is done once.
  bool continuityOff_ = false;
  bool curvesTurned_ = false;
  bool cornersTried_ = false;
  bool mended_ = false;
  bool refined_ = false;
};

bool Ps_SheetBody::createSheetBody() {
  const Ps_BodyTag made = trims_.empty() ? Ps_BodyTag() : Ladder(*this).climb();
  if (made) body_ = made;
  return made != 0;
}

// The order of one or two curves says nothing, so those are turned themselves.
void Ps_SheetBody::ReverseLoops(Trims& trims) {
  std::ranges::reverse(trims);
  std::map<int, int> sizes;
  for (const Trim& trim : trims) ++sizes[trim.loop];
  for (Trim& trim : trims) trim.reversed ^= sizes[trim.loop] <= 2;
}

Ps_SheetBody::Sheet Ps_SheetBody::makeSheet(const Trims& trims, double tolerance) const {
  Sheet sheet;
  sheet.result = Ps_Rollback::guardedCall([&] {
    const int surface = ask(VORNMILCopyEntity, surface_);
    VORNMILSurfaceTrimDataDef data;
    for (const Trim& trim : trims) {
      const VORNMILDomain whole = domainOf(trim.curve);
      const VORNMILDomain mirrored{whole.low + (whole.high - trim.domain.high),
                                   whole.high - (trim.domain.low - whole.low)};
      data.curves.push_back(copyOnto(surface, trim.curve, trim.reversed));
      data.domains.push_back(trim.reversed ? mirrored : trim.domain);
      data.loopNumbers.push_back(trim.loop);
      data.setNumbers.push_back(1);
      sheet.sources.push_back(trim.curve);
    }
    int body = 0;
    const auto result =
        VORNMILSurfaceMakeSheetBodyFromTrimmedPCurves(surface, data, tolerance, body, sheet.outcome);
    sheet.body = Ps_BodyTag(body);
    sheet.pcurves = data.curves;
    if (body && lacksGivenLoops(body, surface, {data.loopNumbers.begin(), data.loopNumbers.end()})) {
      discard({std::exchange(sheet.body, {})});
      sheet.outcome = Outcome::SheetBad;
    }
    return result;
  });
  return sheet;
}

bool Ps_SheetBody::removeSelfIntersectionAtCorners(double area) {
  constexpr double areaAgreement = 0.1;
  if (numLoops() >= 2) return false;
  Trims trims = trims_;
  bool changed = false;
  const auto meet = [&](Trim& a, Trim& b) {
    std::vector<VORNMILCurveCrossing> crossings;
    VORNMILCurveIntersectCurve(ask(VORNMILPCurveGetData, a.curve).curve, a.domain,
                               ask(VORNMILPCurveGetData, b.curve).curve, b.domain, {}, crossings);
    if (crossings.size() != 1) return false;
    moveNearerEnd(a.domain, crossings[0].first);
    moveNearerEnd(b.domain, crossings[0].second);
    changed = true;
    return true;
  };
  for (std::size_t i = 0; i < trims.size() && trims.size() >= 2; ++i) {
    const std::size_t next = (i + 1) % trims.size();
    meet(trims[i], trims[next]);
    // Of three curves, the one after next is a neighbour too.
    if (trims.size() > 3 && meet(trims[i], trims[(i + 2) % trims.size()])) trims.erase(trims.begin() + next);
  }
  if (!changed) return false;

  Trims ordered = trims;
  if (!sense_) std::ranges::reverse(ordered);
  const Sheet trial = makeSheet(ordered, leastTolerance);
  const double trimmedArea = trial.body ? areaOf(trial.body) : 0;
  discard({trial.body});
  if (trial.outcome == Outcome::BoundaryCrosses ||
      !(trimmedArea > 0 && std::abs(area - trimmedArea) < areaAgreement * area))
    return false;
  trims_ = trims;
  return true;
}

VORNMILResult Ps_SheetBody::rectifySheet(Ps_BodyTag sheet) {
  for (int edge : ask(VORNMILBodyGetEdges, sheet)) askOr(VORNMILEdgeResetTolerance, edge);
  VORNMILDeleteRedundantTplgy(sheet);
  const Ps_Faults faults = bodyFaults(sheet);
  VORNMILResult result = faults.result;
  for (const VORNMILCheckError& fault : faults) {
    if (fault.state != Ps_FaultState::CurveCannotSpan) continue;
    const int curve = askOr(VORNMILEdgeGetCurve, fault.entity);
    if (!curve) break;
    VORNMILTplgyDeleteGeom(fault.entity);
    result = VORNMILEdgeAttachCurves({fault.entity}, {curve});
  }
  return result;
}

void Ps_SheetBody::IsDegenerateAndCantSayLoops(const VORNMILTags& loops, bool& windingAway, bool& vertex) {
  windingAway = vertex = false;
  for (int loop : loops) {
    const LoopType type = askOr(VORNMILLoopGetType, loop, LoopType::Untraceable);
    if (type != LoopType::WindingAway && type != LoopType::Vertex) return;
    (type == LoopType::Vertex ? vertex : windingAway) = true;
  }
}

void Ps_SheetBody::IsHoleOrWireLoop(const VORNMILTags& loops, bool& hole, bool& wire) {
  hole = wire = false;
  LoopType type{};
  for (std::size_t i = 0; i < loops.size() && !hole && !wire && ok(VORNMILLoopGetType(loops[i], type)); ++i) {
    hole = type == LoopType::InnerOnClosed;
    wire = type == LoopType::Wire;
  }
}
