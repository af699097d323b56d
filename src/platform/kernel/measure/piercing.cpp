#include "measure/piercing.h"

#include <numeric>
#include <unordered_map>

#include "geometry/surfaces.h"

namespace mil {
namespace {

constexpr int cutFineness = 6;
constexpr double leastDepth = 10 * resolution;

struct Sounding {
  double t = 0;
  Vec3 position;
  UV foot;
  double height = 0;  // the distance from the surface, with the sign of the side
};

// Follows a needle through the box of a face, and notes each change of side.
class Walk {
 public:
  Walk(const Target& target, const Needle& needle, double depth, int fineness)
      : domain_(*target.domain),
        surface_(*domain_.surface),
        needle_(needle),
        depth_(depth),
        box_(target.box.grown(2 * depth)),
        finest_(surface_.type() == Class::Plane ? VORNMILLimits::infinity : box_.diagonal() / fineness),
        thorough_(fineness > cutFineness) {}

  std::vector<Piercing> run() {
    std::optional<Sounding> from;
    for (std::size_t i = 1; i < needle_.points.size(); ++i) {
      const TracePoint &a = needle_.points[i - 1], &b = needle_.points[i];
      if (!mayEnter(a.position, b.position, b.sag)) {
        from.reset();
        clear_.reset();
        continue;
      }
      if (!from) visit(from.emplace(sound(a.t)));
      const Sounding to = sound(b.t, hintFrom(*from));
      advance(*from, to, b.sag, 0);
      from = to;
    }
    return found_;
  }

 private:
  bool mayEnter(const Vec3& a, const Vec3& b, double sag) const {
    Box chord{a, a};
    chord.add(b);
    return chord.grown(sag).overlaps(box_);
  }

  // Following the foot is much quicker than finding it afresh, but may miss another fold of the surface.
  std::optional<UV> hintFrom(const Sounding& near) const {
    return thorough_ ? std::nullopt : std::optional(near.foot);
  }

  Sounding sound(double t, std::optional<UV> hint = {}) const {
    const Vec3 p = needle_.at(t);
    const UV foot = surface_.invert(p, hint);
    const Vec3 offset = p - surface_.at(foot);
    return {t, p, foot, std::copysign(length(offset), dot(offset, surface_.normal(foot)))};
  }

  // No stretch that is shorter than its ends' distances from the surface can reach it.
  void advance(const Sounding& from, const Sounding& to, double sag, int level) {
    constexpr int deepest = 24;
    const double chord = distance(from.position, to.position);
    const bool mayReach = std::abs(from.height) + std::abs(to.height) < 1.05 * chord + sag;
    if (level == deepest || chord <= finest_ || !mayReach || !mayEnter(from.position, to.position, sag))
      return visit(to);
    const Sounding middle = sound((from.t + to.t) / 2, hintFrom(from));
    advance(from, middle, sag / 3, level + 1);
    advance(middle, to, sag / 3, level + 1);
  }

  void visit(const Sounding& sounding) {
    if (!(std::abs(sounding.height) > depth_)) return;
    if (clear_ && (clear_->height > 0) != (sounding.height > 0)) settle(*clear_, sounding);
    clear_ = sounding;
  }

  // The side also changes beyond the edge of a surface and midway between its folds, but without a root.
  void settle(Sounding a, Sounding b) {
    constexpr int mostSteps = 40;
    for (int step = 0; step < mostSteps; ++step) {
      const double gap = std::abs(a.height) + std::abs(b.height);
      if (gap > 2 * distance(a.position, b.position) + resolution) return;
      const double fraction = step % 3 == 2 ? 0.5 : std::abs(a.height) / gap;
      const Sounding middle = sound(std::lerp(a.t, b.t, fraction), (fraction < 0.5 ? a : b).foot);
      if (std::abs(middle.height) <= resolution) return record(middle);
      ((middle.height > 0) == (a.height > 0) ? a : b) = middle;
    }
  }

  void record(const Sounding& root) {
    if (!box_.contains(root.position)) return;
    const bool atBoundary = domain_.boundaryAt(root.position, depth_) != 0;
    if (atBoundary || domain_.contains(root.foot)) found_.push_back({root.position, atBoundary});
  }

  const FaceDomain& domain_;
  const Surface& surface_;
  const Needle& needle_;
  double depth_;
  Box box_;
  double finest_;
  bool thorough_;
  std::optional<Sounding> clear_;  // the last place clear of the surface
  std::vector<Piercing> found_;
};

bool bounds(Tag fin, Tag face) {
  return std::ranges::any_of(get<Edge>(get<Fin>(fin).edge).fins,
                             [&](Tag other) { return get<Fin>(other).loop && faceOfFin(other) == face; });
}

// Notes in `neighbours` whether the faces share an edge.
std::optional<Vec3> cutByEdges(const Target& from, const Target& target, bool& neighbours) {
  for (const FinTrace* fin : from.domain->finsNear(target.box)) {
    if (bounds(fin->fin, target.face)) {
      neighbours = true;
      continue;
    }
    const Edge& edge = get<Edge>(get<Fin>(fin->fin).edge);
    double depth = toleranceOf(edge.tag) + fin->standOff.size;
    for (Tag vertex : {edge.start, edge.end})
      if (vertex) depth = std::max(depth, toleranceDiameter * toleranceOf(vertex));
    const Needle needle{[&](double t) { return fin->path.curve->at(t); }, fin->points};
    for (const Piercing& piercing :
         target.piercings(needle, depth + target.domain->tolerance + leastDepth, cutFineness))
      if (!piercing.atBoundary) return piercing.position;
  }
  return {};
}

// A few parameter lines over the face's span.
struct Grid {
  explicit Grid(const FaceDomain& domain) {
    constexpr int steps = 8;
    const Surface& surface = *domain.surface;
    for (int d : {0, 1})
      for (double fraction : {0.017, 0.259, 0.503, 0.741}) {
        const auto parameters = [span = domain.span, d, fraction](double t) {
          return d == 0 ? span.at(t, fraction) : span.at(fraction, t);
        };
        Needle needle{[&surface, parameters](double t) { return surface.at(parameters(t)); }};
        for (int i = 0; i <= steps; ++i) {
          TracePoint point{1.0 * i / steps, {}, needle.at(1.0 * i / steps)};
          if (i > 0)
            point.sag = 2 * distanceToChord(needle.at((i - 0.5) / steps), needle.points.back().position,
                                            point.position);
          needle.points.push_back(point);
        }
        lines.push_back(std::move(needle));
      }
  }

  std::vector<Needle> lines;
};

// Finds a bulge that breaks through without any edge doing so.
std::optional<Vec3> cutByInterior(const Target& from, const Target& target) {
  const FaceDomain& domain = *from.domain;
  const double depth = domain.tolerance + target.domain->tolerance + leastDepth;
  const auto grid = remembered<Grid>(domain.memo, Stamp(), [&] { return Grid(domain); });
  for (const Needle& line : grid->lines)
    for (const Piercing& piercing : target.piercings(line, depth, cutFineness))
      if (!piercing.atBoundary && domain.contains(domain.surface->invert(piercing.position)) &&
          !domain.boundaryAt(piercing.position, depth))
        return piercing.position;
  return {};
}

bool shareVertex(const Target& first, const Target& second) {
  Tags vertices;
  for (const FinTrace* fin : first.domain->finsNear(second.box)) vertices.push_back(startOfFin(fin->fin));
  std::ranges::sort(vertices);
  return std::ranges::any_of(second.domain->finsNear(first.box), [&](const FinTrace* fin) {
    return startOfFin(fin->fin) && std::ranges::binary_search(vertices, startOfFin(fin->fin));
  });
}

std::optional<Vec3> findPiercing(const Target& first, const Target& second) {
  bool neighbours = false;
  if (auto cut = cutByEdges(first, second, neighbours)) return cut;
  if (auto cut = cutByEdges(second, first, neighbours)) return cut;
  if (neighbours || first.domain->surface == second.domain->surface || shareVertex(first, second)) return {};
  return first.box.diagonal() <= second.box.diagonal() ? cutByInterior(first, second)
                                                       : cutByInterior(second, first);
}

// ---- faces that lie on each other

bool mayCoincide(const Surface& a, const Surface& b) {
  const auto isAnalytic = [](Class type) {
    return type == Class::Plane || type == Class::Cylinder || type == Class::Cone || type == Class::Sphere ||
           type == Class::Torus;
  };
  return a.type() == b.type() || !isAnalytic(a.type()) || !isAnalytic(b.type());
}

// The parameters of a position that is on the face and well clear of its boundary.
std::optional<UV> placeWithin(const Target& target, const Vec3& position, double margin) {
  const FaceDomain& domain = *target.domain;
  if (!target.box.grown(resolution).contains(position)) return {};
  const UV foot = domain.surface->invert(position);
  const bool within = distance(domain.surface->at(foot), position) <= resolution && domain.contains(foot) &&
                      !domain.boundaryAt(position, margin);
  return within ? std::optional(foot) : std::nullopt;
}

// Surfaces that merely touch part again on the way to the middle of some side of the face's span.
bool staysOn(const FaceDomain& domain, UV uv, const Surface& other) {
  constexpr double share = 0.1;
  uv = domain.intoSpan(uv);
  return std::ranges::all_of(std::array<UV, 4>{{{0, 0.5}, {1, 0.5}, {0.5, 0}, {0.5, 1}}}, [&](UV side) {
    const Vec3 p = domain.surface->at(uv + share * (domain.span.at(side.u, side.v) - uv));
    return distance(other.at(other.invert(p)), p) <= resolution;
  });
}

// Tries a point inside either face, and the middle of what their boxes share. Faces may rest against each
// other, as they do in real solids: that counts no material twice.
std::optional<Vec3> findOverlap(const Target& small, const Target& large) {
  const FaceDomain &a = *small.domain, &b = *large.domain;
  if (!mayCoincide(*a.surface, *b.surface)) return {};
  const auto insideOf = [](const FaceDomain& domain) {
    struct Inside : Vec3 {};
    return Vec3(*remembered<Inside>(domain.memo, Stamp(),
                                    [&] { return Inside{domain.surface->at(domain.interiorPoint())}; }));
  };
  const auto middle = [&](double Vec3::*axis) {
    return std::midpoint(std::max(small.box.low.*axis, large.box.low.*axis),
                         std::min(small.box.high.*axis, large.box.high.*axis));
  };
  const Vec3 shared{middle(&Vec3::x), middle(&Vec3::y), middle(&Vec3::z)};
  const double margin = 2 * (a.tolerance + b.tolerance) + leastDepth;
  for (const Vec3& position : {insideOf(a), insideOf(b), a.surface->at(a.surface->invert(shared))}) {
    if (!small.box.grown(resolution).contains(position)) continue;
    const std::optional<UV> onB = placeWithin(large, position, margin);
    const std::optional<UV> onA = onB ? placeWithin(small, position, margin) : std::nullopt;
    if (!onA || !staysOn(a, *onA, *b.surface)) continue;
    const bool sameWay = (dot(a.surface->normal(*onA), b.surface->normal(*onB)) > 0) == (a.sense == b.sense);
    if (sameWay) return position;
  }
  return {};
}

}  // namespace

Target::Target(Tag face) : face(face), domain(FaceDomain::of(face)), box(boxOf(*domain)) {}

std::vector<Piercing> Target::piercings(const Needle& needle, double depth, int fineness) const {
  return Walk(*this, needle, depth, fineness).run();
}

std::optional<Vec3> findCut(const Target& first, const Target& second) {
  if (!first.box.overlaps(second.box)) return {};
  if (auto cut = findPiercing(first, second)) return cut;
  return first.box.diagonal() <= second.box.diagonal() ? findOverlap(first, second)
                                                       : findOverlap(second, first);
}

std::vector<FaceCut> findCuts(const Tags& faces) {
  // What was found between a face and each other one, as that then was. A face of many holes meets thousands
  // of others, and a tree of that many nodes misses the cache at each step down.
  struct Known {
    mutable std::unordered_map<Tag, std::pair<Stamp, std::optional<Vec3>>> with;
  };
  std::vector<Target> targets;
  std::vector<Box> boxes;
  std::vector<Stamp> stamps;
  for (Tag face : faces) {
    boxes.push_back(targets.emplace_back(face).box);
    stamps.push_back(faceStamp(face));
  }
  std::vector<FaceCut> cuts;
  for (const auto& [i, k] : BoxTree(std::move(boxes)).overlappingPairs()) {
    const auto known = remembered<Known>(targets[i].domain->memo, Stamp(), [] { return Known{}; });
    auto& [stamp, cut] = known->with[faces[k]];
    if (stamp != stamps[k]) {
      cut = findCut(targets[i], targets[k]);
      stamp = stamps[k];
    }
    if (cut) cuts.push_back({i, k, *cut});
  }
  return cuts;
}

}  // namespace mil
