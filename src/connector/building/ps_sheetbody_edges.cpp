// SP-curves from the curves of edges. They all run round the surface's own normal, so against their
// coedges where the face has the other sense.
#include <sstream>

#include "attributes/ps_attribtransfer.h"
#include "attributes/vorngenericmfgattributetransfer.h"
#include "building/ps_sheetbody.h"
#include "building/sheet_curves.h"
#include "checks/faults.h"
#include "checks/queries.h"
#include "geometry/vorngenericcurveimporter.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"

using namespace sheet_curves;
using Exporter = VORNBRepExporter;

namespace {

constexpr double shortestPiece = 1e-5;

bool allSound(const VORNMILTags& curves) {
  // An empty list passes, so `projectOverLadder` tests for that separately.
  return std::ranges::all_of(curves, [](int curve) { return geometryFaults(curve).empty(); });
}

bool skipDegenerate(int curve) {
  if (lengthOf(curve, domainOf(curve)) > shortestCurve) return false;
  Ps_System::getSink() << "Skipping degen 3d curves\n";
  return true;
}

VORNMILResult project(int curve, const VORNMILDomain& domain, int surface, double tolerance,
                      VORNMILTags& made) {
  return VORNMILCreatePCurveFromCurveAndSurface_2(curve, domain, surface, tolerance, {}, made);
}

// A stretch that is too short, or fails, joins the next. If the last is left, the curve is taken whole.
VORNMILResult projectStretches(int curve, const std::vector<VORNMILDomain>& stretches, int surface,
                               double tolerance, VORNMILTags& made) {
  // Needs at least one stretch, and the stretches in order, each beginning where the one before it
  // ends.
  const VORNMILDomain whole{stretches.front().low, stretches.back().high};
  double start = whole.low;
  for (const VORNMILDomain& stretch : stretches.size() > 1 ? stretches : std::vector<VORNMILDomain>{}) {
    // Begins where the last success ended. Of the stretches 0 to 2, 2 to 3 and 3 to 5, a failure
    // of the second makes the next piece 2 to 5; if that fails too, everything is discarded and 0
    // to 5 is projected at once.
    const VORNMILDomain piece{start, stretch.high};
    VORNMILTags spCurves;
    if (lengthOf(curve, piece) > shortestPiece && ok(project(curve, piece, surface, tolerance, spCurves)) &&
        allSound(spCurves)) {
      appendAll(made, spCurves);
      start = piece.high;
    } else {
      discard(spCurves);
    }
  }
  // An exact comparison will do, since `start` is a copy of a stretch's end. A single stretch
  // skips the loop, so its start has not moved and it is projected whole.
  if (start == whole.high) return VORNMILResult::Ok;
  discard(std::exchange(made, {}));
  return project(curve, whole, surface, tolerance, made);
}

}  // namespace

VORNMILResult Ps_SheetBody::FindCurveTrimmedWithTolDiscontinuity(int curve, const VORNMILDomain& domain,
                                                                 double cosine,
                                                                 std::vector<double>& parameters) {
  std::vector<double> breaks, corners;
  if (const auto result = VORNMILFindCurveDiscontinuity(curve, {domain}, breaks); !ok(result)) return result;
  for (double t : breaks) {
    if (t <= domain.low || t >= domain.high) continue;
    VORNMILVector position, tangents[2];
    // The hand serves as index into `tangents`, so its two values have to be 0 and 1.
    for (VORNMILHandEnm hand : {VORNMILHandEnm::Left, VORNMILHandEnm::Right})
      if (const auto result =
              VORNMILEvaluateCurveWithHandedTangent(curve, t, hand, position, tangents[int(hand)]);
          !ok(result))
        return result;
    // The smaller the product, the sharper the corner: with a limit of 30 degrees, cosine 0.866, a
    // right angle gives 0 and is listed, while a bend of 10 degrees gives 0.985 and is not.
    if (dot(tangents[0], tangents[1]) <= cosine) corners.push_back(t);
  }
  // Written only on success, so `stretchesOf` can ignore the result: after a failure it has no
  // corners to cut at.
  parameters = corners;
  return VORNMILResult::Ok;
}

// The domain cut at the curve's corners.
std::vector<VORNMILDomain> Ps_SheetBody::stretchesOf(int curve, const VORNMILDomain& domain) {
  constexpr double noSplit = -1;
  std::vector<double> corners;
  if (const double angle = Ps_OptionDoc::_pSplitCurveAtG1DiscontinuityTolerance(); angle != noSplit)
    FindCurveTrimmedWithTolDiscontinuity(curve, domain, std::cos(angle), corners);
  return cutAt(domain, corners);
}

Gk_Domain Ps_SheetBody::GetValidDomainFromStartAndEndVertex(const VORNIdentifier& edge, int curve,
                                                            bool sameSense) const {
  std::vector<double> ends;
  for (auto vertexOf : {&Exporter::GetEdgeStartVertex, &Exporter::GetEdgeEndVertex}) {
    const VORNIdentifier point = exporter_->ask(&Exporter::GetVertexPoint, exporter_->ask(vertexOf, edge));
    if (!point.IsValid()) return {};
    VORNPoint3D p;
    exporter_->geometry()->GetCartesianPointData(point, p);
    // The imported curve has been scaled by the morph, so the vertex must be scaled too before it
    // is looked up on it.
    p = p * context_.getImportContext()->getMorph().scaleFactor();
    asserted(VORNMILInvertCurve(curve, {p[0], p[1], p[2]}, ends.emplace_back()));
  }
  // The flags serve as indices: with the same sense the start vertex comes first, otherwise the
  // end vertex does.
  return {ends[!sameSense], ends[sameSense]};
}

// The tightest tolerance that gives sound SP-curves, or failing that the tightest that gives any: a coarser
// one lets the face's boundary stray from its edge by as much.
VORNMILTags Ps_SheetBody::projectOverLadder(int curve, VORNMILDomain domain, double& tolerance) const {
  VORNMILTags tightest;
  // Each rung is ten times coarser than the last. A tolerance of 0 would never grow, so it ends
  // the loop at once.
  for (double tried = Ps_OptionDoc::_pMinTolForPCurve(); tried > 0 && atMost(tried, greatestTolerance);
       tried *= 10) {
    VORNMILTags made;
    const VORNMILResult result = Ps_Rollback::guardedCall(
        [&] { return projectStretches(curve, stretchesOf(curve, domain), surface_, tried, made); });
    // The wider domain serves the coarser rungs that follow; this one is not repeated. `domain` is
    // a copy, so the caller's stays as it was.
    if (result == VORNMILResult::IntervalOffCurve) domain = domainOf(curve);
    if (!ok(result) || made.empty()) continue;
    if (allSound(made)) {
      discard(tightest);
      tolerance = tried;
      return made;
    }
    // The first unsound set came from a tighter tolerance and is kept over later ones, until a
    // sound set replaces it.
    if (!tightest.empty()) {
      discard(made);
      continue;
    }
    tightest = made;
    tolerance = tried;
  }
  return tightest;
}

// The model's tolerance is its edge's, and no finer than the finest that SP-curves are made at.
void Ps_SheetBody::noteCoarseCurves(const VORNIdentifier& edge, int curve, const VORNMILTags& spCurves,
                                    double tolerance) {
  bool precise = true;
  double own = 0;
  const double model = exporter_->IsEdgePrecise(edge, precise, own).IsSuccess()
                           ? std::max(own, Ps_OptionDoc::_pMinTolForPCurve())
                           : Ps_OptionDoc::_pMinTolForPCurve();
  if (atMost(tolerance, model)) return;
  coarse_.tolerance = std::max(coarse_.tolerance, tolerance);
  for (int spCurve : spCurves) {
    double away = 0;
    distanceOfCurveFromGeom(spCurve, domainOf(spCurve), curve, away);
    // Stays 0 while the curves lie within the model's tolerance, and `tellCoarseCurves` then gives
    // its warning without reporting a loss.
    if (away > model) coarse_.offBy = std::max(coarse_.offBy, away);
  }
}

// Once for the face, whose sheet is made of them.
void Ps_SheetBody::tellCoarseCurves(const Coarseness& coarse) {
  if (coarse.tolerance == 0) return;
  VORNWarning::Printf("The curves of a face's edges could be laid on its surface only within %g m.",
                      coarse.tolerance);
  if (coarse.offBy == 0) return;
  std::ostringstream text;
  text << "A face's boundary lies up to " << coarse.offBy
       << " m from its edges, further than the model's tolerance.";
  VORNLossEvent::Fire(VORNLossKind::Face, text.str());
}

bool Ps_SheetBody::createEdgeCurve(const VORNIdentifier& edge, const Gk_Domain& given, bool sameSense,
                                   bool isRetry) {
  VORNGenericCurveImporter importer(false);
  importer.SetMorph(context_.getImportContext()->getMorph());
  // Domain and parameter map change sign together. Negating only one would make the domain name
  // another part of the curve.
  importer.SetDomain(sense_ ? given : -given);
  importer.SetParamMap({sense_ ? 1.0 : -1.0, 0});
  importer.ImportCurve(exporter_->ask(&Exporter::GetEdgeCurve, edge), exporter_->geometry(), sameSense);
  const int curve = importer.GetCurve();
  if (!curve) {
    Ps_System::getSink() << "Failed to create 3d curve\n";
    return false;
  }
  // The 3D curve is needed only to make the SP-curves, and this discards it on every way out
  // below, failures and the retry included.
  const auto discardCurve = [](const int* tag) { discard({*tag}); };
  const std::unique_ptr<const int, decltype(discardCurve)> discardAtEnd(&curve);

  const bool degenerate = Ps_OptionDoc::DoHealing() && geometryFaults(curve).has(Ps_FaultState::Degenerate);
  if (degenerate && skipDegenerate(curve)) return true;
  // Comparing `sameSense` with the edge's orientation gives back the coedge's: for an edge against
  // its curve and a coedge with its edge, `sameSense` is false, and false equals false. The curve
  // runs with the edge when that orientation equals `sense_`.
  const bool withEdge =
      (sameSense == exporter_->ask(&Exporter::GetEdgeCurveOrientation, edge, true)) == sense_;
  const Gk_Domain found = importer.HasValidDomain()
                              ? importer.GetDomain()
                              : GetValidDomainFromStartAndEndVertex(edge, curve, withEdge);
  VORNMILDomain domain{found.low, found.high};
  // On a closed curve the end may come before the start or coincide with it. One period is added
  // then: with a period of 1, 0.8 to 0.2 becomes 0.8 to 1.2.
  if (const VORNMILParamDef own = ask(VORNMILGetCurveParametrization, curve);
      own.closed() && domain.high <= domain.low)
    domain.high += own.range.length();

  double tolerance = 0;
  if (const VORNMILTags spCurves = projectOverLadder(curve, domain, tolerance); !spCurves.empty()) {
    noteCoarseCurves(edge, curve, spCurves, tolerance);
    takeEdgeCurves(curve, domain, spCurves);
    appendAll(edgeCurves_[edge], spCurves);
    return true;
  }
  // No projection succeeded. A very short curve is passed over as a success, a sound one is
  // rebuilt from smooth pieces, and a degenerate one is imported once more with repair switched
  // on, `isRetry` preventing a third time.
  if (skipDegenerate(curve)) return true;
  if (!degenerate) return regenerateSPCurvesfrom3d(curve, domain);
  const VORNScopedOption repair(Ps_OptionDoc::FixCurveDegenracy, true);
  return !isRetry && createEdgeCurve(edge, given, sameSense, true);
}

void Ps_SheetBody::takeEdgeCurves(int curve, const VORNMILDomain& domain, const VORNMILTags& spCurves) {
  const auto invalid = [](int spCurve) {
    return geometryFaults(spCurve).firstState() == Ps_FaultState::InvalidGeometry;
  };
  // Curves with invalid geometry are dropped when healing is off, or once replacements are in
  // place. If healing cannot replace them, they are used as they are.
  if (std::ranges::any_of(spCurves, invalid) &&
      (!Ps_OptionDoc::DoHealing() || regenerateSPCurvesfrom3d(curve, domain))) {
    std::ranges::for_each(spCurves, toldFault);
    return discard(spCurves);
  }
  fillTrimData(spCurves, false);
}

bool Ps_SheetBody::regenerateSPCurvesfrom3d(int curve, const VORNMILDomain& domain) {
  const VORNMILTags pieces = smoothPiecesOf(curve, domain);
  VORNMILTags all;
  const bool made = !pieces.empty() && std::ranges::all_of(pieces, [&](int piece) {
    VORNMILTags spCurves;
    VORNMILResult result = VORNMILResult::NoSPCurve;
    // Only the answer that no SP-curve was found leads to a coarser try; any other failure ends
    // the loop.
    for (double tolerance = leastTolerance;
         result == VORNMILResult::NoSPCurve && atMost(tolerance, greatestTolerance); tolerance *= 10)
      result = project(piece, domainOf(piece), surface_, tolerance, spCurves);
    // Added before the result is judged, so that a failure discards the curves of all pieces
    // together.
    appendAll(all, spCurves);
    // A piece this short may fail without spoiling the rest.
    return ok(result) || lengthOf(piece, domainOf(piece)) <= shortestPiece;
  });
  discard(pieces);
  made ? fillTrimData(all, false) : discard(all);
  return made;
}

void Ps_SheetBody::FireTranslateEntityEvent(const Sheet& sheet) {
  std::unordered_map<int, int> edgeOfCurve;
  // The two lists run in parallel, which leads from a trim's curve by way of its copy to the edge
  // in the sheet. Copies without a coedge are passed over.
  for (std::size_t i = 0; i < sheet.pcurves.size(); ++i)
    if (const int coedge = askOr(VORNMILGetCurveCoedge, sheet.pcurves[i]))
      edgeOfCurve[sheet.sources[i]] = ask(VORNMILCoedgeGetEdge, coedge);

  for (const auto& [source, spCurves] : edgeCurves_)
    for (int spCurve : spCurves) {
      // Curves that this sheet does not use have no edge here. A source edge whose projection gave
      // several curves is recorded once for each.
      if (!edgeOfCurve.contains(spCurve)) continue;
      const int edge = edgeOfCurve[spCurve];
      sourcedEdges_.emplace_back(source, edge);
      VORNGenericMfgAttributeTransfer::SetAttTag(edge, edge);
      if (Ps_OptionDoc::TransferAttribute())
        Ps_AttribTransfer::transferAttribs(source, edge, exporter_->attributes(),
                                           Ps_OptionDoc::TransferLayer(), true);
      VORNEndTranslateEntityEvent::Fire({}, source,
                                        {edge, Exporter::VORNBRepTypeEdge, nullptr, "Ps_EdgeTag"});
    }
}
