/*
 * Builds small bodies from faces, edges and vertices, and works out their volumes and areas by
 * formula or numerical integration. A builder hands built() a function that returns the faces. Two
 * faces that meet share an edge, one taking its tag and the other the negated tag, which joins
 * them and sets the way each loop runs. solids() pairs builders with measures that hold only for
 * the sizes used there, so a changed default size needs a changed figure.
 */
#include "support/bodies.h"

#include <map>

#include "support/pieces.h"
#include "tolerance/tolerance.h"

namespace samples {
namespace {

using namespace mil;
using std::make_shared;

constexpr Vec3 up{0, 0, 1};
constexpr double size = 0.01;

Frame level(double z) { return {{0, 0, z}}; }

// A wall between two rings that run anticlockwise about z, and the two ends.
Tags capped(Tag wall, Tag lower, Tag upper, double height) {
  // The wall follows lower and runs against upper, so each disc takes its ring the other way. Both
  // planes have normals that point up, hence the false sense of the bottom. offsetSolid relies on
  // the order wall, bottom, lid.
  return {bound(bound(wall, {lower}), {-upper}), bound(faceOn(make_shared<Plane>(level(0)), false), {-lower}),
          bound(faceOn(make_shared<Plane>(level(height))), {upper})};
}

// The bottom, the four sides, the lid.
Tags blockFaces(Vec3 low, Vec3 high, bool withLid = true) {
  Tags corners, faces;
  // Bit 0 of the index chooses x, bit 1 y and bit 2 z: corner 5 is (high.x, low.y, high.z).
  for (int i = 0; i < 8; ++i)
    corners.push_back(makeVertex({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z}));
  // Each quad runs anticlockwise seen from outside, so the cross product below gives an outward
  // normal. Callers take face 0 as the bottom and face 5 as the lid.
  constexpr int quads[][4] = {{0, 2, 3, 1}, {0, 1, 5, 4}, {1, 3, 7, 5},
                              {3, 2, 6, 7}, {2, 0, 4, 6}, {4, 5, 7, 6}};
  std::map<std::pair<Tag, Tag>, Tag> known;
  for (const auto& quad : std::span(quads, withLid ? 6 : 5)) {
    Tags edges;
    for (int k = 0; k < 4; ++k) {
      const Tag from = corners[quad[k]], to = corners[quad[(k + 1) % 4]];
      // The second face on an edge meets it the other way round: the bottom makes the edge from 1
      // to 0, so the next side, which asks for 0 to 1, gets it negated.
      edges.push_back(known.contains({to, from}) ? -known[{to, from}]
                                                 : known[{from, to}] = straightEdge(from, to));
    }
    const Vec3 origin = positionOf(corners[quad[0]]), x = unit(positionOf(corners[quad[1]]) - origin);
    const Vec3 normal = unit(cross(x, positionOf(corners[quad[3]]) - origin));
    faces.push_back(bound(faceOn(make_shared<Plane>(Frame{origin, normal, x})), edges));
  }
  return faces;
}

Tags joined(Tags first, const Tags& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Simpson's rule over [0, 1].
double integral(const std::function<double(double)>& f) {
  constexpr int steps = 400;
  double sum = f(0) + f(1);
  // The weights run 1, 4, 2, ..., 4, 1, which needs an even number of steps.
  for (int i = 1; i < steps; ++i) sum += f(double(i) / steps) * (i % 2 ? 4 : 2);
  return sum / (3 * steps);
}

// Of the profile (radius, z) of t in [0, 1], turned about z and closed with discs.
Solid revolved(std::string name, int (*make)(), const std::function<UV(double)>& profile) {
  // A central difference, 5e5 being 1 / 2e-6. It reads the profile slightly outside [0, 1], so the
  // profile must be defined there too.
  const auto slope = [&](double t) { return (profile(t + 1e-6) - profile(t - 1e-6)) * 5e5; };
  const auto disc = [&](double t) { return pi * std::pow(profile(t).u, 2); };
  // Discs are summed against the rise in z, so a stretch where z falls takes volume away, as the
  // dimples of the apple do.
  return {std::move(name), make, integral([&](double t) { return disc(t) * slope(t).v; }),
          integral([&](double t) { return twoPi * profile(t).u * length(slope(t)); }) + disc(0) + disc(1)};
}

Solid polarTorus(std::string name, int (*make)(), double major, double minor) {
  return revolved(std::move(name), make, [=](double t) {
    // The radius is zero at both ends. With major 0.5 and minor 1, v runs from -120 to 120
    // degrees; with major -0.5, from -60 to 60.
    const double v = (2 * t - 1) * std::acos(-major / minor);
    return UV{major + minor * std::cos(v), minor * std::sin(v)};
  });
}

// A barrel: radius 1 at z = 0 and 2, and 1.25 between.
SurfacePtr barrel() {
  const auto profile = make_shared<BCurve>(
      bezier(2), std::vector<Vec3>{{size, 0, 0}, {1.5 * size, 0, size}, {size, 0, 2 * size}});
  return make_shared<SpunSurface>(profile, Vec3{}, up);
}

UV barrelProfile(double t, double offset) {
  const UV tangent{1 - 2 * t, 2};
  // The first term is the curve of barrel() written out. The second steps along the outward
  // normal, so a negative offset makes the barrel slimmer.
  return UV{1 + t * (1 - t), 2 * t} * size + UV{tangent.v, -tangent.u} * (offset / length(tangent));
}

constexpr double barrelOffset = 0.2 * size;

}  // namespace

int block(Vec3 low, Vec3 high) {
  return built([&] { return blockFaces(low, high); });
}

int cylinder(double radius, double height) {
  return built([&] {
    const Tag lower = ring({}, radius), upper = ring(up * height, radius);
    return capped(faceOn(make_shared<Cylinder>(level(0), radius)), lower, upper, height);
  });
}

int thinPipe(double radius, double wall, double height) {
  Tags ends;
  const int pipe = built([&] {
    ends = {ring({}, radius), ring(up * height, radius)};
    return Tags{
        bound(bound(faceOn(make_shared<Cylinder>(level(0), radius)), {ends[0]}), {-ends[1]}),
        bound(bound(faceOn(make_shared<Cylinder>(level(0), radius - wall), false), {-ends[0]}), {ends[1]})};
  });
  // The inner cylinder borrows the rings of the outer one, which miss it by the thickness of the
  // wall. The tolerance has to bridge that distance.
  return changed(pipe, [&] {
    for (Tag end : ends) makeTolerant(end, wall);
  });
}

int cone(double radius, double height) {
  return built([&] {
    const double slant = std::hypot(radius, height);
    const Tag rim = ring({}, radius);
    // The axis points down, so the radius shrinks towards the apex on top. The last two arguments
    // are the sine and cosine of the half angle: radius 3 and height 4 give 0.6 and 0.8.
    const Tag wall =
        bound(faceOn(make_shared<Cone>(Frame{{}, -up}, radius, radius / slant, height / slant)), {rim});
    makeIsolatedLoop(wall, makeVertex(up * height));
    return Tags{wall, bound(faceOn(make_shared<Plane>(level(0)), false), {-rim})};
  });
}

int sphere(double radius) {
  return built([&] { return Tags{faceOn(make_shared<Sphere>(level(0), radius))}; });
}

int dome(double radius, double height) {
  return built([&] {
    const Tag rim = ring(up * height, std::sqrt(radius * radius - height * height));
    return Tags{bound(faceOn(make_shared<Sphere>(Frame{{}, {1, 0, 0}, {0, 0, 1}}, radius)), {rim}),
                bound(faceOn(make_shared<Plane>(level(height)), false), {-rim})};
  });
}

int torus(double majorRadius, double minorRadius) {
  return built([&] {
    const Tag face = faceOn(make_shared<Torus>(level(0), majorRadius, minorRadius));
    // Such a torus meets its own axis in two points, which the face needs as vertices: radii 0.5
    // and 1 put them at z = -0.866 and 0.866.
    if (majorRadius < minorRadius)
      for (double side : {-1, 1})
        makeIsolatedLoop(
            face, makeVertex(up * side * std::sqrt(std::pow(minorRadius, 2) - std::pow(majorRadius, 2))));
    return Tags{face};
  });
}

int hollowBlock() {
  return built([] {
    const Tags outside = blockFaces({}, Vec3{3, 3, 3} * size);
    const Tags cavity = blockFaces(Vec3{1, 1, 1} * size, Vec3{2, 2, 2} * size);
    // The turned faces have normals that point into the hollow, away from the material.
    std::ranges::for_each(cavity, reverseFace);
    return joined(outside, cavity);
  });
}

int twoLumps() {
  return built([] {
    const Tags first = blockFaces({}, Vec3{1, 1, 1} * size);
    return joined(first, blockFaces(Vec3{2, 0, 0} * size, Vec3{4, 1, 1} * size));
  });
}

int plateWithHoles(int holes) {
  return built([&] {
    // The smallest square grid with room for the holes: 5 holes take 3 by 3 cells. With no holes
    // one cell remains, so the plate never shrinks to nothing.
    const int across = std::max(1, static_cast<int>(std::ceil(std::sqrt(holes))));
    const double thickness = 0.5 * size, radius = 0.25 * size;
    Tags faces = blockFaces({}, {across * size, across * size, thickness});
    for (int i = 0; i < holes; ++i) {
      const Vec3 centre = Vec3{i % across + 0.5, i / across + 0.5, 0} * size;
      const Tag lower = ring(centre, radius), upper = ring(centre + up * thickness, radius);
      // The loop of a hole runs against the outline of its face, and the wall of the hole takes
      // each ring the opposite way.
      bound(faces[0], {lower}), bound(faces[5], {-upper});
      faces.push_back(
          bound(bound(faceOn(make_shared<Cylinder>(Frame{centre}, radius), false), {-lower}), {upper}));
    }
    return faces;
  });
}

int spunSolid() {
  return built([] {
    const Tag lower = ring({}, size), upper = ring(up * 2 * size, size);
    return capped(faceOn(barrel(), false), lower, upper, 2 * size);
  });
}

int sweptSolid() {
  return built([] {
    const auto section = [](double z) { return make_shared<Ellipse>(level(z), 2 * size, size); };
    const Tag lower = edgeOn(section(0)), upper = edgeOn(section(3 * size));
    return capped(faceOn(make_shared<SweptSurface>(section(0), up)), lower, upper, 3 * size);
  });
}

int offsetSolid() {
  return built([] {
    const UV low = barrelProfile(0, -barrelOffset), high = barrelProfile(1, -barrelOffset);
    const Tag lower = ring(up * low.v, low.u), upper = ring(up * high.v, high.u);
    const Tags faces =
        capped(faceOn(make_shared<OffsetSurface>(barrel(), barrelOffset), false), lower, upper, high.v);
    // The offset moves the ends of the profile along z as well, the lower one to about 0.089 *
    // size. capped() lays the bottom at z = 0, so its plane is replaced by one through the ring.
    setSurface(faces[1], addGeometry(make_shared<Plane>(level(low.v))), false);
    return faces;
  });
}

// A cube whose lid is a cushion, 4 u (1 - u) v (1 - v) high.
int splineSolid() {
  return built([] {
    const Tags faces = blockFaces({}, Vec3{1, 1, 1} * size);
    std::vector<Vec3> poles;
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        poles.push_back(Vec3{i / 2.0, j / 2.0, i == 1 && j == 1 ? 2.0 : 1.0} * size);
    setSurface(faces[5], addGeometry(make_shared<BSurface>(std::array{bezier(2), bezier(2)}, poles)), true);
    return faces;
  });
}

int openBox() {
  return built([] { return blockFaces({}, Vec3{1, 2, 3} * size, false); }, Filling::Void);
}

int band(Band surface, double width) {
  // The cone widens as it rises; the torus has a tube of half the band's radius.
  struct Wall {
    SurfacePtr surface;
    double rise, upperRadius;
  };
  // On the torus, width is an arc length and turn its angle. It must stay below pi, where the
  // upper radius falls to zero.
  const double tube = size / 2, turn = width / tube, slope = std::sqrt(0.5);
  const Wall wall = surface == Band::Cylinder ? Wall{make_shared<Cylinder>(level(0), size), width, size}
                    : surface == Band::Cone
                        ? Wall{make_shared<Cone>(level(0), size, slope, slope), width, size + width}
                        : Wall{make_shared<Torus>(level(0), tube, tube), tube * std::sin(turn),
                               tube * (1 + std::cos(turn))};
  return built(
      [&] {
        return Tags{
            bound(bound(faceOn(wall.surface), {ring({}, size)}), {-ring(up * wall.rise, wall.upperRadius)})};
      },
      Filling::Void);
}

double bandArea(Band surface, double width) {
  switch (surface) {
    case Band::Cylinder: return 2 * pi * size * width;
    case Band::Cone: return pi * (2 * size + width) * std::sqrt(2.0) * width;
    case Band::Torus: {
      const double tube = size / 2, turn = width / tube;
      // The circumference 2 * pi * tube * (1 + cos a), integrated along the arc from a = 0 to
      // turn.
      return 2 * pi * tube * (tube * turn + tube * std::sin(turn));
    }
  }
  return 0;
}

const std::vector<Solid>& solids() {
  constexpr double square = size * size, cube = square * size;
  // The perimeter of an ellipse with half axes 2 and 1. Like cushion, it has to be ready before
  // the list below, which is filled once, on the first call.
  static const double girth =
      integral([](double t) { return twoPi * std::hypot(2 * std::sin(twoPi * t), std::cos(twoPi * t)); });
  static const double cushion = integral([](double u) {
    return integral([=](double v) {
      return std::hypot(1, 4 * (1 - 2 * u) * v * (1 - v), 4 * (1 - 2 * v) * u * (1 - u));
    });
  });
  // The lambdas supply default arguments, which a function pointer cannot carry. As an example of
  // the figures, the plate with 4 holes is 2 by 2 by 0.5 less four bores of pi / 32 each, so 2 -
  // pi / 8.
  static const std::vector<Solid> all{
      {"block", [] { return block(); }, 6 * cube, 22 * square},
      {"cylinder", [] { return cylinder(); }, 3 * pi * cube, 8 * pi * square},
      {"cone", [] { return cone(); }, pi * cube, pi * (1 + std::sqrt(10.0)) * square},
      {"sphere", [] { return sphere(); }, 4 * pi / 3 * cube, 4 * pi * square},
      {"torus", [] { return torus(); }, pi * pi * cube, 4 * pi * pi * square},
      polarTorus(
          "apple", [] { return torus(0.5 * size, size); }, 0.5 * size, size),
      polarTorus(
          "lemon", [] { return torus(-0.5 * size, size); }, -0.5 * size, size),
      {"hollowBlock", hollowBlock, 26 * cube, 60 * square},
      {"twoLumps", twoLumps, 3 * cube, 16 * square},
      {"plateWithHoles", [] { return plateWithHoles(4); }, (2 - pi / 8) * cube, (12 + pi / 2) * square},
      revolved("spun", spunSolid, [](double t) { return barrelProfile(t, 0); }),
      {"swept", sweptSolid, 6 * pi * cube, (4 * pi + 3 * girth) * square},
      revolved("offset", offsetSolid, [](double t) { return barrelProfile(t, -barrelOffset); }),
      {"spline", splineSolid, (1 + 1.0 / 9) * cube, (5 + cushion) * square},
  };
  return all;
}

}  // namespace samples
