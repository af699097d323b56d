// Repairs and simplifications that give a face another surface.
#include "check/check.h"
#include "measure/face_domain.h"
#include "repair/mend.h"
#include "tolerance/tolerance.h"
#include "topology/assemble.h"
#include "vornmil/analysis.h"

namespace mil {
namespace {

// Half the resolution is as far as a recognised shape may stray from the spline it replaces.
constexpr double sameShape = resolution / 2;

// For a surface close to the present one. The face keeps its side, and its fins follow.
void setSurfaceLike(Tag face, Tag surfaceTag) {
  const auto domain = FaceDomain::of(face);
  const UV inside = domain->interiorPoint();
  const SurfacePtr surface = surfaceAt(surfaceTag);
  const Vec3 normal = surface->normal(surface->invert(domain->surface->at(inside)));
  // The normals are compared at one point inside the face. If they agree the face keeps its sense;
  // if the new normal is opposite, the sense flips, so true becomes false, and the face still
  // looks the same way.
  const bool alike = dot(normal, domain->surface->normal(inside)) > 0;

  std::vector<std::pair<Tag, Path>> ownCurves;
  for (Tag fin : finsOf(face))
    if (get<Fin>(fin).curve) ownCurves.emplace_back(fin, finPath(fin));
  setSurface(face, surfaceTag, alike == domain->sense);
  // The projection works to a tenth of the edge's tolerance, so 1e-5 gives 1e-6, which leaves most
  // of the tolerance for the gap itself.
  for (const auto& [fin, path] : ownCurves) projectFin(fin, path, toleranceOf(get<Fin>(fin).edge) / 10);
}

// In the part of it that the face uses.
bool hasFaultySurface(Tag face) {
  const CheckOptions onlyGeometry{
      .skipContinuity = true, .skipFit = true, .skipSizeBox = true, .skipBoundary = true, .skipLoops = true};
  return std::ranges::any_of(check(face, onlyGeometry),
                             [&](const Fault& fault) { return fault.entity == get<Face>(face).surface; });
}

// Equal weights cancel out of a rational spline, whatever their size, so they are compared by
// ratio. An empty list means there are no weights to drop, and testing for it first keeps front()
// off an empty vector.
bool hasEvenWeights(const std::vector<double>& weights) {
  constexpr double sameWeight = 1e-12;  // of the first weight
  const auto isEven = [&](double weight) { return std::abs(weight / weights.front() - 1) < sameWeight; };
  return !weights.empty() && std::ranges::all_of(weights, isEven);
}

// Null means that there is nothing simpler. Types up to Torus in the class order are left alone.
// Recognition looks only at the span that the face uses, so the new surface may differ from the
// old one elsewhere.
SurfacePtr simplerSurface(Tag face, bool dropWeights) {
  const SurfacePtr surface = surfaceOf(face);
  if (surface->type() <= Class::Torus) return nullptr;
  if (SurfacePtr analytic = recognise(*surface, FaceDomain::of(face)->span, sameShape)) return analytic;
  const auto* spline = surface->as<BSurface>();
  if (!dropWeights || !spline || !hasEvenWeights(spline->weights)) return nullptr;
  return std::make_shared<BSurface>(spline->knots, spline->poles);
}

CurvePtr simplerCurve(const Path& path, bool dropWeights) {
  const Curve& curve = untrimmed(*path.curve);
  if (curve.type() <= Class::Ellipse) return nullptr;
  if (CurvePtr conic = recognise(curve, path.interval, sameShape)) return conic;
  const auto* spline = curve.as<BCurve>();
  if (!dropWeights || !spline || !hasEvenWeights(spline->weights)) return nullptr;
  return std::make_shared<BCurve>(spline->knots, spline->poles);
}

// A vertex is counted once for each listed edge that it ends. That does no harm, since the number
// is only compared with another taken over the same edges.
int misfitsOf(const Tags& edges) {
  int count = 0;
  for (Tag edge : edges) {
    count += edgeGap(edge).size > toleranceOf(edge);
    for (Tag vertex : verticesOf(edge)) count += vertexGap(vertex).size > toleranceOf(vertex);
  }
  return count;
}

bool simplifyFace(Tag face, bool dropWeights) {
  const SurfacePtr simpler = simplerSurface(face, dropWeights);
  if (!simpler) return false;
  const int before = misfitsOf(edgesOf(face));
  setSurfaceLike(face, addGeometry(simpler));
  // Edges may misfit already, so the test is that the new surface adds no misfits. By then the
  // surface has been set, and the false answer tells attempt to give the change up.
  return misfitsOf(edgesOf(face)) <= before;
}

bool simplifyEdge(Tag edge, bool dropWeights) {
  if (!get<Edge>(edge).curve) return false;
  const Path path = edgePath(edge);
  const CurvePtr simpler = simplerCurve(path, dropWeights);
  if (!simpler) return false;
  const int before = misfitsOf({edge});
  // The simpler curve may run against the old one, so the edge's sense is worked out anew from the
  // path.
  setEdgeCurve(edge, addGeometry(simpler), runsWith(path, *simpler));
  return misfitsOf({edge}) <= before;
}

}  // namespace

void repairSurface(Tag face, bool fixSelfIntersection) {
  if (!hasFaultySurface(face)) return;
  // Tested before anything is added or altered, so a refusal leaves the face as it was.
  require(fixSelfIntersection || !findSelfIntersection(*surfaceOf(face)), Result::SelfIntersecting);
  // A copy, since other faces may share the surface. A fold has both faults, and either fix may cure it.
  const Tag copy = addGeometry(surfaceOf(face));
  VORNMILFindSurfDegenAndFix(copy);
  // Neither call's result settles the matter: the second runs only when the first is not ok, and
  // the check at the end decides whether the repair has worked.
  if (!ok(VORNMILFindSurfSelfIntAndFix(copy, false))) VORNMILFindSurfSelfIntAndFix(copy, true);
  setSurfaceLike(face, copy);
  require(!hasFaultySurface(face), Result::CannotDo);
}

int simplifyGeometry(Tag body, bool dropWeights) {
  int replaced = 0;
  for (Tag face : facesOf(body)) replaced += attempt([&] { return simplifyFace(face, dropWeights); });
  // Edges follow the faces, so their misfits are measured against the surfaces that the faces have
  // by then.
  for (Tag edge : edgesOf(body)) replaced += attempt([&] { return simplifyEdge(edge, dropWeights); });
  return replaced;
}

}  // namespace mil
