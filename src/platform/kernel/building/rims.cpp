/*
 * Finds which boundary edges lie along each other, and where one must be split because another
 * ends partway along it. Each edge is first sampled into a chain of chords, which then serves for
 * its length, its box and a first guess at nearest points. A box tree proposes pairs; their ends,
 * probes along their sides and the shape of what lies between them thin these out. The order of
 * the matches matters, since sewing joins from the front and passes over a pair once either edge
 * is taken. Results hold tags and points, not pointers to rims, so the caller may rebuild its rims
 * while walking them.
 */
#include "building/rims.h"

#include "geometry/box_tree.h"
#include "measure/face_domain.h"

namespace mil {
namespace {

constexpr int leastSegments = 8;
constexpr int probes = 6;
constexpr double noise = 1e-7;         // gaps below this tell nothing about which match is the true one
constexpr double fittingNoise = 1e-5;  // curves fitted to one edge from two sides may differ by this
// Also limits how far a rim may stray from another that it is said to run along.
constexpr double widestGapPerLength = 0.25;
// Directions within about 8 degrees of each other count as the same.
constexpr double foldedCosine = 0.99;
constexpr double stumpReach = 100;  // tolerances

BoxTree treeOf(const std::vector<const Rim*>& rims, double tolerance) {
  std::vector<Box> boxes;
  // Half the tolerance on each of two boxes makes them overlap whenever their rims could lie
  // within the whole of it.
  for (const Rim* rim : rims) boxes.push_back(rim->box.grown(tolerance / 2));
  return BoxTree(std::move(boxes));
}

// A plane cannot come round to meet itself.
bool mayMeet(const Rim& a, const Rim& b) { return a.face != b.face || !surfaceOf(a.face)->as<Plane>(); }

// Ends that are one vertex already have no gap.
double endGap(const Rim& a, const Rim& b, bool opposed) {
  double gap = 0;
  // With `opposed` set, `end ^ opposed` pairs the start of one with the end of the other. Rims
  // without vertices compare 0 with 0, so their end gap is 0 either way.
  for (int end : {0, 1})
    if (a.vertex(end) != b.vertex(end ^ opposed))
      gap = std::max(gap, distance(a.end(end), b.end(end ^ opposed)));
  return gap;
}

// Gives up once the limit is passed.
double sideGap(const Rim& a, const Rim& b, double limit) {
  double gap = 0;
  // The probes alternate, b at 1/12, 5/12 and 9/12 of its length and a at 3/12, 7/12 and 11/12, so
  // a rim that strays from the other is noticed from both sides.
  for (int i = 0; i < probes && gap <= limit; ++i) {
    const Rim &from = i % 2 ? a : b, &to = i % 2 ? b : a;
    gap = std::max(gap, to.nearest(from.atLength(from.length() * (i + 0.5) / probes).position).distance);
  }
  return gap;
}

bool holds(Tag face, const Vec3& point) {
  return FaceDomain::of(face)->contains(surfaceOf(face)->invert(point));
}

// Whether what lies between two rims is a gap in the model, and not a feature of it: a small hole, a
// narrow strip of faces, or the open end of a thin wall.
bool isGap(const Rim& a, const Rim& b, const RimMatch& match) {
  // The test for a vertex is needed because rings without vertices have an end gap of 0 too.
  const bool endsJoined =
      a.vertex(0) && endGap(a, b, match.opposed) == 0 && a.vertex(0) == b.vertex(match.opposed);
  const auto straight = [](const Rim& rim) { return rim.length() < 1.1 * distance(rim.end(0), rim.end(1)); };
  // A closed rim counts by its length over two pi, which for a circle is the radius: one of length
  // 62.8 counts as 10, so a gap of up to 2.5 passes.
  const double shorter = std::min(a.length(), b.length()) / (a.vertex(0) == a.vertex(1) ? twoPi : 1);
  if (match.gap > widestGapPerLength * shorter && !(endsJoined && straight(a) && straight(b))) return false;

  const Rim::Foot here = a.atLength(a.length() / 2), there = b.nearest(here.position);
  const Vec3 across = there.position - here.position, intoA = a.inward(here.t), intoB = b.inward(there.t);
  // So close together, the direction across is mostly rounding error, and the tests below that use
  // it would mean nothing.
  if (there.distance <= (a.face == b.face ? resolution : noise)) return true;
  // Both faces leave the rims the same way, one folded onto the other, so nearness alone is no
  // proof of a gap.
  if (dot(intoA, intoB) > foldedCosine) return endsJoined || match.gap <= fittingNoise;
  // Each rim lies within 45 degrees of the way into the other's face, so the faces reach past each
  // other.
  const bool overlapping = std::min(dot(unit(across), intoA), -dot(unit(across), intoB)) > std::sqrt(0.5);
  // Overlapping faces count only if one goes on beyond the other's rim: with rims 0.1 apart, the
  // point 0.2 into the face must still belong to it. Otherwise the overlap is all there is of
  // both.
  return !overlapping || holds(a.face, here.position + 2 * across) ||
         holds(b.face, there.position - 2 * across);
}

std::optional<RimMatch> match(const Rim& a, const Rim& b, double tolerance) {
  const std::optional<RimMatch> found = matchAlong(a, b, tolerance);
  return found && isGap(a, b, *found) ? found : std::nullopt;
}

// The angle from one face to the other through the material behind the first. Where more than two faces
// meet, the smallest keeps each lump to itself; a face that lies on the other comes last.
double wedgeAngle(const Rim& a, const Rim& b) {
  constexpr double flat = 1e-4;
  const Rim::Foot middle = a.atLength(a.length() / 2);
  const Vec3 other = b.inward(b.nearest(middle.position).t);
  // Zero is the way into the first face, and the angle grows towards the back of its normal: a
  // face at right angles behind it gives pi / 2, one that continues it gives pi, and one in front
  // of it comes out negative and is raised by two pi.
  const double angle = std::atan2(-dot(other, a.normal(middle.t)), dot(other, a.inward(middle.t)));
  return angle > flat ? angle : angle + twoPi;
}

// Whether `other`, leaving the given end, follows the rim from `foot` on, rather than just touching it.
bool runsAlong(const Rim& rim, const Rim::Foot& foot, const Rim& other, int end, double tolerance) {
  // Leaving from its end, the other rim is walked against its own tangent, hence the comparison
  // with `end == 0`.
  const bool onwards =
      (dot(other.tangent(other.path.parameterAt(end)), rim.tangent(foot.t)) > 0) == (end == 0);
  const double room = !rim.vertex(0) ? rim.length() : onwards ? rim.length() - foot.along : foot.along;
  const double shared = std::min(room, other.length());
  return std::ranges::all_of(std::array{0.4, 0.8}, [&](double fraction) {
    const double step = fraction * shared;
    const Vec3 probe = other.atLength(end ? other.length() - step : step).position;
    // The second limit stops short rims from passing in any direction: one of length 1 that leaves
    // a long straight rim squarely, at tolerance 2, is 0.4 away at the first probe, but only 0.25
    // is allowed.
    return rim.nearest(probe).distance <= std::min(tolerance, widestGapPerLength * shared);
  });
}

std::vector<Rim::Foot> cutsOf(const Rim& rim, const std::vector<const Rim*>& near, double tolerance,
                              double stump) {
  const auto covered = [&](double along) {
    const Vec3 point = rim.atLength(along).position;
    return std::ranges::any_of(near, [&](const Rim* other) {
      return other->box.grown(tolerance).contains(point) && other->nearest(point).distance <= tolerance;
    });
  };
  // A piece no longer than the stump may be cut off only if another rim lies along its middle, and
  // so can take it. A rim without vertices has no ends to keep clear of.
  const auto clearOfEnds = [&](const Rim::Foot& foot) {
    const double before = foot.along, after = rim.length() - foot.along;
    return !rim.vertex(0) ||
           (std::min(before, after) > 2 * tolerance && (before > stump || covered(before / 2)) &&
            (after > stump || covered(foot.along + after / 2)));
  };
  std::vector<Rim::Foot> cuts;
  for (const Rim* other : near)
    for (int end : {0, 1}) {
      const Tag vertex = other->vertex(end);
      if (!vertex || vertex == rim.vertex(0) || vertex == rim.vertex(1) ||
          !rim.box.grown(tolerance).contains(other->end(end)))
        continue;
      const Rim::Foot foot = rim.nearest(other->end(end));
      if (foot.distance <= tolerance && clearOfEnds(foot) && runsAlong(rim, foot, *other, end, tolerance))
        cuts.push_back(foot);
    }
  return cuts;
}

}  // namespace

// The edge must have a fin. The members are initialised in the order the header declares them, and
// `face` and `path` need `fin` to be set before them.
Rim::Rim(Tag edge) : edge(edge), fin(get<Edge>(edge).fins[0]), face(faceOfFin(fin)), path(finPath(fin)) {
  const std::vector<double> breaks = path.curve->pieces(path.interval);
  // At least two chords for each piece of the curve and eight in all: one piece gets 8, three
  // pieces get 3 each, ten get 2 each. No chord spans a break.
  const int pieces = static_cast<int>(breaks.size()) - 1,
            steps = std::max(2, (leastSegments + pieces - 1) / pieces);
  for (int i = 0; i < pieces; ++i)
    for (int k = 0; k < steps; ++k)
      samples_.push_back({Interval{breaks[i], breaks[i + 1]}.at(double(k) / steps)});
  samples_.push_back({breaks.back()});
  // From here on `along` grows the way the fin runs, even where `t` falls.
  if (!path.forward) std::ranges::reverse(samples_);

  double bulge = 0;
  for (std::size_t i = 0; i < samples_.size(); ++i) {
    Foot& sample = samples_[i];
    box.add(sample.position = path.curve->at(sample.t));
    if (i == 0) continue;
    const Foot& before = samples_[i - 1];
    // Lengths are sums of chords, so a curved rim measures slightly short.
    sample.along = before.along + distance(before.position, sample.position);
    const Vec3 middle = path.curve->at((before.t + sample.t) / 2);
    bulge = std::max(bulge, distanceToChord(middle, before.position, sample.position));
  }
  // The samples alone would leave out the arcs between them; twice the largest bulge seen at a
  // chord's middle allows for those.
  box = box.grown(2 * bulge);
}

Rim::Foot Rim::nearest(const Vec3& point) const {
  std::size_t segment = 1;
  double least = VORNMILLimits::infinity;
  for (std::size_t i = 1; i < samples_.size(); ++i)
    if (const double d = distanceToChord(point, samples_[i - 1].position, samples_[i].position); d < least) {
      least = d;
      segment = i;
    }
  const Foot &a = samples_[segment - 1], &b = samples_[segment];
  const double hint = std::lerp(a.t, b.t, fractionAlong(point, a.position, b.position));
  Foot foot{path.interval.clamp(path.curve->invert(point, hint))};
  // Inverting and clamping can end farther away than the guess from the chord, and then the guess
  // is kept.
  if (distance(path.curve->at(hint), point) < distance(path.curve->at(foot.t), point)) foot.t = hint;
  foot.position = path.curve->at(foot.t);
  foot.distance = distance(foot.position, point);
  // The foot may fall outside the chosen segment, so its length is carried on at that segment's
  // rate and held within the rim.
  foot.along = std::clamp(std::lerp(a.along, b.along, (foot.t - a.t) / (b.t - a.t)), 0.0, length());
  return foot;
}

Rim::Foot Rim::atLength(double along) const {
  // Leaving the first and last samples out of the search keeps both `after[-1]` and `after[0]`
  // valid, even for a length of 0 or one beyond the end.
  const auto after =
      std::ranges::lower_bound(samples_.begin() + 1, samples_.end() - 1, along, {}, &Foot::along);
  const Foot &a = after[-1], &b = after[0];
  const double t = b.along > a.along ? std::lerp(a.t, b.t, (along - a.along) / (b.along - a.along)) : a.t;
  return {t, along, 0, path.curve->at(t)};
}

Vec3 Rim::tangent(double t) const { return unit(path.curve->derivative(t)) * (path.forward ? 1 : -1); }

Vec3 Rim::normal(double t) const {
  const SurfacePtr surface = surfaceOf(face);
  // A curve that lies on the surface gives the parameters directly; otherwise the point has to be
  // inverted.
  const auto* own = get<Fin>(fin).curve ? untrimmed(*path.curve).as<SPCurve>() : nullptr;
  return surface->normal(own ? own->uv(t) : surface->invert(path.curve->at(t))) *
         (get<Face>(face).sense ? 1 : -1);
}

std::optional<RimMatch> matchAlong(const Rim& a, const Rim& b, double tolerance) {
  // A ring without vertices can only match another such ring.
  if (!a.vertex(0) != !b.vertex(0) || !mayMeet(a, b)) return {};
  const double opposedGap = endGap(a, b, true), alikeGap = endGap(a, b, false);
  RimMatch found{a.edge, b.edge, opposedGap <= alikeGap, std::min(opposedGap, alikeGap)};
  if (!(found.gap <= tolerance)) return {};
  // The ends are compared first because each side probe costs a nearest-point search.
  found.gap = std::max(found.gap, sideGap(a, b, tolerance));
  if (!(found.gap <= tolerance)) return {};
  // When the ends of a rim nearly meet, both directions fit and the end gaps cannot tell which is
  // right, so the tangents halfway along decide.
  if (std::max(opposedGap, alikeGap) <= tolerance && distance(a.end(0), a.end(1)) < a.length() / 2) {
    const Rim::Foot middle = a.atLength(a.length() / 2);
    found.opposed = dot(a.tangent(middle.t), b.tangent(b.nearest(middle.position).t)) < 0;
  }
  return found;
}

std::vector<RimMatch> findMatches(const std::vector<const Rim*>& rims, double tolerance) {
  struct Candidate {
    RimMatch match;
    int a, b;
    // Compared left to right, smaller first, so false comes before true: pairs that bridge a
    // narrow face go last, and opposed fins go ahead of alike ones.
    std::tuple<bool, int, bool, double> rank;
  };
  std::vector<Candidate> candidates;
  std::vector<std::vector<int>> partners(rims.size());
  for (const auto& [a, b] : treeOf(rims, tolerance).overlappingPairs())
    if (const auto found = match(*rims[a], *rims[b], tolerance)) {
      candidates.push_back({*found, a, b});
      partners[a].push_back(b);
      partners[b].push_back(a);
    }

  // A face narrower than the tolerance has one rim near each of two rims that also match each other.
  // Joined across it, they would leave it out, so its own rims are joined first.
  const auto bridges = [&](int a, int b) {
    return std::ranges::any_of(partners[a], [&](int p) {
      const Tag face = rims[p]->face;
      return p != b && face != rims[a]->face && face != rims[b]->face &&
             std::ranges::any_of(partners[b],
                                 [&](int q) { return q != a && q != p && rims[q]->face == face; });
    });
  };
  // Gaps of one size count as equal.
  for (auto& [found, a, b, rank] : candidates)
    rank = {bridges(a, b), std::ilogb(std::max(found.gap, noise) / noise) / 2, !found.opposed,
            partners[a].size() + partners[b].size() > 2 ? wedgeAngle(*rims[a], *rims[b]) : 0};
  std::ranges::stable_sort(candidates, {}, &Candidate::rank);
  std::vector<RimMatch> matches;
  for (const Candidate& candidate : candidates) matches.push_back(candidate.match);
  return matches;
}

std::vector<RimCut> findCuts(const std::vector<const Rim*>& rims, double tolerance, double widest) {
  const BoxTree tree = treeOf(rims, tolerance);
  // At tolerance 0.001 with 0.05 still to come, pieces up to 0.05 count as stumps. At the widest
  // tolerance no later step is left to close them, so the limit is 0.
  const double stump = tolerance < widest ? std::min(widest, stumpReach * tolerance) : 0;
  std::vector<RimCut> result;
  for (const Rim* rim : rims) {
    std::vector<const Rim*> near;
    for (int i : tree.overlapping(rim->box.grown(tolerance / 2)))
      if (rims[i]->face != rim->face) near.push_back(rims[i]);
    std::vector<Rim::Foot> feet = cutsOf(*rim, near, tolerance, stump);
    std::ranges::sort(feet, {}, &Rim::Foot::along);
    // The caller splits what remains after each place in turn, so places out of the edge's order
    // would fall on a piece already cut off.
    if (!get<Fin>(rim->fin).sense) std::ranges::reverse(feet);

    RimCut cut{rim->edge};
    // The feet are sorted, so only the last place can be too near, or the first one on a ring,
    // where the two meet across the start.
    for (const Rim::Foot& foot : feet)
      if (cut.places.empty() || std::min(distance(foot.position, cut.places.back()),
                                         distance(foot.position, cut.places.front())) > 2 * tolerance)
        cut.places.push_back(foot.position);
    if (!cut.places.empty()) result.push_back(std::move(cut));
  }
  return result;
}

}  // namespace mil
