#include "tolerance/vertex_position.h"

#include "geometry/surfaces.h"
#include "store/navigate.h"

namespace mil {
namespace {

constexpr double leastCrossing = 0.1;  // the sine of the angle below which two constraints count as one
constexpr int maxSteps = 5;

// The point should move by `offset` along the unit vector.
struct Constraint {
  Vec3 direction;
  double offset = 0;
};

// An orthonormal basis of the directions that the constraints hold firmly.
std::vector<Vec3> firmDirections(const std::vector<Constraint>& constraints) {
  std::vector<Vec3> basis;
  while (basis.size() < 3) {
    Vec3 best;
    for (const Constraint& constraint : constraints) {
      Vec3 rest = constraint.direction;
      for (const Vec3& axis : basis) rest -= dot(rest, axis) * axis;
      if (length(rest) > length(best)) best = rest;
    }
    if (!(length(best) > leastCrossing)) break;
    basis.push_back(unit(best));
  }
  return basis;
}

Vec3 leastSquaresStep(const std::vector<Constraint>& constraints) {
  const std::vector<Vec3> basis = firmDirections(constraints);
  const int rank = static_cast<int>(basis.size());
  std::array<Vec3, 3> rows{};
  Vec3 right;
  for (const Constraint& constraint : constraints) {
    Vec3 local;
    for (int i = 0; i < rank; ++i) local[i] = dot(constraint.direction, basis[i]);
    for (int i = 0; i < rank; ++i) rows[i] += local[i] * local;
    right += constraint.offset * local;
  }
  for (int i = rank; i < 3; ++i) rows[i][i] = 1;

  const double determinant = dot(rows[0], cross(rows[1], rows[2]));
  Vec3 step;
  for (int i = 0; i < rank; ++i)
    step += dot(right, cross(rows[(i + 1) % 3], rows[(i + 2) % 3])) / determinant * basis[i];
  return step;
}

// Geometry that a point should lie on, with where the point was last seen on it.
class Supports {
 public:
  void add(const SurfacePtr& surface) { surfaces_.push_back({surface, {}}); }
  void add(const CurvePtr& curve) { curves_.push_back({curve, {}}); }

  // The least-squares point, and how far that is from the furthest support.
  std::pair<Vec3, double> meetNear(Vec3 point) {
    for (int i = 0;; ++i) {
      double worst = 0;
      const Vec3 step = leastSquaresStep(constraintsAt(point, worst));
      if (i == maxSteps || !(length(step) > convergedStep * resolution)) return {point, worst};
      point += step;
    }
  }

 private:
  std::vector<Constraint> constraintsAt(const Vec3& point, double& worst) {
    std::vector<Constraint> constraints;
    for (auto& [surface, uv] : surfaces_) {
      uv = surface->invert(point, uv);
      const Vec3 normal = surface->normal(*uv), way = surface->at(*uv) - point;
      constraints.push_back({normal, dot(way, normal)});
      worst = std::max(worst, length(way));
    }
    for (auto& [curve, t] : curves_) {
      t = curve->invert(point, t);
      const Vec3 tangent = unit(curve->derivative(*t)), way = curve->at(*t) - point;
      for (const Vec3& across : {perpendicular(tangent), cross(tangent, perpendicular(tangent))})
        constraints.push_back({across, dot(way, across)});
      worst = std::max(worst, length(way));
    }
    return constraints;
  }

  std::vector<std::pair<SurfacePtr, std::optional<UV>>> surfaces_;
  std::vector<std::pair<CurvePtr, std::optional<double>>> curves_;
};

// A sphere is smooth at its poles; every other surface comes to a point there.
std::optional<Vec3> apexNear(const Surface& surface, const Vec3& point, double reach) {
  if (surface.as<Sphere>()) return {};
  for (int direction : {0, 1}) {
    const ParamDef parameter = surface.parameter(direction);
    for (const auto& [limit, value] : {std::pair{parameter.lowLimit, parameter.range.low},
                                       std::pair{parameter.highLimit, parameter.range.high}}) {
      if (limit != VORNMILParamLimitEnm::Pole) continue;
      UV uv = surface.span().at(0.5, 0.5);
      uv[direction] = value;
      if (distance(surface.at(uv), point) <= reach) return surface.at(uv);
    }
  }
  return {};
}

double nearestNeighbourDistance(Tag vertex) {
  double nearest = VORNMILLimits::infinity;
  for (Tag edge : get<Vertex>(vertex).edges)
    for (Tag other : verticesOf(edge))
      if (other != vertex) nearest = std::min(nearest, distance(positionOf(other), positionOf(vertex)));
  return nearest;
}

}  // namespace

Vec3 bestPosition(Tag vertex, double reach) {
  const Vec3 position = positionOf(vertex);
  reach = std::min(reach, nearestNeighbourDistance(vertex) / 3);

  Supports supports;
  for (Tag face : facesOf(vertex)) {
    if (!get<Face>(face).surface) continue;
    if (const auto apex = apexNear(*surfaceOf(face), position, reach)) return *apex;
    supports.add(surfaceOf(face));
  }
  const auto [onSurfaces, surfaceGap] = supports.meetNear(position);
  const Vec3 best = distance(onSurfaces, position) <= reach ? onSurfaces : position;
  if (surfaceGap > resolution) return best;

  // Surfaces that touch leave the vertex free to slide; curves that agree with them settle it.
  for (Tag edge : get<Vertex>(vertex).edges)
    if (const Tag curve = get<Edge>(edge).curve) supports.add(curveAt(curve));
  const auto [onAll, gap] = supports.meetNear(best);
  return gap <= resolution && distance(onAll, position) <= reach ? onAll : best;
}

}  // namespace mil
