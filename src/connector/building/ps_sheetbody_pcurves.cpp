// SP-curves from the coedges' own curves in the surface's parameters.
#include "building/ps_sheetbody.h"
#include "building/sheet_curves.h"
#include "checks/faults.h"
#include "geometry/vorngenericcurveimporter.h"
#include "session/ps_rollback.h"
#include "session/ps_system.h"

using namespace sheet_curves;

namespace {

// None on failure.
VORNMILTags embedded(int curve, int surface) {
  VORNMILTags spCurves;
  // The result code is dropped, so callers go by whether the list is empty. NoSPCurve then looks
  // like a failure, and embedPiece reads the code of its first call itself to tell them apart.
  VORNMILCurveEmbedOnSurface(curve, surface, spCurves);
  return spCurves;
}

VORNMILTags spansOf(int polyline, const VORNMILDomain& domain, const VORNMILKnotsDef& knots) {
  VORNMILTags spans;
  for (const VORNMILDomain& span : cutAt(domain, knots.values)) spans.push_back(bCurveOf(polyline, span));
  VORNAssert(!holds(spans, 0));
  return spans;
}

// How far parameters near `uv` may be off before the point moves noticeably.
double snapTolerance(int surface, const VORNPoint2D& uv, double size) {
  constexpr double noticeable = 5e-5;
  constexpr int mostSteps = 40;
  constexpr double firstStep = 0.001, shrink = 5;  // of the size, and from one step to the next
  double step = firstStep * size;
  VORNMILVector here, there;
  asserted(VORNMILEvaluateSurface(surface, {uv[0], uv[1]}, here));
  // With size 1 on a plane whose parameters are lengths, steps of 0.0002, 0.00004 and 0.000008
  // move the point by about 0.00028, 0.000057 and 0.000011, and the last is returned. A point that
  // cannot be evaluated counts as too far.
  for (int i = 0; i < mostSteps; ++i) {
    step /= shrink;
    if (ok(VORNMILEvaluateSurface(surface, {uv[0] + step, uv[1] + step}, there)) &&
        distance(here, there) <= noticeable)
      break;
  }
  return step;
}

}  // namespace

bool Ps_SheetBody::seedWithPCurve(const VORNIdentifier& pcurve, const Gk_Domain& given) {
  // A surface that stands in for the source's has parameters of its own.
  if (const auto approximation = context_.getApproxInfo();
      approximation && approximation->getPCurveState() == Gk_SurfApproxInfo::PCurveState::Lost)
    return false;
  VORNGenericPCurveImporter importer;
  importer.SetDomain(sense_ ? given : -given);
  importer.SetMorph(context_.getImportContext()->getMorph());
  importer.SetBiLinMap(context_.getMap());
  importer.SetSense(sense_);
  importer.ImportPCurve(pcurve, exporter_->geometry());
  int curve = importer.GetCurve(), fitted = 0;
  if (!curve) {
    Ps_System::getSink() << "Failed to create 2d curve\n";
    return false;
  }
  VORNMILDomain domain{importer.GetDomain().low, importer.GetDomain().high};
  VORNMILTags pieces;
  // NotDone is a success here, since a curve without length needs no trim. Other failures leave
  // pieces empty and fitted 0, which ends in false below.
  bool done = preProcess2DCurves(curve, domain, pieces, fitted) == VORNMILResult::NotDone;
  if (const VORNMILTags whole = fitted ? embedded(fitted, surface_) : VORNMILTags{}; !whole.empty()) {
    fillTrimData(whole);
    done = true;
  }
  // fillTrimData turns the SP-curves of one piece round, so the pieces must be turned too: A and
  // B, with A giving a1 and a2, go into trims_ as B, a2, a1. Ladder::load later reverses the
  // complete list.
  if (!sense_) std::ranges::reverse(pieces);
  done = done || (!pieces.empty() &&
                  std::ranges::all_of(pieces, [&](int piece) { return embedPiece(piece, curve); }));
  // A curve kept whole is also in pieces, so the list can name it twice, and it holds 0 when
  // nothing was fitted; discard has to accept both.
  appendAll(pieces, std::array{curve, fitted});
  discard(pieces);
  return done;
}

bool Ps_SheetBody::embedPiece(int piece, int whole) {
  VORNMILTags spCurves;
  // A piece that runs along a pole has no length in space, and leaves no gap.
  if (VORNMILCurveEmbedOnSurface(piece, surface_, spCurves) == VORNMILResult::NoSPCurve) return true;
  if (spCurves.empty()) {
    // Cuts the same stretch out of the whole curve again, which undoes any smoothing of the piece.
    // This relies on the piece having kept the parameters of the whole.
    const int again = bCurveOf(whole, domainOf(piece));
    spCurves = embedded(again, surface_);
    discard({again});
  }
  // Both fallbacks fill trims_ themselves. The first leaves it untouched when it fails, so the
  // second adds to no half-finished result.
  if (spCurves.empty()) return regenerateSpCurves(piece) || SimplifyPCurve(piece);
  fillTrimData(spCurves);
  return true;
}

// One smooth flat curve through a chain of spans; 0 when there is none.
int Ps_SheetBody::fitThrough(const VORNMILTags& spans) {
  constexpr double finest = 1e-7;
  std::vector<VORNMILDomain> domains;
  std::vector<double> parameters{domainOf(spans[0]).low};
  // Neighbouring spans share a bound, so there is one parameter more than spans: 0 to 1 and 1 to
  // 2.5 give 0, 1, 2.5. The chain must not be empty.
  for (int span : spans) parameters.push_back(domains.emplace_back(domainOf(span)).high);
  int smooth = 0, flat = 0;
  for (double tolerance = finest; !smooth && atMost(tolerance, greatestTolerance); tolerance *= 10)
    VORNMILCreateBCurvebyFitting(spans, domains, parameters, tolerance, smooth);
  if (smooth) make2Dbcurve(smooth, flat);
  return flat;
}

// Gives the pieces of the curve in order, and for a polyline without corners also one curve fitted through
// them. NotDone says that the curve has no length.
VORNMILResult Ps_SheetBody::preProcess2DCurves(int& pcurve, VORNMILDomain& domain, VORNMILTags& pieces,
                                               int& fitted) {
  if (geometryFaults(pcurve).has(Ps_FaultState::Degenerate) &&
      lengthOf(pcurve, domainOf(pcurve)) <= shortestCurve) {
    Ps_System::getSink() << "Skipping degen 2d curves\n";
    return VORNMILResult::NotDone;
  }
  // This deletes the old curve and puts the new tag into the caller's variable, so the caller must
  // discard what it holds afterwards, not the tag it passed in.
  if (const int bCurve = bCurveOf(pcurve, domain)) make2Dbcurve(bCurve, pcurve);
  VORNMILBSplCrvDef spline;
  if (const auto result = VORNMILGetBSplineCurve(pcurve, spline); !ok(result)) return result;
  domain = domainOf(pcurve);
  if (spline.knots.degree != 1 || spline.knots.values.size() == 2) {
    pieces = {pcurve};
    return VORNMILResult::Ok;
  }
  const std::vector<VORNMILDomain> stretches = stretchesOf(pcurve, domain);
  for (const VORNMILDomain& stretch : stretches) {
    const VORNMILTags spans = spansOf(pcurve, stretch, spline.knots);
    const int smooth = fitThrough(spans);
    // A lone stretch hands its smooth curve out through fitted and still puts its spans into
    // pieces, for the caller to fall back on. With several stretches fitted must stay 0, as it
    // came in, and a smooth curve replaces its spans: stretches of 4 and 3 spans, where just the
    // first can be fitted, give 4 pieces.
    if (stretches.size() == 1) fitted = smooth;
    if (smooth && !fitted) {
      pieces.push_back(smooth);
      discard(spans);
    } else {
      appendAll(pieces, spans);
    }
  }
  return VORNMILResult::Ok;
}

// Takes `bCurve` over, and replaces `result` by it, without a third coordinate.
VORNMILResult Ps_SheetBody::make2Dbcurve(int bCurve, int& result) {
  VORNMILBSplCrvDef spline;
  if (const auto read = VORNMILGetBSplineCurve(bCurve, spline); !ok(read)) return read;
  // The dimension counts the weight of a rational curve, so 4 less 1 is also three coordinates.
  // Dropping index 2 turns x, y, z, w into x, y, w and keeps the weight.
  if (spline.dimension - spline.rational == 3) {
    std::vector<double> flat;
    for (int i = 0; i < countOf(spline.vertices); ++i)
      if (i % spline.dimension != 2) flat.push_back(spline.vertices[i]);
    spline.vertices = flat;
    --spline.dimension;
    discard({std::exchange(bCurve, ask(VORNMILCreateBSplineCurve, spline))});
  }
  discard({std::exchange(result, bCurve)});
  return VORNMILResult::Ok;
}

// Takes the SP-curves of one coedge over, given in their own direction.
Ps_FaultState Ps_SheetBody::toldFault(int spCurve) {
  const Ps_FaultState fault = geometryFaults(spCurve).firstState();
  if (fault != Ps_FaultState::None)
    Ps_System::getSink() << "Invalid Spcurve - fault " << static_cast<int>(fault) << '\n';
  return fault;
}

void Ps_SheetBody::fillTrimData(VORNMILTags spCurves, bool skipInvalid) {
  if (!sense_) std::ranges::reverse(spCurves);
  for (int spCurve : spCurves) {
    const Ps_FaultState fault = toldFault(spCurve);
    // Other faults are merely logged and the curve is kept, so trims_ may hold faulty curves when
    // the sheet is made.
    if (fault == Ps_FaultState::Degenerate || (skipInvalid && fault == Ps_FaultState::InvalidGeometry))
      discard({spCurve});
    else
      trims_.push_back({spCurve, domainOf(spCurve), loopCounter_});
  }
}

bool Ps_SheetBody::regenerateSpCurves(int curve) {
  const VORNMILTags pieces = smoothPiecesOf(curve, domainOf(curve));
  VORNMILTags all;
  const bool made = !pieces.empty() && std::ranges::all_of(pieces, [&](int piece) {
    VORNMILTags spCurves;
    const VORNMILResult result = VORNMILCurveEmbedOnSurface(piece, surface_, spCurves);
    // Gathered before the result is judged, so that after a failure discard reaches these too and
    // trims_ gets nothing.
    appendAll(all, spCurves);
    return ok(result) || result == VORNMILResult::NoSPCurve;
  });
  discard(pieces);
  made ? fillTrimData(all) : discard(all);
  return made;
}

// Puts a line in the place of a curve that is all but straight.
bool Ps_SheetBody::SimplifyPCurve(int pcurve) {
  constexpr int fewestSamples = 10, mostSamples = 15;
  const VORNMILKnotsDef knots = askOr(VORNMILGetBSplineCurve, pcurve).knots;
  if (!surface_ || (knots.degree == 1 && knots.values.size() == 2)) return false;
  // 4 knots give 10 samples, 12 give 12 and 40 give 15.
  const int count = std::clamp(countOf(knots.values), fewestSamples, mostSamples);
  std::vector<VORNPoint2D> samples;
  VORNBox2D box;
  for (int i = 0; i < count; ++i) {
    VORNMILVector p;
    asserted(VORNMILEvaluateCurve(pcurve, domainOf(pcurve).at(i / (count - 1.0)), p));
    box.ExtendTo(samples.emplace_back(p.x, p.y));
  }
  const auto fit =
      VORNLineUtil2D::fitLine(samples, snapTolerance(surface_, samples[0], box.low().DistanceTo(box.high())));
  if (!fit) return false;

  const auto& [root, direction] = *fit;
  int line = ask(VORNMILCreateLine, {{root[0], root[1], 0}, {direction[0], direction[1], 0}}), fitted = 0;
  // Takes root as the start and direction as a unit vector: root (1, 1), direction (0.6, 0.8) and
  // a last sample at (4, 5) give 0 to 5.
  VORNMILDomain domain{0, (samples.back() - root).Dot(direction)};
  VORNMILTags pieces;
  const VORNMILTags spCurves =
      ok(preProcess2DCurves(line, domain, pieces, fitted)) ? embedded(line, surface_) : VORNMILTags{};
  // By now line is the b-curve that replaced it. A straight line comes back as the single piece,
  // the same tag, so pieces needs no discard of its own.
  discard({line});
  fillTrimData(spCurves);
  return !spCurves.empty();
}
