/*
 * Reshapes splines and the surfaces built on them: grows them past their range, replaces faulty
 * stretches, fits one curve to a chain and skins a surface over sections. Most of the work goes
 * through SplineNet, which cuts, raises, joins and extrapolates poles together with their weights.
 * The repairs share one pattern: a finder names a fault, a local change is made, and the finder
 * looks again until it finds nothing or a limit on rounds or movement is reached. Repairs that do
 * not succeed return null, while fitting and lofting report failure through require.
 */
#include "geometry/reshape.h"

#include <map>
#include <utility>

#include "geometry/approximate.h"
#include "geometry/fitting.h"
#include "geometry/flaws.h"

namespace mil {
namespace {

// ---- growing

Interval hull(Interval a, Interval b) { return {std::min(a.low, b.low), std::max(a.high, b.high)}; }

// Of the wanted interval, what lies beyond the sides that can move; the present range included.
Interval growth(const ParamDef& parameter, Interval wanted) {
  // A closed direction has no side to grow from. Elsewhere only a side marked Bounded moves: range
  // 0 to 1, wanted -1 to 3 and only the high side Bounded gives 0 to 3. The hull keeps the range
  // from shrinking.
  if (parameter.closed()) return parameter.range;
  Interval result = hull(parameter.range, wanted);
  if (parameter.lowLimit != VORNMILParamLimitEnm::Bounded) result.low = parameter.range.low;
  if (parameter.highLimit != VORNMILParamLimitEnm::Bounded) result.high = parameter.range.high;
  return result;
}

// Extrapolation carries the weights on as well, and they can reach zero, where a position is no
// longer finite: weights falling from 1 to 0.5 over the range 0 to 1 are 0 at 2.
bool hasSoundWeights(const SplineNet& net) {
  return std::ranges::all_of(net.poles, [](const Pole& pole) { return pole.weight > 0; });
}

SurfacePtr extendedSpline(SurfacePtr surface, const Span& box) {
  // A surface that is degenerate from the start may stay so; one that is not must not become so by
  // growing.
  const bool folded = findDegeneracy(*surface).has_value();
  for (int d : {0, 1}) {
    // Taken anew in each turn, because the second direction starts from what the first one
    // produced, and the assignment at the end may release the old surface.
    const BSurface& spline = *surface->as<BSurface>();
    const Interval wanted = growth(spline.parameter(d), box[d]);
    if (wanted == spline.parameter(d).range) continue;
    const SplineNet net = SplineNet::of(spline, d).cut(wanted);
    // Growth in this direction is given up, and the other direction is still tried.
    if (!hasSoundWeights(net)) continue;
    const auto grown = net.surface(d, net.distinctKnots(), spline.knots[1 - d]);
    grown->reversedInFile = spline.reversedInFile;
    if (folded || !findDegeneracy(*grown)) surface = grown;
  }
  return surface;
}

CurvePtr extendedSection(const CurvePtr& section, Interval wanted) {
  // The trim is dropped, so the result can cover more of the basis than the section did, even
  // where nothing has to grow.
  if (const auto* trimmed = section->as<TrimmedCurve>()) return extendedSection(trimmed->basis, wanted);
  const auto* spline = section->as<BCurve>();
  if (!spline || growth(spline->parameter(), wanted) == spline->parameter().range) return section;
  const SplineNet net = SplineNet::of(*spline).cut(growth(spline->parameter(), wanted));
  return hasSoundWeights(net) ? net.curve() : section;
}

// ---- loops in curves

constexpr int mostLoops = 20;
constexpr double smallLoop = 0.05;  // of the curve's size

// The stretch replaced by a cubic that leaves and rejoins the curve along its tangents.
BCurvePtr bridged(const BCurve& curve, Interval gap) {
  const Interval range = curve.knots.range();
  // The legs of the cubic's control polygon are a third of the chord long. At an end of the whole
  // curve there is no tangent to match, so the leg there follows the chord itself.
  const Vec3 from = curve.at(gap.low), to = curve.at(gap.high), third = (to - from) / 3;
  const auto leg = [&](double t, double end) {
    return t == end ? third : unit(curve.derivative(t)) * length(third);
  };
  // Raised to at least degree 3, so that the cubic can be brought to the same degree and joined to
  // the parts that are kept.
  const SplineNet whole = SplineNet::of(curve).clamped().raised(3);
  SplineNet result{3,
                   std::vector(4, gap.low),
                   1,
                   {{from}, {from + leg(gap.low, range.low)}, {to - leg(gap.high, range.high)}, {to}}};
  result.knots.insert(result.knots.end(), 4, gap.high);
  result = result.raised(whole.degree);
  // The part before the gap has to come first, so it takes the place of the bridge, which is then
  // appended to it. With a gap at the start of the range the bridge itself begins the curve.
  if (gap.low > range.low) {
    const SplineNet bridge = std::exchange(result, whole.cut({range.low, gap.low}));
    result.append(bridge);
  }
  if (gap.high < range.high) result.append(whole.cut({gap.high, range.high}));
  result.reparametrise(range);
  return result.curve(curve.dimension);
}

// Loops come before stops. A stop is returned as an interval of no length, which bridgeOver widens
// from its least margin.
std::optional<Interval> firstKink(const BCurve& curve) {
  if (const auto loop = findLoop(curve)) return loop;
  const auto stop = findStop(curve);
  return stop ? std::optional(Interval{*stop, *stop}) : std::nullopt;
}

// Widens the stretch round the fault until a bridge over it is sound.
BCurvePtr bridgeOver(const BCurve& curve, Interval fault, double limit) {
  const Interval range = curve.knots.range();
  constexpr double leastMargin = 1e-4;  // of the range
  constexpr double wider = 1.5;         // each try's margin, of the last one's
  // A fault from 0.4 to 0.48 in the range 0 to 1 starts with a margin of 0.01, which gives a gap
  // from 0.39 to 0.49; the next margin is 0.015.
  for (double margin = std::max(fault.length() / 8, leastMargin * range.length()); margin < range.length();
       margin *= wider) {
    const Interval gap{range.clamp(fault.low - margin), range.clamp(fault.high + margin)};
    Box extent;
    for (double t : subdivided({gap.low, gap.high}, 16)) extent.add(curve.at(t));
    // Wider margins only take in more of the curve, so trying further would not bring the stretch
    // back under the limit.
    if (extent.diagonal() > limit) break;
    const Vec3 chord = unit(curve.at(gap.high) - curve.at(gap.low));
    constexpr double leadsCosine = 0.2;  // a bridge's ends must run on along the chord at least this much
    const auto leads = [&](double t, double end) {
      // The exact comparison works because clamp returns the end of the range itself once the
      // margin passes it. Such an end is free and needs no tangent.
      return t == end || dot(unit(curve.derivative(t)), chord) > leadsCosine;
    };
    if (extent.diagonal() > 10 * resolution && leads(gap.low, range.low) && leads(gap.high, range.high))
      return bridged(curve, gap);
  }
  return nullptr;
}

// ---- folds in surfaces

constexpr double nearlyCollapsed = 1e-5, degeneracyShare = 1e-4;
constexpr int mostIronings = 40;

// Measured on the poles, whose hull contains the spline as long as the weights are positive.
template <class Spline>
double sizeOf(const Spline& spline) {
  Box box;
  for (const Vec3& pole : spline.poles) box.add(pole);
  return box.diagonal();
}

// The control points of a surface, to be moved.
class Net {
 public:
  // Copies the poles but keeps a reference to the surface, which must outlive the net. Knots and
  // weights are not changed; the old poles remain the measure of how far the new ones have moved.
  explicit Net(const BSurface& surface)
      : source_(surface),
        counts_{surface.knots[0].poleCount(), surface.knots[1].poleCount()},
        poles_(surface.poles) {}

  BSurfacePtr surface() const {
    const auto result = std::make_shared<BSurface>(source_.knots, poles_, source_.weights);
    result->extended = source_.extended;
    result->reversedInFile = source_.reversedInFile;
    return result;
  }

  double largestMove() const {
    double largest = 0;
    for (std::size_t k = 0; k < poles_.size(); ++k)
      largest = std::max(largest, distance(poles_[k], source_.poles[k]));
    return largest;
  }

  // Draws a rim row whose poles almost meet into one exact point. The move is at most half the
  // diagonal of the row's box, so it stays below nearlyCollapsed. A periodic direction has no rim
  // and is passed over.
  void closeSides() {
    for (int d : {0, 1})
      for (int row : {0, counts_[d] - 1}) {
        Box side;
        for (int k = 0; k < counts_[1 - d]; ++k) side.add(at(d, row, k));
        if (source_.knots[d].periodic || side.diagonal() > std::min(nearlyCollapsed, sizeOf(source_) / 100))
          continue;
        for (int k = 0; k < counts_[1 - d]; ++k) at(d, row, k) = side.centre();
      }
  }

  // A row that lies on its neighbour moves a hair towards the next that does not; the rim stays.
  void spreadRows() {
    constexpr double hair = 300 * stalled;
    for (int d : {0, 1})
      for (int way : {1, -1})
        for (int row = way > 0 ? 1 : counts_[d] - 2; row > 0 && row < counts_[d] - 1; row += way) {
          if (!coincide(d, row, row - way)) continue;
          // Skips further rows in the same place, since the direction towards them would be zero
          // and the row would not move.
          int next = row + way;
          while (next > 0 && next < counts_[d] - 1 && coincide(d, row, next)) next += way;
          for (int k = 0; k < counts_[1 - d]; ++k)
            at(d, row, k) = at(d, row - way, k) + (at(d, next, k) - at(d, row - way, k)) * hair;
        }
  }

  // Evens out the legs of the control polygons that run backwards, near the place.
  void iron(UV place) {
    std::array<std::pair<int, int>, 2> window;
    for (int d : {0, 1}) {
      const std::vector<double> knots = source_.knots[d].expanded();
      const int above = static_cast<int>(std::ranges::upper_bound(knots, place[d]) - knots.begin());
      // For degree 3 and above = 10 the window is rows 2 to 11, wider than the four rows that
      // shape a single point, so the neighbours can give way too.
      window[d] = {std::max(0, above - 2 * source_.knots[d].degree - 2), std::min(counts_[d] - 1, above + 1)};
    }
    for (int d : {0, 1})
      for (int k = 0; k < counts_[1 - d]; ++k)
        for (int row = std::max(1, window[d].first); row <= std::min(window[d].second, counts_[d] - 2);
             ++row) {
          // The rows at the seam of a periodic direction stay, since moving those on one side
          // alone would pull the seam apart.
          if (source_.knots[d].periodic &&
              (row < source_.knots[d].degree || row >= counts_[d] - source_.knots[d].degree))
            continue;
          // The row before may have been moved a moment ago in this same pass, so a correction
          // carries on along the polygon.
          const Vec3 before = at(d, row - 1, k), after = at(d, row + 1, k);
          Vec3& pole = at(d, row, k);
          // A positive product means that the two legs run on in roughly the same direction. A
          // right angle or a leg of no length counts as a fault.
          if (dot(pole - before, after - pole) > 0) continue;
          // Just inside the chord of its neighbours, at the end that it is near.
          const double along = dot(pole - before, after - before) / dot(after - before, after - before);
          // When both neighbours coincide there is no chord to measure along; the margin is then 0
          // and the pole lands on them.
          const double inside = std::isfinite(along) ? Interval{0, 1}.clamp(along) : 0.5;
          // Of the chord: at least a little way in from where it stood, and never far from the end.
          constexpr double leastInset = 1e-4, mostInset = 0.3;
          const double margin =
              std::isfinite(along) ? std::min(mostInset, std::abs(along - inside) + leastInset) : 0;
          // With neighbours at 0 and 10 and the pole at 12, along is 1.2, inside is 1 and the
          // margin 0.2001, so the pole goes to 7.999.
          pole = before + (after - before) * Interval{margin, 1 - margin}.clamp(inside);
        }
  }

 private:
  // Lets the same loops serve both directions. In a net of 4 by 5 poles, row 2, k 3 of direction 0
  // and row 3, k 2 of direction 1 are both pole 13.
  Vec3& at(int direction, int row, int k) {
    return poles_[direction == 0 ? std::size_t(row) * counts_[1] + k : std::size_t(k) * counts_[1] + row];
  }
  bool coincide(int direction, int row, int other) {
    for (int k = 0; k < counts_[1 - direction]; ++k)
      if (at(direction, row, k) != at(direction, other, k)) return false;
    return true;
  }

  const BSurface& source_;
  std::array<int, 2> counts_;
  std::vector<Vec3> poles_;
};

using FaultFinder = std::function<std::optional<UV>(const BSurface&)>;

// Closes the sides and spreads the rows once, then irons round the fault found in each turn. The
// movement allowed is at least nearlyCollapsed, so that closing a side does not by itself use up a
// smaller limit.
BSurfacePtr ironed(const BSurface& surface, const FaultFinder& findFault, double limit) {
  Net net(surface);
  net.closeSides();
  net.spreadRows();
  for (int round = 0; round < mostIronings && net.largestMove() <= std::max(limit, nearlyCollapsed);
       ++round) {
    const BSurfacePtr result = net.surface();
    const auto fault = findFault(*result);
    if (!fault) return result;
    net.iron(*fault);
    // No pole has moved, so the next round would find the same fault again.
    if (net.surface()->poles == result->poles) break;
  }
  return nullptr;
}

// Without a strip along one side that is no wider than the limit.
BSurfacePtr withoutMargin(const BSurface& surface, const FaultFinder& findFault, double limit) {
  const Span whole{surface.knots[0].range(), surface.knots[1].range()};
  // Strips grow from 0.002 to 0.256 of the range, and a width is tried on the four sides before it
  // doubles, so the first success gives up a narrow share.
  for (double share = 0.002; share < 0.5; share *= 2)
    for (int side = 0; side < 4; ++side) {
      const int d = side / 2;
      Span kept = whole;
      (side % 2 ? kept[d].high : kept[d].low) = whole[d].at(side % 2 ? 1 - share : share);
      // Measures straight across the strip, from the new edge to the old one, at one place along
      // the side.
      const auto narrow = [&](double across) {
        const auto edgeOf = [&](const Span& span) {
          return d == 0 ? span.at(side % 2, across) : span.at(across, side % 2);
        };
        return distance(surface.at(edgeOf(kept)), surface.at(edgeOf(whole))) <= limit;
      };
      if (surface.parameter(d).closed() || !std::ranges::all_of(subdivided({0, 1}, 8), narrow)) continue;
      if (BSurfacePtr result = toBSurface(surface, kept, resolution); !findFault(*result)) return result;
    }
  return nullptr;
}

// Ironing goes first because it keeps the full range of the surface; cutting a strip off is the
// fallback. Both work to the same limit, a share of the size.
BSurfacePtr mended(const BSurface& surface, const FaultFinder& findFault, double shareOfSize) {
  const double limit = shareOfSize * sizeOf(surface);
  const BSurfacePtr result = ironed(surface, findFault, limit);
  return result ? result : withoutMargin(surface, findFault, limit);
}

// ---- lofts

// Over one range, of one degree and on the same knots.
std::vector<SplineNet> compatibleNets(const std::vector<const BCurve*>& curves) {
  int degree = 1;
  for (const BCurve* curve : curves) degree = std::max(degree, curve->knots.degree);
  std::vector<SplineNet> nets;
  std::map<double, int> multiplicities;
  for (const BCurve* curve : curves) {
    SplineNet& net = nets.emplace_back(SplineNet::of(*curve).clamped().raised(degree));
    net.reparametrise(nets.front().range());
    constexpr double sameKnot = 1e-10;  // of the range
    const double same = sameKnot * net.range().length();
    // Knots that differ by rounding take the value already known. Otherwise both would go into the
    // common knots and leave a sliver of a span between them.
    for (double& knot : net.knots)
      if (const auto known = multiplicities.lower_bound(knot - same);
          known != multiplicities.end() && known->first <= knot + same)
        knot = known->first;
    const Knots knots = net.distinctKnots();
    // The higher multiplicity wins: a knot that is single in one curve and double in another
    // becomes double in both.
    for (std::size_t i = 0; i < knots.values.size(); ++i)
      multiplicities[knots.values[i]] = std::max(multiplicities[knots.values[i]], knots.multiplicities[i]);
  }
  std::vector<double> common;
  for (const auto& [knot, multiplicity] : multiplicities) common.insert(common.end(), multiplicity, knot);
  // From here on the nets have equal numbers of rows, which the pairing of poles in
  // stationsByDistance and skin depends on.
  for (SplineNet& net : nets) net = net.refined(common);
  return nets;
}

// Empty unless the curves are ribs of one direction, in rising order.
std::vector<double> stationsOfRibs(const std::vector<const BCurve*>& curves) {
  std::vector<double> stations;
  for (const BCurve* curve : curves) {
    const auto* rib = dynamic_cast<const Rib*>(curve);
    // The cast of the first curve is sound because the first turn has checked that very curve.
    if (!rib || rib->direction != static_cast<const Rib*>(curves.front())->direction) return {};
    if (!stations.empty() && rib->value <= stations.back()) return {};
    stations.push_back(rib->value);
  }
  return stations;
}

std::vector<double> stationsByDistance(const std::vector<SplineNet>& nets, Interval range) {
  std::vector<double> stations{0};
  for (std::size_t i = 1; i < nets.size(); ++i) {
    double step = 0;
    for (int row = 0; row < nets[i].rowCount(); ++row)
      step += distance(nets[i].at(row).position(), nets[i - 1].at(row).position()) / nets[i].rowCount();
    // Neighbouring sections that coincide would share a station, and nothing can be interpolated
    // through two sections at one parameter.
    require(step > resolution, Result::CannotDo);
    stations.push_back(stations.back() + step);
  }
  // Steps of 1 and 3 over the range 0 to 1 give the stations 0, 0.25 and 1.
  for (double& station : stations) station = range.at(station / stations.back());
  return stations;
}

// Through the nets, and on to the ends of `cover`: ribs left out there must not leave a face without surface.
BSurfacePtr skin(const std::vector<SplineNet>& nets, const std::vector<double>& stations, int direction,
                 Interval cover, bool periodicAlong) {
  std::vector<Pole> rows;
  for (const SplineNet& net : nets) rows.insert(rows.end(), net.poles.begin(), net.poles.end());
  const bool closed = nets.size() > 3 && std::ranges::equal(nets.front().poles, nets.back().poles, {},
                                                            &Pole::position, &Pole::position);
  SplineNet net = interpolate(stations, std::move(rows), nets.front().rowCount(), closed);
  net.rational = std::ranges::any_of(nets, &SplineNet::rational);
  // The hull means that skinning is only ever carried further, never cut short. A closed skin has
  // no ends to carry on.
  if (!closed) net = net.cut(hull(net.range(), cover));
  require(hasSoundWeights(net), Result::CannotDo);
  return net.surface(direction, net.distinctKnots(closed), nets.front().distinctKnots(periodicAlong));
}

}  // namespace

// Offsets pass the request on to their base, while swept and spun surfaces grow only in u, through
// their section. If nothing has to grow the same pointer comes back, which the offset case relies
// on to see whether its base has changed.
SurfacePtr extended(const SurfacePtr& surface, const Span& box) {
  if (surface->as<BSurface>()) return extendedSpline(surface, box);
  std::shared_ptr<Surface> result;
  if (const auto* offset = surface->as<OffsetSurface>()) {
    if (const SurfacePtr base = extended(offset->base, box); base != offset->base)
      result = std::make_shared<OffsetSurface>(base, offset->distance);
  } else if (growth(surface->parameter(0), box.u) == surface->parameter(0).range) {
    return surface;
  } else if (const auto* swept = surface->as<SweptSurface>()) {
    result = std::make_shared<SweptSurface>(extendedSection(swept->section, box.u), swept->sweep);
  } else if (const auto* spun = surface->as<SpunSurface>()) {
    result =
        std::make_shared<SpunSurface>(extendedSection(spun->profile, growth(spun->parameter(0), box.u)),
                                      spun->origin, spun->axis, spun->startParameter, spun->endParameter);
  }
  if (!result) return surface;
  result->reversedInFile = surface->reversedInFile;
  return result;
}

// Bridges one fault in each round and measures the limit on the given curve, so that repairs do
// not change it. The last round has to find nothing, which leaves room for 19 bridges. A curve
// without faults comes back as a copy.
BCurvePtr withoutLoops(const BCurve& curve) {
  BCurvePtr result = std::make_shared<BCurve>(curve.knots, curve.poles, curve.weights, curve.dimension);
  for (int round = 0; round < mostLoops && result; ++round) {
    const auto fault = firstKink(*result);
    if (!fault) return result;
    result = bridgeOver(*result, *fault, smallLoop * sizeOf(curve));
  }
  return nullptr;
}

BSurfacePtr withoutDegeneracy(const BSurface& surface) { return mended(surface, findFold, degeneracyShare); }

BSurfacePtr withoutCrossings(const BSurface& surface, double shareOfSize) {
  const auto findFault = [](const BSurface& candidate) -> std::optional<UV> {
    const auto crossing = findCrossing(candidate);
    // The halfway point between the two crossing places is ironed, since the loop lies between
    // them: (0.2, 0.5) and (0.4, 0.5) give (0.3, 0.5). Folds are looked for once no crossing is
    // found.
    return crossing ? (crossing->parameters[0] + crossing->parameters[1]) * 0.5 : findFold(candidate);
  };
  return mended(surface, findFault, shareOfSize);
}

BCurvePtr fitChain(std::vector<Path> pieces, const std::vector<double>& parameters, double tolerance) {
  const auto gapTo = [](const Vec3& p, const Path& path) {
    return std::min(distance(p, path.at(0)), distance(p, path.at(1)));
  };
  // Two pieces of a closed curve meet at both ends; their intervals then show the way.
  if (pieces.size() > 1) {
    const double ahead = gapTo(pieces[0].at(1), pieces[1]), behind = gapTo(pieces[0].at(0), pieces[1]);
    const bool both = std::max(ahead, behind) <= tolerance;
    // With intervals 2 to 3 and then 1 to 2 the pieces join at 2, the first one's low end, so the
    // first has to run backwards.
    if (both ? pieces[0].interval.low == pieces[1].interval.high : behind < ahead) pieces[0].forward = false;
  }
  for (std::size_t i = 1; i < pieces.size(); ++i) {
    const Vec3 joint = pieces[i - 1].at(1);
    require(gapTo(joint, pieces[i]) <= tolerance, Result::ToleranceNotMet);
    // Turned so that it starts at the joint; the next turn of the loop relies on this when it
    // takes the end of this piece.
    pieces[i].forward = distance(joint, pieces[i].at(0)) <= distance(joint, pieces[i].at(1));
  }

  const auto at = [&](double t) {
    // With parameters 0, 1, 3 and t = 2 this finds the 3, so the second piece is evaluated
    // halfway. Leaving out both ends of the list keeps t at the very start or end within the first
    // or last piece.
    const auto above = std::upper_bound(parameters.begin() + 1, parameters.end() - 1, t);
    return pieces[above - parameters.begin() - 1].at((t - above[-1]) / (*above - above[-1]));
  };
  const auto* spline = untrimmed(*pieces.front().curve).as<BCurve>();
  const BCurvePtr fitted = fitFunction(
      at, parameters, [&](double t, const Vec3& p) { return distance(p, at(t)) <= tolerance; },
      spline ? spline->dimension : 3);
  // Pieces that meet at a corner pass the distance test above, so breaks in the tangent are
  // refused separately.
  require(tangentBreaks(*fitted).empty(), Result::ToleranceNotMet);
  return fitted;
}

BSurfacePtr loft(const std::vector<const BCurve*>& curves) {
  require(curves.size() >= 2);
  const std::vector<SplineNet> nets = compatibleNets(curves);
  const bool periodic =
      std::ranges::all_of(curves, [](const BCurve* curve) { return curve->knots.periodic; });
  const std::vector<double> stations = stationsOfRibs(curves);
  // Curves that are not ribs have no parameters to keep, so they are spaced by distance over 0 to
  // 1.
  if (stations.empty()) return skin(nets, stationsByDistance(nets, {0, 1}), 1, {0, 1}, periodic);

  const Rib& rib = *static_cast<const Rib*>(curves.front());
  // Spacing by the ribs' own values keeps the old parameters, so this skin is preferred if it
  // neither folds nor crosses itself.
  const BSurfacePtr asBefore = skin(nets, stations, rib.direction, rib.across.range, periodic);
  if (!findFold(*asBefore) && !findCrossing(*asBefore)) return asBefore;
  // Where the old parameter runs very unevenly, the skin overshoots between the ribs.
  return skin(nets, stationsByDistance(nets, {stations.front(), stations.back()}), rib.direction,
              rib.across.range, periodic);
}

}  // namespace mil
