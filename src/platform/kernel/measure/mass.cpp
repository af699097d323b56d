// Integrals over a face, by Green's theorem: round the loops, of an inner integral along the domain's ray.
#include "measure/face_domain.h"
#include "measure/measure.h"

namespace mil {
namespace {

// With N the face normal and S the position; volume is about the origin.
struct Integrals {
  double area = 0, volume = 0;  // of 1 and S.N / 3
  Vec3 moment, normal;          // of S and N

  void add(const Integrals& other, double weight) {
    area += weight * other.area;
    volume += weight * other.volume;
    moment += weight * other.moment;
    normal += weight * other.normal;
  }
  // About a point near the body, the gaps at tolerant edges count for little.
  double volumeAbout(const Vec3& point) const { return volume - dot(point, normal) / 3; }
};

struct Rule {
  int points;              // to an arc, or to a piece of the surface
  std::size_t mostPieces;  // in one direction
};
constexpr Rule fine{5, 48}, rough{2, 16};

class Integrator {
 public:
  Integrator(const FaceDomain& domain, Rule rule)
      : domain_(domain), surface_(*domain.surface), a_(domain.along), b_(1 - a_), rule_(rule) {
    Span reach = domain.span;
    for (const LoopTrace& loop : domain.loops)
      if (!loop.fins.empty()) {
        reach.add(loop.span.at(0, 0));
        reach.add(loop.span.at(1, 1));
      }
    const Class type = surface_.type();
    // Along a ruling the integrands are polynomials.
    const bool ruled = a_ == 1 && (type == Class::Cylinder || type == Class::Cone || type == Class::Swept);
    innerPoints_ = type == Class::Plane ? 1 : ruled ? 2 : rule.points + (rule.points < fine.points);
    if (type == Class::Plane) return;
    if (!ruled) cuts_[a_] = innerCuts(a_, reach[a_]);
    cuts_[b_] = innerCuts(b_, reach[b_]);
  }

  Integrals run() const {
    Integrals sum;
    for (const LoopTrace& loop : domain_.loops)
      for (const Arc& arc : loop.arcs) addArc(sum, arc, domain_.orientation());
    for (int high : {0, 1}) {
      if (!domain_.holdsEnd[high]) continue;
      const TracePoint from{0, corner(high, 0)}, to{0, corner(high, 1)};
      addArc(sum, {nullptr, &from, &to}, high ? 1 : -1);
    }
    if (!domain_.sense) {
      sum.volume = -sum.volume;
      sum.normal = -sum.normal;
    }
    return sum;
  }

 private:
  UV corner(int aEnd, int bEnd) const {
    return a_ == 0 ? domain_.span.at(aEnd, bEnd) : domain_.span.at(bEnd, aEnd);
  }

  // Where the surface's pieces meet; a surface of few pieces gets more, and one of very many fewer.
  std::vector<double> innerCuts(int direction, Interval interval) const {
    if (!(interval.length() > 0)) return {};
    const std::vector<double> pieces = surface_.pieces(direction, interval);
    const std::size_t stride = pieces.size() / rule_.mostPieces + 1;
    const bool halved = rule_.points == fine.points && pieces.size() <= 5;
    std::vector<double> cuts;
    for (std::size_t i = stride; i < pieces.size(); i += stride) {
      if (halved) cuts.push_back((pieces[i - 1] + pieces[i]) / 2);
      if (i + 1 < pieces.size()) cuts.push_back(pieces[i]);
    }
    return cuts;
  }

  std::span<const double> cutsBetween(int direction, double from, double to) const {
    const std::vector<double>& cuts = cuts_[direction];
    const auto first = std::ranges::upper_bound(cuts, std::min(from, to));
    return {first, std::lower_bound(first, cuts.end(), std::max(from, to))};
  }

  void addArc(Integrals& sum, const Arc& arc, double sign) const {
    const UV from = arc.from->uv, to = arc.to->uv, bulge = arc.fin ? arc.to->bulge : UV{};
    // Of the span: an arc that moves no more than these adds nothing, or too little for many points.
    constexpr double stillArc = 1e-12, shortArc = 1e-4;
    const auto isStill = [&](int d, double at) {
      return std::abs(from[d] - at) + std::abs(to[d] - at) + bulge[d] <= stillArc * domain_.span[d].length();
    };
    if (isStill(b_, from[b_]) || isStill(a_, domain_.span[a_].low)) return;
    const int parts = 1 + static_cast<int>(cutsBetween(b_, from[b_], to[b_]).size());
    const bool tiny = !arc.fin && std::abs(to[b_] - from[b_]) < shortArc * domain_.span[b_].length();
    const int points = tiny ? 1 : arc.fin ? std::min(rule_.points, 4) : fine.points;
    integrateAlong(arc, parts, points, [&](UV uv, UV step) { sum.add(inner(uv), sign * step[b_]); });
  }

  // From the low end of the span to the point.
  Integrals inner(UV uv) const {
    const double base = domain_.span[a_].low, top = uv[a_];
    Integrals sum;
    double from = std::min(base, top);
    const auto integrateTo = [&](double to) {
      gauss(innerPoints_, from, to, [&](double a, double weight) {
        uv[a_] = a;
        const SurfacePoint at = surface_.evaluate(uv, 1);
        const Vec3 normal = cross(at.du, at.dv);
        const double area = length(normal);
        sum.add({area, dot(at.p, normal) / 3, area * at.p, normal}, top < base ? -weight : weight);
      });
      from = to;
    };
    for (double cut : cutsBetween(a_, base, top)) integrateTo(cut);
    integrateTo(std::max(base, top));
    return sum;
  }

  const FaceDomain& domain_;
  const Surface& surface_;
  int a_, b_;
  Rule rule_;
  int innerPoints_;
  std::array<std::vector<double>, 2> cuts_;
};

template <const Rule& rule>
Integrals integrate(const Tags& faces, const Tags& reversed) {
  struct Kept : Integrals {};
  Integrals sum;
  for (const Tags* list : {&faces, &reversed})
    for (Tag face : *list) {
      const auto domain = FaceDomain::of(face);
      Integrals part =
          *remembered<Kept>(domain->memo, Stamp(), [&] { return Kept{Integrator(*domain, rule).run()}; });
      if (list == &reversed) {
        part.volume = -part.volume;
        part.normal = -part.normal;
      }
      sum.add(part, 1);
    }
  require(std::isfinite(sum.area + sum.volume), Result::EvaluationFailed);
  return sum;
}

double volumeOf(const Integrals& sum) {
  return sum.volumeAbout(sum.area != 0 ? sum.moment / sum.area : Vec3{});
}

}  // namespace

Mass massOf(const Tags& faces, const Tags& reversed) {
  const Integrals sum = integrate<fine>(faces, reversed);
  return {sum.area, volumeOf(sum), sum.moment};
}

// The normals of a closed skin cancel, so what is left of them shows how rough the rough rule was.
double roughVolume(const Tags& faces, const Tags& reversed) {
  const Integrals sum = integrate<rough>(faces, reversed);
  // What the rough rule may be out by: a share of the area, and many times what is left of the normals.
  constexpr double ofArea = 1e-3, ofNormals = 10;
  const double area = std::abs(sum.area),
               doubt = (ofArea * area + ofNormals * length(sum.normal)) * std::sqrt(area);
  return std::abs(volumeOf(sum)) > doubt ? volumeOf(sum) : volumeOf(integrate<fine>(faces, reversed));
}

}  // namespace mil
