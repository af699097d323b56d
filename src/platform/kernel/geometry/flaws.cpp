// Tangent breaks, degeneracies and self-intersections. Samples only suggest a fault; each one reported
// has been pinned down by iteration, because a false one starts a destructive repair.
#include "geometry/flaws.h"

#include "geometry/analyse.h"
#include "geometry/box_tree.h"
#include "geometry/fitting.h"

namespace mil {
namespace {

// Of a range: how far inside its ends a search for flaws starts, where collapsed sides, flat corners and
// profiles that meet the axis are no flaw.
constexpr double rimInset = 1e-3;

constexpr double leastLoop = 100 * resolution;  // anything smaller is where the ends of a shape meet
constexpr std::size_t mostSamples = 6000;
constexpr int mostDescents = 200;

// ---- breaks

// Parameters just before and just after a knot.
struct Joint {
  double at, before, after;
};

// The knots at which the spline need not have a derivative, and its seam.
std::vector<Joint> jointsOf(const Knots& knots) {
  const Interval range = knots.range();
  const auto first = std::ranges::find(knots.values, range.low),
             last = std::ranges::find(knots.values, range.high);
  constexpr double besideKnot = 1e-7;  // of the span on that side: where each side's derivative is taken
  const auto beside = [](auto knot, int way) { return *knot + besideKnot * (knot[way] - *knot); };
  std::vector<Joint> joints;
  for (auto knot = first; knot < last; ++knot)
    if (knots.multiplicities[knot - knots.values.begin()] >= knots.degree &&
        (knot != first || knots.periodic))
      joints.push_back({*knot, beside(knot == first ? last : knot, -1), beside(knot, 1)});
  return joints;
}

bool differ(const Vec3& a, const Vec3& b) { return distance(unit(a), unit(b)) > breakAngle; }

// Lengths are written with as few digits as directions.
bool differInLength(const Vec3& a, const Vec3& b) {
  return std::abs(length(a) - length(b)) > breakAngle * std::max(length(a), length(b));
}

std::vector<double> breaksAmong(const Curve& curve, const Knots& knots, bool ofLength) {
  std::vector<double> breaks;
  for (const Joint& joint : jointsOf(knots)) {
    const Vec3 before = curve.derivative(joint.before), after = curve.derivative(joint.after);
    // On a span as short as the resolution, a direction means nothing.
    const double reach = 1e7 * (joint.after - joint.at) * length(after);
    if (length(before) > 0 && reach > resolution &&
        (differ(before, after) || (ofLength && differInLength(before, after))))
      breaks.push_back(joint.at);
  }
  return breaks;
}

std::vector<double> breaksWithin(const std::vector<double>& breaks, const ParamDef& basis, Interval range) {
  std::vector<double> result;
  const double slack = sameParameter * range.length(), period = basis.range.length();
  for (double t : breaks) {
    if (basis.closed()) t += period * std::ceil((range.low - t) / period);
    if (range.contains(t, -slack)) result.push_back(t);
  }
  std::ranges::sort(result);
  return result;
}

std::vector<double> breaksOf(const Curve& curve, bool ofLength) {
  if (const auto* spline = curve.as<BCurve>()) return breaksAmong(curve, spline->knots, ofLength);
  if (const auto* onSurface = curve.as<SPCurve>())
    return breaksAmong(curve, onSurface->uvCurve->knots, ofLength);
  const auto* trimmed = curve.as<TrimmedCurve>();
  if (!trimmed) return {};
  const std::vector<double> breaks = breaksOf(*trimmed->basis, ofLength);
  return breaks.empty() ? breaks : breaksWithin(breaks, trimmed->basis->parameter(), curve.parameter().range);
}

const Curve* sectionOf(const Geometry& shape) {
  if (const auto* swept = shape.as<SweptSurface>()) return swept->section.get();
  if (const auto* spun = shape.as<SpunSurface>()) return spun->profile.get();
  return nullptr;
}

// ---- curves

// Whether the control polygon, and with it the curve, always makes headway in one direction.
bool advances(const BCurve& curve) {
  const Vec3 chord = curve.poles.back() - curve.poles.front();
  constexpr double leastHeadway = 1e-4;  // of an even share of the chord, along it, for each leg
  const double least = leastHeadway * dot(chord, chord) / double(curve.poles.size());
  for (std::size_t i = 1; i < curve.poles.size(); ++i)
    if (!(dot(curve.poles[i] - curve.poles[i - 1], chord) > least)) return false;
  return length(chord) > resolution;
}

bool hasNoLength(const Curve& curve) {
  const Interval range = curve.parameter().range;
  const Vec3 start = curve.at(range.low);
  return std::ranges::all_of(subdivided(curve.pieces(range), 7),
                             [&](double t) { return curve.at(t) == start; });
}

double lowest(const std::function<double(double)>& function, Interval bracket) {
  for (int i = 0; i < 60; ++i) {
    const double a = bracket.at(0.4), b = bracket.at(0.6);
    function(a) < function(b) ? bracket.high = b : bracket.low = a;
  }
  return bracket.middle();
}

// Where a function that is 1 on average falls to nothing.
std::optional<double> findZero(const std::function<double(double)>& function,
                               const std::vector<double>& samples) {
  std::vector<double> values;
  for (double t : samples) values.push_back(function(t));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (values[i] < stalled) return samples[i];
    const std::size_t before = i > 0 ? i - 1 : i, after = std::min(i + 1, samples.size() - 1);
    const auto [lower, higher] = std::minmax(values[before], values[after]);
    if (values[i] > lower || values[i] > 0.6 * higher) continue;
    const double t = lowest(function, {samples[before], samples[after]});
    if (function(t) < stalled) return t;
  }
  return {};
}

std::vector<double> closeSamples(const Curve& curve, Interval range) {
  const std::vector<double> pieces = curve.pieces(range);
  return subdivided(pieces, std::max(16, 6 * static_cast<int>(pieces.size() - 1)));
}

// ---- surfaces

// Whether u and v each make headway in one direction all over the control net, and so far apart that
// the surface is a graph over a plane.
bool isGraph(const BSurface& surface) {
  const int rows = surface.knots[0].poleCount(), columns = surface.knots[1].poleCount();
  const auto pole = [&](int i, int j) { return surface.poles[static_cast<std::size_t>(i) * columns + j]; };
  const Vec3 alongU = pole(rows - 1, columns / 2) - pole(0, columns / 2);
  const Vec3 alongV = pole(rows / 2, columns - 1) - pole(rows / 2, 0);
  const Vec3 normal = cross(alongU, alongV);
  const Vec3 toU = cross(alongV, normal) / dot(normal, normal),
             toV = cross(normal, alongU) / dot(normal, normal);
  // The steepest that a leg leans towards the other direction.
  std::array<double, 2> lean{};
  const auto admit = [&](int d, const Vec3& leg, int count) {
    const double ahead = dot(leg, d == 0 ? toU : toV);
    lean[d] = std::max(lean[d], std::abs(dot(leg, d == 0 ? toV : toU)) / ahead);
    constexpr double leastAhead = 1e-4;  // of an even share of the way across, for each leg
    return ahead > leastAhead / count;
  };
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j)
      if ((i > 0 && !admit(0, pole(i, j) - pole(i - 1, j), rows)) ||
          (j > 0 && !admit(1, pole(i, j) - pole(i, j - 1), columns)))
        return false;
  return lean[0] * lean[1] < 0.8;
}

bool isAnalytic(const Surface& surface) {
  if (const auto* offset = surface.as<OffsetSurface>()) return isAnalytic(*offset->base);
  return surface.type() >= Class::Plane && surface.type() <= Class::Torus;
}

// The range of a spline's knots; of an unlimited direction, along which nothing changes, a part.
Span examinedSpan(const Surface& surface) {
  if (const auto* offset = surface.as<OffsetSurface>()) return examinedSpan(*offset->base);
  if (const auto* spline = surface.as<BSurface>())
    return {spline->knots[0].range(), spline->knots[1].range()};
  Span span = surface.span();
  for (int d : {0, 1})
    if (span[d].length() >= VORNMILLimits::unlimited) span[d] = {span[d].clamp(0), span[d].clamp(0) + 0.01};
  return span;
}

Vec3 areaVector(const Surface& surface, UV uv) {
  const SurfacePoint point = surface.evaluate(uv, 1);
  return cross(point.du, point.dv);
}

// Between two places with opposed normals the surface either turns round a bend or turns over.
std::optional<UV> flipBetween(const Surface& surface, UV from, Vec3 normalFrom, UV to, Vec3 normalTo) {
  for (int i = 0; i < 30; ++i) {
    const UV middle = (from + to) * 0.5;
    const Vec3 normal = unit(areaVector(surface, middle));
    if (length(normal) == 0) return middle;
    if (dot(normal, normalFrom) < dot(normal, normalTo)) {
      to = middle;
      normalTo = normal;
    } else {
      from = middle;
      normalFrom = normal;
    }
    if (dot(normalFrom, normalTo) > -0.5) return {};
  }
  return from;
}

// A line of the surface all along which the other parameter stands still, as when two rows of control
// points coincide.
std::optional<UV> findStalledLine(const BSurface& surface, const Span& span) {
  for (int d : {0, 1}) {
    const auto speed = [&](double t, double across) {
      const SurfacePoint point = surface.evaluate(d == 0 ? UV{t, across} : UV{across, t}, 1);
      return length(d == 0 ? point.du : point.dv);
    };
    const auto fastest = [&](double t) {
      const Interval other = span[1 - d];
      return std::max({speed(t, other.at(0.13)), speed(t, other.at(0.52)), speed(t, other.at(0.91))});
    };
    const double mean =
        (fastest(span[d].at(0.21)) + fastest(span[d].at(0.47)) + fastest(span[d].at(0.83))) / 3;
    for (double t : subdivided(surface.pieces(d, span[d]), 2))
      if (!(fastest(t) > stalled * mean) || mean * span[d].length() < resolution)
        return d == 0 ? UV{t, span.v.middle()} : UV{span.u.middle(), t};
  }
  return {};
}

// Whether the segment passes through the triangle, or nearly.
bool pierces(const Vec3& from, const Vec3& to, const Vec3& a, const Vec3& b, const Vec3& c) {
  constexpr double slack = 0.02;
  const Vec3 normal = cross(b - a, c - a);
  const double t = dot(a - from, normal) / dot(to - from, normal);
  if (!Interval{0, 1}.contains(t, slack)) return false;
  const Vec3 p = from + (to - from) * t;
  const auto inside = [&](const Vec3& x, const Vec3& y) {
    return dot(cross(y - x, p - x), normal) >= -slack * dot(normal, normal);
  };
  return inside(a, b) && inside(b, c) && inside(c, a);
}

using Quad = std::array<Vec3, 4>;
bool pierces(const Quad& edges, const Quad& quad) {
  for (int i = 0; i < 4; ++i)
    for (int corner : {1, 3})
      if (pierces(edges[i], edges[(i + 1) % 4], quad[0], quad[corner], quad[2])) return true;
  return false;
}

// Whether two parameters of one point are different places on the surface, and not the two sides of a
// seam, closed or nearly so, nor the spread of a pole.
bool areDistinct(const Surface& surface, const Span& span, const Approach& meeting) {
  auto [a, b] = meeting.parameters;
  const auto onRim = [&](UV uv) {
    for (int d : {0, 1})
      for (double end : {span[d].low, span[d].high}) {
        UV rim = uv;
        rim[d] = end;
        if (!surface.parameter(d).closed() && std::abs(uv[d] - end) < 0.01 * span[d].length() &&
            distance(surface.at(rim), meeting.points[0]) < 10 * leastLoop)
          return true;
      }
    return false;
  };
  if (onRim(a) && onRim(b)) return false;
  for (int d : {0, 1})
    if (surface.parameter(d).closed())
      b[d] += span[d].length() * std::round((a[d] - b[d]) / span[d].length());
  return std::ranges::any_of(std::array{0.25, 0.5}, [&](double fraction) {
    return distance(surface.at(a + (b - a) * fraction), meeting.points[0]) > leastLoop;
  });
}

// The section of a swept surface, seen along the sweep.
std::optional<BCurve> outline(const SweptSurface& swept) {
  const auto* section = swept.section->as<BCurve>();
  if (!section) return {};
  std::vector<Vec3> poles = section->poles;
  const Vec3 origin = poles.front();
  for (Vec3& pole : poles) pole -= swept.sweep * dot(pole - origin, swept.sweep);
  return BCurve(section->knots, std::move(poles), section->weights);
}

// Where the profile passes through the axis between the ends of u.
std::optional<Vec3> findAxisCrossing(const SpunSurface& spun) {
  if (!spun.profile->as<BCurve>()) return {};
  const auto radius = [&](double t) { return length(cross(spun.profile->at(t) - spun.origin, spun.axis)); };
  const Interval range = spun.parameter(0).range;
  const Interval inside{range.at(rimInset), range.at(1 - rimInset)};
  const auto t = findZero([&](double u) { return radius(u) * stalled / resolution; },
                          closeSamples(*spun.profile, inside));
  if (!t || radius((*t + range.low) / 2) < leastLoop || radius((*t + range.high) / 2) < leastLoop) return {};
  return spun.profile->at(*t);
}

// A B-surface, or an offset of anything but a plane, quadric or torus.
const Surface* asFreeForm(const Geometry& shape) {
  if (const auto* offset = shape.as<OffsetSurface>()) return isAnalytic(*offset) ? nullptr : offset;
  return shape.as<BSurface>();
}

}  // namespace

std::vector<double> tangentBreaks(const Curve& curve) { return breaksOf(curve, false); }
std::vector<double> derivativeBreaks(const Curve& curve) { return breaksOf(curve, true); }

std::vector<double> tangentBreaks(const Surface& surface, int direction) {
  if (const auto* offset = surface.as<OffsetSurface>()) return tangentBreaks(*offset->base, direction);
  if (const Curve* section = sectionOf(surface); section && direction == 0) {
    std::vector<double> breaks = tangentBreaks(*section);
    const Interval range = surface.parameter(0).range;
    std::erase_if(breaks, [&](double t) { return !range.contains(t); });
    return breaks;
  }
  const auto* spline = surface.as<BSurface>();
  const std::vector<Joint> joints = spline ? jointsOf(spline->knots[direction]) : std::vector<Joint>{};
  if (joints.empty()) return {};

  const auto across = subdivided(surface.pieces(1 - direction, spline->knots[1 - direction].range()), 5);
  const auto normal = [&](double t, double s) {
    return areaVector(surface, direction == 0 ? UV{t, s} : UV{s, t});
  };
  std::vector<double> breaks;
  for (const Joint& joint : joints)
    for (std::size_t i = 1; i < across.size(); ++i) {
      const double s = (across[i - 1] + across[i]) / 2;
      const Vec3 before = normal(joint.before, s), after = normal(joint.after, s);
      if (length(before) == 0 || length(after) == 0 || !differ(before, after)) continue;
      breaks.push_back(joint.at);
      break;
    }
  return breaks;
}

std::optional<double> findStop(const BCurve& curve) {
  if (advances(curve)) return {};
  const Interval range = curve.knots.range();
  if (hasNoLength(curve)) return range.low;
  double polygon = 0;
  for (std::size_t i = 1; i < curve.poles.size(); ++i)
    polygon += distance(curve.poles[i], curve.poles[i - 1]);
  const double mean = polygon / range.length();
  return findZero([&](double t) { return length(curve.derivative(t)) / mean; }, closeSamples(curve, range));
}

std::optional<Interval> findLoop(const BCurve& curve) {
  if (advances(curve)) return {};
  const Interval range = curve.knots.range();
  const std::vector<Patch::Cell> cells = Patch(curve, range).cells();
  std::vector<Box> boxes;
  for (const Patch::Cell& cell : cells) boxes.push_back(cell.box);

  const auto leaves = [&](Interval piece, const Vec3& p) {
    return std::ranges::any_of(std::array{0.3, 0.5, 0.7}, [&](double fraction) {
      return distance(curve.at(piece.at(fraction)), p) > leastLoop;
    });
  };
  // Cell by cell, as a curve that lies over itself everywhere has pairs in the square of its pieces; the
  // descents bound the rest.
  const BoxTree tree(boxes);
  int descents = 0;
  for (int i = 0; i < std::ssize(cells); ++i)
    for (int j : tree.overlapping(boxes[i])) {
      if (j <= i + 1) continue;
      if (++descents > 100 * mostDescents) return {};
      const Span &a = cells[i].span, &b = cells[j].span;
      const Approach meeting = descend(Patch(curve, a.u), a.at(0.5, 0), Patch(curve, b.u), b.at(0.5, 0));
      const Interval loop{meeting.parameters[0].u, meeting.parameters[1].u};
      const Vec3& p = meeting.points[0];
      if (meeting.gap() < resolution && leaves(loop, p) &&
          (leaves({range.low, loop.low}, p) || leaves({loop.high, range.high}, p)))
        return loop;
    }
  return {};
}

std::optional<UV> findFold(const Surface& surface) {
  const auto* spline = surface.as<BSurface>();
  if (spline && isGraph(*spline)) return {};
  const Span span = examinedSpan(surface);
  if (spline)
    if (const auto line = findStalledLine(*spline, span)) return line;

  // Just inside the rim, where collapsed sides and flat corners have no normal and do no harm.
  const Span inside{{span.u.at(rimInset), span.u.at(1 - rimInset)},
                    {span.v.at(rimInset), span.v.at(1 - rimInset)}};
  const auto [us, vs] = sampleGrid(surface, inside, mostSamples);
  std::vector<Vec3> normals;
  const auto place = [&, &us = us, &vs = vs](std::size_t k) {
    return UV{us[k / vs.size()], vs[k % vs.size()]};
  };
  for (std::size_t k = 0; k < us.size() * vs.size(); ++k) {
    normals.push_back(unit(areaVector(surface, place(k))));
    if (length(normals[k]) == 0) return place(k);
    for (std::size_t other : {k % vs.size() > 0 ? k - 1 : k, k >= vs.size() ? k - vs.size() : k})
      if (dot(normals[k], normals[other]) < 0)
        if (const auto flip = flipBetween(surface, place(k), normals[k], place(other), normals[other]))
          return flip;
  }
  return {};
}

std::optional<Approach> findCrossing(const Surface& surface) {
  if (const auto* spline = surface.as<BSurface>(); spline && isGraph(*spline)) return {};
  const Span span = examinedSpan(surface);
  const auto [us, vs] = sampleGrid(surface, span, mostSamples);
  std::vector<Vec3> points;
  for (double u : us)
    for (double v : vs) points.push_back(surface.at({u, v}));

  const int rows = static_cast<int>(us.size()) - 1, columns = static_cast<int>(vs.size()) - 1;
  const auto quad = [&](int cell) {
    const int k = cell + cell / columns;
    return Quad{points[k], points[k + 1], points[k + columns + 2], points[k + columns + 1]};
  };
  const auto cellSpan = [&, &us = us, &vs = vs](int cell) {
    const int i = cell / columns, j = cell % columns;
    return Span{{us[i], us[i + 1]}, {vs[j], vs[j + 1]}};
  };
  std::vector<Box> boxes(rows * columns);
  for (int cell = 0; cell < rows * columns; ++cell)
    for (const Vec3& corner : quad(cell)) boxes[cell].add(corner);

  const auto touch = [](const Quad& a, const Quad& b) {
    return std::ranges::find_first_of(a, b, [](const Vec3& p, const Vec3& q) { return p == q; }) != a.end();
  };
  const Patch whole(surface, span);
  int descents = 0;
  for (const auto& [i, j] : BoxTree(std::move(boxes)).overlappingPairs()) {
    const Quad a = quad(i), b = quad(j);
    if (touch(a, b) || !(pierces(a, b) || pierces(b, a))) continue;
    if (++descents > mostDescents) break;
    const Approach meeting = descend(whole, cellSpan(i).at(0.5, 0.5), whole, cellSpan(j).at(0.5, 0.5));
    if (meeting.gap() < 0.1 * resolution && areDistinct(surface, span, meeting)) return meeting;
  }
  return {};
}

std::optional<Vec3> findSelfIntersection(const Geometry& shape) {
  if (const auto* spline = shape.as<BCurve>()) {
    const auto loop = findLoop(*spline);
    return loop ? std::optional(spline->at(loop->low)) : std::nullopt;
  }
  if (const auto* onSurface = shape.as<SPCurve>()) {
    const auto loop = findLoop(*onSurface->uvCurve);
    if (!loop || distance(onSurface->at(loop->middle()), onSurface->at(loop->low)) < leastLoop) return {};
    return onSurface->at(loop->low);
  }
  if (const auto* trimmed = shape.as<TrimmedCurve>()) return findSelfIntersection(*trimmed->basis);
  if (const auto* swept = shape.as<SweptSurface>()) {
    const auto seen = outline(*swept);
    return seen ? findSelfIntersection(*seen) : std::nullopt;
  }
  if (const auto* spun = shape.as<SpunSurface>()) {
    const auto crossing = findSelfIntersection(*spun->profile);
    return crossing ? crossing : findAxisCrossing(*spun);
  }
  const Surface* surface = asFreeForm(shape);
  const auto crossing = surface ? findCrossing(*surface) : std::nullopt;
  return crossing ? std::optional(crossing->points[0]) : std::nullopt;
}

std::optional<Vec3> findDegeneracy(const Geometry& shape) {
  if (const auto* spline = shape.as<BCurve>()) {
    const auto stop = findStop(*spline);
    return stop ? std::optional(spline->at(*stop)) : std::nullopt;
  }
  if (const auto* onSurface = shape.as<SPCurve>())
    return hasNoLength(*onSurface) ? std::optional(onSurface->at(onSurface->parameter().range.low))
                                   : std::nullopt;
  if (const auto* trimmed = shape.as<TrimmedCurve>()) return findDegeneracy(*trimmed->basis);
  if (const auto* swept = shape.as<SweptSurface>()) {
    if (const auto seen = outline(*swept)) return findDegeneracy(*seen);
    const auto* line = untrimmed(*swept->section).as<Line>();
    if (line && length(cross(line->direction, swept->sweep)) < stalled) return line->origin;
  }
  if (const Curve* section = sectionOf(shape)) return findDegeneracy(*section);
  const Surface* surface = asFreeForm(shape);
  const auto fold = surface ? findFold(*surface) : std::nullopt;
  return fold ? std::optional(surface->at(*fold)) : std::nullopt;
}

}  // namespace mil
