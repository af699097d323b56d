// Each candidate is worked out by linear least squares and then held against every sample.
#include "geometry/recognise.h"

#include <math_Jacobi.hxx>
#include <math_Matrix.hxx>
#include <math_SVD.hxx>

#include "geometry/analyse.h"
#include "geometry/fitting.h"
#include "geometry/proximity.h"

namespace mil {
namespace {

constexpr std::size_t mostSamples = 900;
constexpr double largestRadius = VORNMILLimits::sizeBox;

using Row = std::vector<double>;

math_Matrix matrixOf(const std::vector<Row>& rows, int columns) {
  math_Matrix matrix(1, static_cast<int>(rows.size()), 1, columns);
  for (int i = 1; i <= matrix.UpperRow(); ++i)
    for (int j = 1; j <= columns; ++j) matrix(i, j) = rows[i - 1][j - 1];
  return matrix;
}

// Each row holds the factors of the unknowns and, last, what they should add up to.
Row leastSquares(const std::vector<Row>& rows) {
  const int unknowns = static_cast<int>(rows.front().size()) - 1;
  math_Vector wanted(1, static_cast<int>(rows.size())), found(1, unknowns);
  for (int i = 1; i <= wanted.Upper(); ++i) wanted(i) = rows[i - 1].back();
  math_SVD svd(matrixOf(rows, unknowns));
  require(svd.IsDone(), Result::CannotDo);
  constexpr double leastSingularValue = 1e-13;  // of the largest: smaller ones are rounding, and dropped
  svd.Solve(wanted, found, leastSingularValue);
  return {&found(1), &found(1) + unknowns};
}

// The direction most nearly at right angles to all the vectors.
Vec3 leastDirection(const std::vector<Vec3>& vectors) {
  math_Matrix moments(1, 3, 1, 3, 0.0);
  for (const Vec3& v : vectors)
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) moments(i + 1, j + 1) += v[i] * v[j];
  const math_Jacobi eigen(moments);
  require(eigen.IsDone(), Result::CannotDo);
  const int least = eigen.Values().Min();
  return unit(Vec3{eigen.Vectors()(1, least), eigen.Vectors()(2, least), eigen.Vectors()(3, least)});
}

// Points about their centre and in units of their extent, which keeps the equations well conditioned.
struct Cloud {
  explicit Cloud(const std::vector<Vec3>& given) {
    for (const Vec3& p : given) centre += p / double(given.size());
    for (const Vec3& p : given) size = std::max(size, distance(p, centre));
    require(std::isfinite(size + length(centre)), Result::CannotDo);
    for (const Vec3& p : given) points.push_back((p - centre) / size);
  }
  Vec3 place(const Vec3& p) const { return centre + p * size; }
  Frame frame(const Vec3& origin, const Vec3& axis) const {
    return {place(origin), axis, perpendicular(axis)};
  }
  bool admits(double radius) const { return radius * size > resolution && radius * size < largestRadius; }

  Vec3 centre;
  double size = resolution;
  std::vector<Vec3> points;
};

struct Ball {
  Vec3 centre;
  double radius;
};

// A sphere, or for points in a plane through the origin a circle.
Ball ballThrough(const std::vector<Vec3>& points) {
  std::vector<Row> rows;
  for (const Vec3& p : points) rows.push_back({2 * p.x, 2 * p.y, 2 * p.z, 1, dot(p, p)});
  const Row x = leastSquares(rows);
  const Vec3 centre{x[0], x[1], x[2]};
  return {centre, std::sqrt(x[3] + dot(centre, centre))};
}

std::vector<Vec3> inFrame(const std::vector<Vec3>& points, const Vec3& x, const Vec3& y) {
  std::vector<Vec3> flat;
  for (const Vec3& p : points) flat.push_back({dot(p, x), dot(p, y), 0});
  return flat;
}

// ---- curves, in the plane through the cloud's centre

CurvePtr circleOf(const Cloud& cloud, const Vec3& normal) {
  const Vec3 x = perpendicular(normal), y = cross(normal, x);
  const Ball ball = ballThrough(inFrame(cloud.points, x, y));
  if (!cloud.admits(ball.radius)) return nullptr;
  return std::make_shared<Circle>(cloud.frame(x * ball.centre.x + y * ball.centre.y, normal),
                                  ball.radius * cloud.size);
}

CurvePtr ellipseOf(const Cloud& cloud, const Vec3& normal) {
  const Vec3 x = perpendicular(normal), y = cross(normal, x);
  // a xx + b xy + c yy + d x + e y = 1: the centre of the cloud lies inside the curve, never on it.
  std::vector<Row> rows;
  for (const Vec3& p : inFrame(cloud.points, x, y))
    rows.push_back({p.x * p.x, p.x * p.y, p.y * p.y, p.x, p.y, 1});
  const Row k = leastSquares(rows);
  const double a = k[0], b = k[1], c = k[2], determinant = 4 * a * c - b * b;
  const UV centre{(b * k[4] - 2 * c * k[3]) / determinant, (b * k[3] - 2 * a * k[4]) / determinant};
  const double level = 1 - (k[3] * centre.u + k[4] * centre.v) / 2, spread = std::hypot(a - c, b);
  const double major = std::sqrt(2 * level / (a + c - spread)),
               minor = std::sqrt(2 * level / (a + c + spread));
  if (!cloud.admits(major) || !cloud.admits(minor)) return nullptr;
  const double angle = std::atan2(-b, c - a) / 2;
  const Frame frame{cloud.place(x * centre.u + y * centre.v), normal,
                    x * std::cos(angle) + y * std::sin(angle)};
  return std::make_shared<Ellipse>(frame, major * cloud.size, minor * cloud.size);
}

// ---- surfaces

SurfacePtr planeOf(const Cloud& cloud, const std::vector<Vec3>& normals) {
  const Vec3 normal = leastDirection(cloud.points);
  return std::make_shared<Plane>(cloud.frame({}, dot(normal, normals.front()) < 0 ? -normal : normal));
}

SurfacePtr sphereOf(const Cloud& cloud, const std::vector<Vec3>&) {
  const Ball ball = ballThrough(cloud.points);
  if (!cloud.admits(ball.radius)) return nullptr;
  // The poles are put as far from the samples as may be.
  std::vector<Vec3> radii;
  for (const Vec3& p : cloud.points) radii.push_back(p - ball.centre);
  return std::make_shared<Sphere>(cloud.frame(ball.centre, leastDirection(radii)), ball.radius * cloud.size);
}

SurfacePtr cylinderOf(const Cloud& cloud, const std::vector<Vec3>& normals) {
  const Vec3 axis = leastDirection(normals);
  const CurvePtr section = circleOf(cloud, axis);
  if (!section) return nullptr;
  return std::make_shared<Cylinder>(section->as<Circle>()->frame, section->as<Circle>()->radius);
}

// The line that every normal meets, and the points as (distance from it, distance along it).
struct Revolution {
  Vec3 origin, axis;
  std::vector<Vec3> meridian;

  // A line with direction a and moment m meets the normal n at p when a . (p x n) + m . n = 0.
  Revolution(const Cloud& cloud, const std::vector<Vec3>& normals) {
    std::array<Vec3, 3> momentFor;  // the best m for a along each coordinate axis
    for (int k = 0; k < 3; ++k) {
      std::vector<Row> rows;
      for (std::size_t i = 0; i < normals.size(); ++i)
        rows.push_back({normals[i].x, normals[i].y, normals[i].z, -cross(cloud.points[i], normals[i])[k]});
      const Row m = leastSquares(rows);
      momentFor[k] = {m[0], m[1], m[2]};
    }
    std::vector<Vec3> residuals;
    for (std::size_t i = 0; i < normals.size(); ++i) {
      const Vec3& n = normals[i];
      residuals.push_back(cross(cloud.points[i], n) +
                          Vec3{dot(momentFor[0], n), dot(momentFor[1], n), dot(momentFor[2], n)});
    }
    axis = leastDirection(residuals);
    origin = cross(axis, momentFor[0] * axis.x + momentFor[1] * axis.y + momentFor[2] * axis.z);
    for (const Vec3& p : cloud.points) meridian.push_back({length(cross(p - origin, axis)), dot(p, axis), 0});
  }
};

SurfacePtr coneOf(const Cloud& cloud, const std::vector<Vec3>& normals) {
  const Revolution turned(cloud, normals);
  std::vector<Row> rows;
  for (const Vec3& p : turned.meridian) rows.push_back({1, p.y, p.x});
  const Row line = leastSquares(rows);
  const double angle = std::atan(std::abs(line[1]));
  constexpr double notFlat = 1e-6;  // how far a cone's half angle must keep from 0 and a right angle
  if (!cloud.admits(line[0]) || !Interval{0, pi / 2}.contains(angle, -notFlat)) return nullptr;
  return std::make_shared<Cone>(cloud.frame(turned.origin, line[1] > 0 ? turned.axis : -turned.axis),
                                line[0] * cloud.size, std::sin(angle), std::cos(angle));
}

SurfacePtr torusOf(const Cloud& cloud, const std::vector<Vec3>& normals) {
  const Revolution turned(cloud, normals);
  const auto [centre, radius] = ballThrough(turned.meridian);
  if (!cloud.admits(radius) || !cloud.admits(std::abs(centre.x)) || !cloud.admits(centre.x + radius))
    return nullptr;
  return std::make_shared<Torus>(cloud.frame(turned.origin + turned.axis * centre.y, turned.axis),
                                 centre.x * cloud.size, radius * cloud.size);
}

template <class Shape>
bool passesThrough(const std::shared_ptr<const Shape>& shape, const std::vector<Vec3>& points,
                   double tolerance) {
  return shape && std::ranges::all_of(points, [&](const Vec3& p) {
           return distance(shape->at(shape->invert(p)), p) <= tolerance;
         });
}

}  // namespace

CurvePtr conicThrough(const std::vector<Vec3>& points, double tolerance) {
  if (const Vec3 chord = points.back() - points.front(); length(chord) > resolution)
    if (CurvePtr line = std::make_shared<Line>(points.front(), unit(chord));
        passesThrough(line, points, tolerance))
      return line;

  const Cloud cloud(points);
  Vec3 area;
  for (std::size_t i = 0; i < points.size(); ++i)
    area += cross(cloud.points[i], cloud.points[(i + 1) % points.size()]);
  const Vec3 normal = unit(area);
  const auto inPlane = [&](const Vec3& p) { return std::abs(dot(p, normal)) * cloud.size <= tolerance; };
  if (length(normal) == 0 || !std::ranges::all_of(cloud.points, inPlane)) return nullptr;
  if (CurvePtr circle = circleOf(cloud, normal); passesThrough(circle, points, tolerance)) return circle;
  // Five points lie on some conic whatever they are.
  if (points.size() < 8) return nullptr;
  const CurvePtr ellipse = ellipseOf(cloud, normal);
  return passesThrough(ellipse, points, tolerance) ? ellipse : nullptr;
}

CurvePtr recognise(const Curve& curve, Interval interval, double tolerance) {
  const std::vector<double> pieces = curve.pieces(interval);
  std::vector<Vec3> points;
  for (double t : subdivided(pieces, std::max(23, 5 * static_cast<int>(pieces.size() - 1))))
    points.push_back(curve.at(t));
  return conicThrough(points, tolerance);
}

SurfacePtr recognise(const Surface& surface, const Span& span, double tolerance) {
  const auto [us, vs] = sampleGrid(surface, span, mostSamples);
  std::vector<Vec3> points, normals;
  for (std::size_t i = 1; i < us.size(); ++i)
    for (std::size_t j = 1; j < vs.size(); ++j) {
      const SurfacePoint point = surface.evaluate({(us[i - 1] + us[i]) / 2, (vs[j - 1] + vs[j]) / 2}, 1);
      points.push_back(point.p);
      normals.push_back(unit(cross(point.du, point.dv)));
    }
  const Cloud cloud(points);
  for (double u : us)
    for (double v : vs) points.push_back(surface.at({u, v}));
  for (const auto candidateOf : {planeOf, cylinderOf, sphereOf, coneOf, torusOf})
    if (SurfacePtr candidate = candidateOf(cloud, normals); passesThrough(candidate, points, tolerance))
      return candidate;
  return nullptr;
}

}  // namespace mil
