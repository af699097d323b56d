// Faces so thin that their tolerances swallow them: no point of the face lies clear of its boundary, so
// that its sides cannot be told apart. Mending a gap beside a tangent sliver leaves such faces.
#include "check/faults.h"

namespace mil {
namespace {

constexpr int samplesPerStep = 2;

// Within the edge's own tolerance of a fin on another edge. Both sides are asked, so the face is judged by
// the smaller of their tolerances, which is what real files hold to; a vertex's tolerance alone swallows
// nothing, since real files have edges shorter than their vertices' tolerances put together.
bool isSwallowed(const FaceDomain& domain, Tag edge, const Vec3& p) {
  for (const FinTrace* other : domain.finsNear(Box{p, p}.grown(toleranceOf(edge)))) {
    const Tag otherEdge = get<Fin>(other->fin).edge;
    if (otherEdge != edge && distance(p, other->path.curve->at(other->nearest(p))) <= toleranceOf(edge))
      return true;
  }
  return false;
}

// Exact edges are held to the resolution, and a face narrower than that is the resolution's to judge.
bool hasTolerantEdge(const std::vector<const FinTrace*>& fins) {
  return std::ranges::any_of(fins, [](const FinTrace* fin) {
    return get<Edge>(get<Fin>(fin->fin).edge).tolerance > resolution;
  });
}

// At its traced points and between them.
bool hugsOtherFins(const FaceDomain& domain, const FinTrace& fin) {
  const Tag edge = get<Fin>(fin.fin).edge;
  for (std::size_t i = 1; i < fin.points.size(); ++i)
    for (int k = 1; k <= samplesPerStep; ++k) {
      const double t = std::lerp(fin.points[i - 1].t, fin.points[i].t, 1.0 * k / samplesPerStep);
      if (!isSwallowed(domain, edge, fin.path.curve->at(t))) return false;
    }
  return true;
}

// Its inside is first asked, which rules out nearly every face at once.
std::optional<Vec3> placeWithinBoundary(const FaceDomain& domain) {
  std::vector<const FinTrace*> fins;
  for (const LoopTrace& loop : domain.loops)
    for (const FinTrace& fin : loop.fins) fins.push_back(&fin);
  if (fins.size() < 2 || !hasTolerantEdge(fins)) return {};
  const Vec3 inside = domain.surface->at(domain.interiorPoint());
  if (!domain.boundaryAt(inside) ||
      !std::ranges::all_of(fins, [&](const FinTrace* fin) { return hugsOtherFins(domain, *fin); }))
    return {};
  return inside;
}

}  // namespace

void checkFaceWithinBoundary(Tag face, Faults& faults) {
  addFaceFaults(face, faults, [&](const FaceDomain& domain) -> Faults {
    try {
      if (const auto place = placeWithinBoundary(domain))
        return {{face, 0, *place, FaultState::FaceWithinTolerance}};
    } catch (const Failure&) {  // a face that cannot be followed so far is no thinner for that
    }
    return {};
  });
}

}  // namespace mil
