/*
 * Finds a coedge's curve in the parameter space of its face, and answers questions about its ends,
 * partners and domain. `GetPCurve` tries three sources in turn: the data carried in the coedge's
 * attributes, the curve that a tolerant edge's fin already has in the face's surface, and a new
 * projection of the coedge's curve. The carried data is split over integers (the sense, then
 * SP-curves) and doubles (the intervals), which the extract methods read separately and
 * `getNatvPCurve` joins. What a projection makes is temporary, so the methods that project also
 * see to the deletion of the pieces.
 */
#include "model/ps_coedgetag.h"

#include "attributes/ps_attmark.h"
#include "model/ps_pcurve.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

namespace {

// The coedge must have a curve; nothing when the kernel cannot tell its interval.
std::optional<VORNMILBoundedCurve> geometryOf(int coedge) {
  VORNMILBoundedCurve geometry;
  if (!ok(VORNMILCoedgeGetGeom(coedge, true, geometry))) return {};
  VORNAssert(geometry.curve != 0);
  return geometry;
}

// Pcurves on analytic surfaces are made only when the option asks for them; on other surfaces they
// are wanted regardless of it.
bool wantsPCurves(Ps_SurfaceTag surface) {
  return !surface.isAnalytic() || Ps_OptionDoc::PCurvesForAnalyticSurf();
}

// Empty when it cannot be done.
VORNMILTags project(const VORNMILBoundedCurve& geometry, int surface, double tolerance,
                    bool keepExisting = false) {
  VORNMILTags pieces;
  ignore(VORNMILCreatePCurveFromCurveAndSurface_2(geometry.curve, geometry.interval, surface, tolerance,
                                                  {geometry.sense, keepExisting}, pieces),
         Dropped::Preset);
  return pieces;
}

// The one piece beside which the others are crumbs cut off by a seam; else 0.
int mainPiece(const VORNMILTags& pieces) {
  // A piece counts if it has at least this share of the longest one's length. Of lengths 100, 1
  // and 0.5 only the first reaches 2, so it is the main piece. With 100 and 3 both count, neither
  // can stand for the whole, and the answer is 0.
  constexpr double crumb = 0.02;
  if (pieces.size() < 2) return elementAt(pieces, 0);
  std::vector<double> lengths;
  for (int piece : pieces) lengths.push_back(Ps_CurveTag(piece).length(Ps_PCurveTag(piece).getDomain()));
  const auto longest = std::ranges::max_element(lengths);
  const auto matters = [&](double length) {
    return Gk_Func::lesseq(crumb * *longest, length, Gk_Def::FuzzReal);
  };
  return std::ranges::count_if(lengths, matters) == 1 ? pieces[longest - lengths.begin()] : 0;
}

// A copy with its knots spread over the domain; 0 when that is refused.
int spreadOver(Ps_PCurveTag curve, const Gk_Domain& domain) {
  VORNMILBSplCrvDef record = ask(VORNMILGetBSplineCurve, curve);
  // Only the knots move, so the shape stays as it is. From a domain of 0 to 1 onto one of 5 to 9,
  // a knot at 0.5 goes to 7.
  const Gk_LinMap map = curve.getDomain().mapTo(domain);
  for (double& knot : record.knots.values) knot = map(knot);
  int made = 0;
  // A curve refused as not periodic is made again with the flag off, and that second attempt must
  // succeed. After another refusal `made` is still 0, which the caller takes as a sign to copy the
  // curve instead.
  if (VORNMILCreateBSplineCurve(record, made) == VORNMILResult::NotPeriodic) {
    record.knots.periodic = false;
    asserted(VORNMILCreateBSplineCurve(record, made));
  }
  return made;
}

// Drops the pieces that start and end at one point in space, as along a pole.
void dropDegenerate(Ps_SurfaceTag surface, VORNDynamicArray<Ps_PCurveTag>& pieces,
                    VORNDynamicArray<double>& intervals) {
  // Piece i has its start and end at 2i and 2i + 1 of the intervals, so with too few of those
  // nothing is dropped. A lone piece stays even if it closes on itself, for there would be nothing
  // left without it.
  if (pieces.size() < 2 || intervals.size() < 2 * pieces.size()) return;
  // Runs backwards, so that erasing a piece and its two parameters does not shift those still to
  // be tested.
  for (std::size_t i = pieces.size(); i-- > 0;) {
    const auto end = [&](int which) { return surface.eval(pieces[i].eval(intervals[2 * i + which])); };
    if (!end(0).IsWithinTolerance(end(1), Gk_Def::FuzzReal)) continue;
    pieces.erase(pieces.begin() + i);
    intervals.erase(intervals.begin() + 2 * i, intervals.begin() + 2 * i + 2);
  }
}

// The sense, then the SP-curves; empty unless there is one of those.
VORNDynamicArray<int> carriedIntegers(int coedge, bool& found) {
  VORNDynamicArray<int> values;
  found = Ps_AttEnt::getIntegerAttribs(coedge, values) && values.size() >= 2;
  return found ? values : VORNDynamicArray<int>();
}

const char* nameOfCurveClass(Ps_Class curveClass) {
  switch (curveClass) {
    case Ps_Class::Line: return "line";
    case Ps_Class::Circle: return "circle";
    case Ps_Class::Ellipse: return "ellipse";
    case Ps_Class::BCurve: return "bcurve";
    case Ps_Class::SPCurve: return "spcurve";
    case Ps_Class::TrimmedCurve: return "trcurve";
    case Ps_Class::IntersectionCurve: return "icurve";
    default: return "unknown curve";
  }
}

void makeExactAndReport(Ps_EdgeTag edge) {
  using Outcome = VORNMILTolerResetResultEnm;
  VORNWarning::Printf("Found an SPCurve from PS\n");
  // This changes the edge itself, not just a copy of its geometry.
  const Outcome outcome = ask(VORNMILEdgeResetTolerance, edge);
  if (outcome != Outcome::Exact)
    return VORNWarning::Printf("Accurate curve not created from SPCurve geometry%s\n",
                               outcome == Outcome::NearlyTangent ? " due to near tangent surfaces" : "");
  VORNWarning::Printf("Accurate curve created from SPCurve geometry\n");
  // Asked after the reset, so the name is that of the curve which the edge has now.
  VORNWarning::Printf("%s created\n", nameOfCurveClass(classOf(edge.getCurve())));
}

// A tolerant edge has no curve of its own. Each of its fins has one in its face's surface, which bounds that
// face and may lie as far from the others as the edge's tolerance: that curve is the fin's pcurve, whatever
// the surface. Null for any other fin.
VORNCurve2DHandle finCurve(Ps_CoedgeTag coedge) {
  // An edge with a curve of its own is not tolerant, and its fins are left to the other sources.
  if (askOr(VORNMILEdgeGetCurve, coedge.getEdge())) return nullptr;
  const auto geometry = geometryOf(coedge);
  VORNMILPCurveDef own;
  if (!geometry || !ok(VORNMILPCurveGetData(geometry->curve, own))) return nullptr;
  const Ps_SurfaceTag surface = coedge.getFace().getSurface();
  // The fin's curve serves only if it lies in the very surface of this face; parameters on another
  // surface would mean nothing here.
  if (own.surface != surface || surface.isApproximated()) return nullptr;
  return VORNCurve2D::Create(Ps_PCurveTag::getBSCurve({Ps_PCurveTag(own.curve)},
                                                      {geometry->interval.low, geometry->interval.high},
                                                      coedge.getDomain(), geometry->sense));
}

}  // namespace

Ps_CoedgeTag Ps_CoedgeTag::inPartner() const {
  // A coedge that is its own partner has no other beside it, so the answer becomes the null
  // handle. Callers that walk to the partner, such as `Ps_EdgeTag::setTolerance`, test for that.
  const int partner = ask(VORNMILCoedgeGetInPartner, tag_);
  return Ps_CoedgeTag(partner == tag_ ? 0 : partner);
}

Ps_CoedgeTag Ps_CoedgeTag::outPartner() const {
  const int partner = ask(VORNMILCoedgeGetOutPartner, tag_);
  return Ps_CoedgeTag(partner == tag_ ? 0 : partner);
}

Ps_VertexTag Ps_CoedgeTag::startVertex() const {
  return isForward() ? getEdge().getStartVertex() : getEdge().getEndVertex();
}
Ps_VertexTag Ps_CoedgeTag::endVertex() const {
  return isForward() ? getEdge().getEndVertex() : getEdge().getStartVertex();
}
Gk_Domain Ps_CoedgeTag::getDomain() const {
  // Parameter 3 of the edge is -3 on a reversed coedge. The pcurves made here are spread over this
  // domain, so they must be compared with the edge through the same change of sign.
  return isForward() ? getEdge().getDomain() : -getEdge().getDomain();
}

VORNResult Ps_CoedgeTag::GetBoundingBox(VORNBox3D& box) const {
  box = Ps_Box3(ask(VORNMILBounds, tag_));
  return {};
}

// ---- pcurves

VORNCurve2DHandle Ps_CoedgeTag::GetPCurve() const {
  // The order matters: carried data wins over anything computed, and a projection comes last, as
  // the only one of the three for which `getPCurve` makes a new kernel curve.
  bool found = false;
  if (VORNCurve2DHandle carried = getNatvPCurve(found)) return carried;
  if (VORNCurve2DHandle own = finCurve(*this)) return own;
  Ps_SurfaceTag surface;
  const Ps_PCurveTag curve = getPCurve(surface);
  return curve ? VORNCurve2D::Create(std::make_shared<Ps_BasePCurve>(curve, surface)) : nullptr;
}

VORNCurve2DHandle Ps_CoedgeTag::GetPCurve2() const {
  bool found = false;
  if (VORNCurve2DHandle carried = getNatvPCurve(found)) return carried;
  if (!wantsPCurves(getFace().getSurface())) return nullptr;
  // Null is the answer even when the edge has been made exact: the call is then made for its
  // effect on the edge and for the warnings. Where no pcurve is wanted, the edge is not touched.
  if (const auto geometry = geometryOf(tag_); geometry && geometry->curveClass == Ps_Class::SPCurve)
    makeExactAndReport(getEdge());
  return nullptr;
}

bool Ps_CoedgeTag::GetCoedgePCurveOrientation(bool& forward) const {
  const auto geometry = geometryOf(tag_);
  if (geometry) forward = geometry->sense;
  return geometry.has_value();
}

// `surface` is set only when a main piece is found; otherwise it keeps what the caller put in.
Ps_PCurveTag Ps_CoedgeTag::getPCurve(Ps_SurfaceTag& surface) const {
  const Ps_SurfaceTag onFace = getFace().getSurface();
  if (!wantsPCurves(onFace) || onFace.isApproximated()) return {};
  const auto geometry = geometryOf(tag_);
  if (!geometry) return {};

  VORNMILTags pieces;
  // Goes through the tolerances until one yields pieces. Only the first attempt may keep an
  // existing SP-curve, and only one that the options preserve.
  for (double tolerance : approximationTolerances)
    if (pieces.empty())
      pieces = project(
          *geometry, onFace, tolerance,
          tolerance == approximationTolerances[0] && Ps_CurveTag(geometry->curve).isPreservedSPCurve());
  int made = 0;
  if (const int piece = mainPiece(pieces)) {
    const VORNMILPCurveDef chosen = ask(VORNMILPCurveGetData, piece);
    surface = Ps_SurfaceTag(chosen.surface);
    // Should the spread curve be refused, a plain copy is used, which keeps the piece's own
    // parameters instead of the coedge's. Either way the result is a separate entity, as the
    // pieces are deleted below.
    made = spreadOver(Ps_PCurveTag(chosen.curve), getDomain());
    if (!made) made = Ps_PCurveTag(chosen.curve).copy();
  }
  ignore(VORNMILDeleteEntity(pieces), Dropped::Cleanup);
  return Ps_PCurveTag(made);
}

VORNCurve2DHandle Ps_CoedgeTag::getNatvPCurve(bool& found) const {
  VORNDynamicArray<Ps_PCurveTag> pieces = extractAttributePCurv(found);
  const bool sense = extractAttributeSense(found);
  VORNDynamicArray<double> intervals = extractAttributeInterval(found);
  VORNBSCurve2DHandle curve;
  if (found) {
    // Must come before the pieces are joined, and takes the intervals along so that the two lists
    // still match.
    if (Ps_OptionDoc::ExposeDegeneracies()) dropDegenerate(getFace().getSurface(), pieces, intervals);
    curve = Ps_PCurveTag::getBSCurve(pieces, intervals, getDomain(), sense);
  } else if (Ps_OptionDoc::UseNativeRegion()) {
    // The sense passed below is plainly true because the projection has already been turned to the
    // coedge's direction.
    pieces = getAlternateNatvPCur(intervals, found);
    curve = Ps_PCurveTag::getBSCurve(pieces, intervals, getDomain(), true);
    // Done only after `getBSCurve` has used the pieces. What is deleted is the owner of each
    // pcurve, since the pcurve was taken out of the SP-curve that the projection made.
    for (Ps_PCurveTag piece : pieces)
      ignore(VORNMILDeleteEntity(askOr(VORNMILGetGeometryOwners, piece)), Dropped::Cleanup);
  }
  // Tells whether a curve came out, from either source, and not whether the coedge carried data.
  found = curve != nullptr;
  return VORNCurve2D::Create(curve);
}

VORNDynamicArray<Ps_PCurveTag> Ps_CoedgeTag::getAlternateNatvPCur(VORNDynamicArray<double>& intervals,
                                                                  bool& made) const {
  constexpr double tolerance = 1e-8;
  intervals.clear();
  const Ps_SurfaceTag surface = getFace().getSurface();
  VORNMILTags pieces;
  // Surfaces ruled out here leave `pieces` empty, which counts as failure below.
  if (surface && !surface.isAnalytic() && !surface.isApproximated()) {
    VORNMILBoundedCurve geometry;
    asserted(VORNMILEdgeGetGeometry(getEdge(), true, geometry));
    VORNAssert(geometry.curve != 0);
    // Joins the curve's sense against the edge with the edge's against the coedge. Two reversals
    // cancel: false and false give true, while true and false give false.
    geometry.sense = geometry.sense == isForward();
    pieces = project(geometry, surface, tolerance);
  }
  // One of several pieces would not stand for the whole coedge.
  if (pieces.size() != 1) {
    ignore(VORNMILDeleteEntity(pieces), Dropped::Cleanup);
    made = false;
    return {};
  }
  // The SP-curve around this pcurve is left alive, for the caller to delete when it is done with
  // the piece.
  const Ps_PCurveTag curve(ask(VORNMILPCurveGetData, pieces[0]).curve);
  intervals = {curve.getDomain().low, curve.getDomain().high};
  return {curve};
}

// ---- carried-over data

bool Ps_CoedgeTag::extractAttributeSense(bool& found) const {
  return elementAt(carriedIntegers(tag_, found), 0) != 0;
}

VORNDynamicArray<double> Ps_CoedgeTag::extractAttributeInterval(bool& found) const {
  VORNDynamicArray<double> values;
  // Two values are the least that bound one piece.
  found = Ps_AttEnt::getDoubleAttribs(tag_, values) && values.size() >= 2;
  return found ? values : VORNDynamicArray<double>();
}

VORNMILTags Ps_CoedgeTag::extractAttributeSPCurv(bool& found) const {
  VORNMILTags curves = carriedIntegers(tag_, found);
  // The first integer is the sense, not a tag: of 1, 57, 58 the curves are 57 and 58.
  if (found) curves.erase(curves.begin());
  return curves;
}

VORNDynamicArray<Ps_PCurveTag> Ps_CoedgeTag::extractAttributePCurv(bool& found) const {
  VORNDynamicArray<Ps_PCurveTag> curves;
  // Keeps the order of the SP-curves, on which the pairing with the intervals rests.
  for (int curve : extractAttributeSPCurv(found)) curves.emplace_back(ask(VORNMILPCurveGetData, curve).curve);
  return curves;
}

VORNMILTags Ps_CoedgeTag::clearFinAttribs(Ps_CoedgeTag coedge) {
  bool found = false;
  // Read before the attributes go, since they hold the only list of these tags used here. The
  // curves themselves are not deleted. A coedge without such data gives an empty list, and the
  // deletion runs all the same.
  VORNMILTags curves = coedge.extractAttributeSPCurv(found);
  asserted(VORNMILEntityDeleteAttribs(coedge, ask(VORNMILGetAttribDefByName, Ps_AttEnt::row.name)));
  return curves;
}
