// The intersection of two surfaces where a guide shows roughly how it runs.
#include "geometry/analyse.h"
#include "geometry/fitting.h"
#include "geometry/proximity.h"
#include "geometry/recognise.h"

namespace mil {
namespace {

constexpr double nearlyTangent = 0.01;  // the sine of the angle between the surfaces
constexpr double chartAngle = 0.12;     // between a chord and the tangents at its ends
constexpr double onSurface = roundingGap;
constexpr int leastChords = 10, mostHalvings = 8, mostIterations = 25;
constexpr std::size_t mostStations = 20'000;

struct Station {
  Vec3 point, tangent;  // the tangent is N0 x N1 of the natural normals
  std::array<UV, 2> uv;
};

class Tracer {
 public:
  Tracer(const Surface& first, const Surface& second) : surfaces_{&first, &second} {}

  // Newton's method on the two tangent planes, moving across the intersection and not along it.
  std::optional<Station> settle(Vec3 p, const Station* near) const {
    Station station = near ? *near : Station{};
    for (int iteration = 0; iteration < mostIterations; ++iteration) {
      std::array<Vec3, 2> normals, offsets;
      for (int i : {0, 1}) {
        const Surface& surface = *surfaces_[i];
        station.uv[i] = near || iteration > 0 ? surface.invert(p, station.uv[i]) : surface.invert(p);
        normals[i] = surface.normal(station.uv[i]);
        offsets[i] = surface.at(station.uv[i]) - p;
      }
      const Vec3 along = cross(normals[0], normals[1]);
      if (!(length(along) > nearlyTangent)) return {};
      const Vec3 step = (cross(normals[1], along) * dot(offsets[0], normals[0]) +
                         cross(along, normals[0]) * dot(offsets[1], normals[1])) /
                        dot(along, along);
      p += step;
      if (length(step) > onSurface / 10) continue;
      if (std::max(length(offsets[0]), length(offsets[1])) > onSurface) return {};
      station.point = p;
      station.tangent = unit(along);
      return station;
    }
    return {};
  }

  // Appends `to`, and before it as many stations as keep each chord near the curve.
  bool reach(const Station& to, double way, int halvings, std::vector<Station>& stations) const {
    const Station from = stations.back();
    const Vec3 chord = unit(to.point - from.point) * way;
    if (std::min(dot(chord, from.tangent), dot(chord, to.tangent)) > std::cos(chartAngle)) {
      stations.push_back(to);
      return true;
    }
    if (halvings == 0 || stations.size() > mostStations) return false;
    const auto middle = settle((from.point + to.point) / 2, &from);
    return middle && reach(*middle, way, halvings - 1, stations) && reach(to, way, halvings - 1, stations);
  }

  // One more short chord at the back, where the surfaces go on that far.
  void overrun(double way, double reach, std::vector<Station>& stations) const {
    const std::size_t count = stations.size();
    for (double step : {reach, reach / 10, reach / 100}) {
      const Station last = stations.back();
      const auto next = settle(last.point + last.tangent * (way * step), &last);
      if (next && distance(next->point, last.point) > resolution && this->reach(*next, way, 2, stations))
        return;
      stations.resize(count);
    }
  }

 private:
  std::array<const Surface*, 2> surfaces_;
};

struct Trace {
  std::vector<Station> stations;  // in the guide's order; a closed trace ends where it starts
  double way = 1;                 // -1 against the stations' tangents
  bool closed = false;
};

std::optional<Trace> traceBeside(const Tracer& tracer, const Path& guide) {
  std::vector<Vec3> marks;
  for (double t : subdivided(flatten(*guide.curve, guide.interval), leastChords))
    marks.push_back(guide.curve->at(t));
  if (!guide.forward) std::ranges::reverse(marks);
  double length = 0;
  for (std::size_t i = 1; i < marks.size(); ++i) length += distance(marks[i - 1], marks[i]);
  const double shortest = std::max(resolution, 0.1 * length / double(marks.size()));

  Trace trace;
  auto& stations = trace.stations;
  for (const Vec3& mark : marks) {
    const auto station = tracer.settle(mark, stations.empty() ? nullptr : &stations.back());
    constexpr double nearMark = 1e-5;  // how far a station may settle from its mark, at least
    if (!station || distance(station->point, mark) > std::max(length / 4, nearMark)) return {};
    if (stations.empty()) {
      stations.push_back(*station);
      continue;
    }
    if (distance(station->point, stations.back().point) < shortest) {
      if (&mark != &marks.back() || stations.size() < 2) continue;
      stations.pop_back();
    }
    if (stations.size() == 1)
      trace.way = dot(station->point - stations[0].point, stations[0].tangent) < 0 ? -1 : 1;
    if (!tracer.reach(*station, trace.way, mostHalvings, stations)) return {};
  }
  if (stations.size() < 2) return {};

  const double margin = length / 50;
  trace.closed = distance(stations.front().point, stations.back().point) < shortest && stations.size() > 8 &&
                 dot(stations.front().tangent, stations.back().tangent) > std::cos(chartAngle);
  if (trace.closed) {
    stations.back() = stations.front();
    return trace;
  }
  for (double way : {trace.way, -trace.way}) {
    tracer.overrun(way, std::min(margin, distance(stations.front().point, stations.back().point) / 4),
                   stations);
    std::ranges::reverse(stations);
  }
  return trace;
}

// Any short enough piece of a curve is straight, but other programs expect the lines on a cylinder or cone
// to be its rulings.
bool isRuling(const Curve& line, const Surface& surface, const Chart& chart) {
  constexpr double further = 1e-3;
  if (!surface.as<Cylinder>() && !surface.as<Cone>()) return true;
  return std::ranges::any_of(std::array{-further, further}, [&](double step) {
    const Vec3 p = line.at(line.invert(chart.points.front()) + step);
    return surface.at(surface.invert(p)) == p;
  });
}

Path pathOnConic(const CurvePtr& conic, const std::vector<Vec3>& points, bool closed) {
  Interval interval{conic->invert(points.front()), conic->invert(points.back())};
  if (closed) interval.high = interval.low + twoPi;
  if (interval.high <= interval.low) interval.high += twoPi;
  return {conic, interval};
}

}  // namespace

std::optional<Path> intersectAlong(const SurfacePtr& first, const SurfacePtr& second, const Path& guide) {
  const auto trace = traceBeside(Tracer(*first, *second), guide);
  if (!trace) return {};
  Chart chart;
  for (const Station& station : trace->stations) chart.points.push_back(station.point);
  if (const CurvePtr conic = conicThrough(chart.points, onSurface))
    if (conic->parameter().closed() ||
        (!trace->closed && isRuling(*conic, *first, chart) && isRuling(*conic, *second, chart)))
      return pathOnConic(conic, chart.points, trace->closed);

  for (std::size_t i = 1; i < chart.points.size(); ++i)
    chart.chordalError =
        std::max(chart.chordalError, distance(chart.points[i - 1], chart.points[i]) * chartAngle / 4);
  chart.angularError = 2 * chartAngle;
  const Limit::Type type = trace->closed ? Limit::Type::Closed : Limit::Type::Open;
  const Limit start{type, {chart.points.front()}}, end{type, {chart.points.back()}};
  const bool inOrder = (trace->way > 0) == (first->reversedInFile == second->reversedInFile);
  const CurvePtr curve = std::make_shared<IntersectionCurve>(
      inOrder ? std::array{first, second} : std::array{second, first}, std::move(chart), start, end);
  return Path{curve, curve->parameter().range};
}

}  // namespace mil
