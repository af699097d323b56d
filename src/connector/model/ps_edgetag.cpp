/*
 * Answers questions about edges and vertices, and widens their tolerances to cover the gaps to
 * their neighbours. The edge's curve, sense and domain all come through one helper, which may
 * first try to make a tolerant edge exact; with that option on, even a plain getter can change the
 * model. The two `setTolerance` methods measure distances to the surrounding geometry and then ask
 * the kernel for a value that covers them.
 */
#include "model/ps_edgetag.h"

#include <utility>

#include "model/ps_adapters.h"
#include "model/ps_coedgetag.h"
#include "model/ps_curve.h"
#include "model/ps_facetag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"

namespace {

VORNMILBoundedCurve geometryOf(Ps_EdgeTag edge, bool withInterval) {
  // Must come before the geometry is read, since a successful reset changes which curve the edge
  // has.
  if (Ps_OptionDoc::EdgeResetPrecision()) edge.resetPrecision();
  VORNMILBoundedCurve geometry;
  const VORNMILResult result = VORNMILEdgeGetGeometry(edge, withInterval, geometry);
  // Corrupt geometry, not a fault of ours: the user is told what is wrong with the file.
  if (result == VORNMILResult::EvaluationFailed) Gk_ErrMgr::raise("the curve of an edge cannot be evaluated");
  asserted(result);
  return geometry;
}

// With `asTheEdgeRuns`, a curve that runs against its edge gets its parameters scaled by -1: 3
// becomes -3. `getDomain` negates the interval in the same case, so `wrappedCurve` can be
// evaluated over that domain, as `setTolerance` does.
VORNCurve3DHandle exported(Ps_EdgeTag edge, bool asTheEdgeRuns) {
  const VORNMILBoundedCurve geometry = geometryOf(edge, true);
  if (!geometry.curve) return nullptr;
  return VORNCurve3D::Create(
      std::make_shared<Ps_BaseCurve>(Ps_CurveTag(geometry.curve), Ps_Domain(geometry.interval)),
      {asTheEdgeRuns && !geometry.sense ? -1.0 : 1.0, 0});
}

}  // namespace

// ---- edges

Ps_CurveTag Ps_EdgeTag::getCurve() const { return Ps_CurveTag(geometryOf(*this, false).curve); }
bool Ps_EdgeTag::isForward() const { return geometryOf(*this, false).sense; }

Gk_Domain Ps_EdgeTag::getDomain() const {
  const VORNMILBoundedCurve geometry = geometryOf(*this, true);
  const Gk_Domain domain = Ps_Domain(geometry.interval);
  return geometry.sense ? domain : -domain;
}

VORNCurve3DHandle Ps_EdgeTag::GetCurve() const { return exported(*this, false); }
VORNCurve3DHandle Ps_EdgeTag::wrappedCurve() const { return exported(*this, true); }

Ps_CoedgeTag Ps_EdgeTag::getCoedge() const { return Ps_CoedgeTag(ask(VORNMILEdgeGetFirstCoedge, tag_)); }
VORNDynamicArray<Ps_CoedgeTag> Ps_EdgeTag::getCoedges() const {
  return handlesOf<Ps_CoedgeTag>(ask(VORNMILEdgeGetCoedges, tag_));
}
int Ps_EdgeTag::getNumberOfCoedges() const { return countOf(getCoedges()); }
Ps_CoedgeTag Ps_EdgeTag::getCoedgeAt(int i) const { return elementAt(getCoedges(), i); }

double Ps_EdgeTag::getDistance(const VORNPoint3D& point) const {
  return distanceFrom(ask(VORNMILEdgeGetCurve, tag_), point);
}

void Ps_EdgeTag::resetPrecision() const {
  // An edge that has a curve needs no reset, and one without a start vertex is left alone.
  if (askOr(VORNMILEdgeGetCurve, tag_) || !getStartVertex()) return;
  // The guard hears true only for an exact curve; other outcomes, such as near tangent surfaces,
  // count as failure.
  Ps_Rollback::guarded(
      [&] { return ask(VORNMILEdgeResetTolerance, tag_) == VORNMILTolerResetResultEnm::Exact; });
}

bool Ps_EdgeTag::setTolerance() const {
  constexpr int samples = 20;
  constexpr double leastTolerance = 1e-5, greatestShare = 0.01, stepShare = 0.001;  // shares of the length
  const VORNCurve3DHandle curve = wrappedCurve();
  const Ps_CoedgeTag coedge = getCoedge();
  if (!curve || !coedge) return false;

  const Gk_Domain domain = getDomain();
  double length = 0, gap = 0;
  // Starts at the first sample, so the first step adds no length. The sum of the chords then
  // approximates the length of the edge.
  VORNPoint3D previous = curve->eval(domain.low);
  for (int i = 0; i < samples; ++i) {
    // Dividing by 19 puts the first of the 20 samples at the start of the domain and the last at
    // its end.
    const VORNPoint3D point = curve->eval(domain.locate(i / (samples - 1.0)));
    length += std::exchange(previous, point).DistanceTo(point);
    // Measures to the faces of the first coedge and its partner; an edge with one coedge has no
    // partner to ask.
    for (Ps_CoedgeTag side : {coedge, coedge.outPartner()})
      if (side) gap = std::max(gap, side.getFace().getDistance(point));
  }
  // The present tolerance already covers the gap, so this counts as success with nothing changed.
  if (gap <= std::max(VORNMILLimits::linearResolution, ask(VORNMILEdgeGetTolerance, tag_))) return true;

  const double limit = length * greatestShare;
  // For a length of 100 and a gap of 0.05 the limit is 1, and the attempts go 0.05, 0.15, 0.25 and
  // so on until one is accepted. A gap of 3 is cut to the limit and gets a single attempt at 1.
  // With a length of 0.0005 the limit is below the least tolerance, so nothing is tried and the
  // answer is false.
  for (double tolerance = std::max(leastTolerance, std::min(limit, gap)); tolerance <= limit;
       tolerance += length * stepShare)
    if (ok(VORNMILEdgeSetTolerance(tag_, tolerance))) return true;
  return false;
}

// ---- vertices

VORNDynamicArray<Ps_EdgeTag> Ps_VertexTag::getEdges() const {
  VORNMILTags edges;
  std::vector<bool> leaving;
  asserted(VORNMILVertexGetOrientedEdges(tag_, edges, leaving));
  return handlesOf<Ps_EdgeTag>(edges);
}

int Ps_VertexTag::getNumberOfEdges() const { return countOf(getEdges()); }
Ps_EdgeTag Ps_VertexTag::getEdgeAt(int i) const { return elementAt(getEdges(), i); }
VORNDynamicArray<Ps_FaceTag> Ps_VertexTag::getFaces() const {
  return handlesOf<Ps_FaceTag>(ask(VORNMILVertexGetFaces, tag_));
}
VORNPoint3D Ps_VertexTag::getPoint() const {
  return Ps_Pt3(ask(VORNMILGetPoint, ask(VORNMILVertexGetPoint, tag_)));
}

VORNDynamicArray<Ps_CoedgeTag> Ps_VertexTag::getReferals() const {
  VORNDynamicArray<Ps_CoedgeTag> coedges;
  // Takes the first coedge of each edge, not every coedge that meets the vertex.
  for (Ps_EdgeTag edge : getEdges()) coedges.push_back(edge.getCoedge());
  return coedges;
}

bool Ps_VertexTag::setTolerance() const {
  const VORNPoint3D point = getPoint();
  double gap = 0;
  for (Ps_EdgeTag edge : getEdges()) gap = std::max(gap, edge.getDistance(point));
  for (Ps_FaceTag face : getFaces()) gap = std::max(gap, face.getDistance(point));
  // A refused change leaves the vertex as it was.
  return gap > VORNMILLimits::linearResolution &&
         ok(VORNMILVertexSetTolerance(tag_, gap + ask(VORNMILVertexGetTolerance, tag_)));
}
