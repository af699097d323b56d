/*
 * Makes bodies and sheets with chosen defects, such as gaps, tiny edges, needles, folds and turned
 * faces, mostly together with the volume and area to expect. Some are built with the defect in
 * place; others start as a plain body that changed() or roughened() then spoils. Sheets have
 * volume 0, and defects too small to matter are left out of the measures.
 */
#include "support/damaged.h"

#include <random>

#include "geometry/approximate.h"
#include "geometry/transform.h"
#include "measure/paths.h"
#include "support/pieces.h"

namespace samples {
namespace {

constexpr double side = 0.01, square = side * side, cube = square * side;
constexpr Vec3 up{0, 0, 1};

// The same numbers with every standard library, which its distributions would not give.
class Noise {
 public:
  explicit Noise(double size) : size_(size) {}

  Morph shift() {
    Morph morph;
    // The engine yields 32 bits, so dividing by 2^31 and taking away 1 gives a value in [-1, 1).
    // Its seed is the default one, so each new Noise repeats the same run of shifts.
    for (int axis = 0; axis < 3; ++axis) morph.matrix[axis][3] = size_ * (engine_() / 0x1p31 - 1);
    return morph;
  }

  template <class Shape>
  GeometryPtr shifted(const Shape& shape) {
    return Similarity(shift(), resolution).imageOf(shape).shape;
  }

 private:
  double size_;
  std::mt19937 engine_;
};

// The outline runs anticlockwise. The side that starts at corner `rounded`, if any, is a quarter circle
// about `centre`, which its two neighbours touch.
int prism(const std::vector<Vec3>& outline, std::optional<std::size_t> rounded = {}, Vec3 centre = {}) {
  return built([&] {
    const Tags low = cornersAt(outline), high = cornersAt(outline, side);
    const Tags lowEdges = polygon(low), highEdges = polygon(high);
    if (rounded) {
      const double radius = distance(outline[*rounded], centre);
      setEdgeCurve(lowEdges[*rounded], addGeometry(std::make_shared<Circle>(Frame{centre}, radius)), true);
      setEdgeCurve(highEdges[*rounded],
                   addGeometry(std::make_shared<Circle>(Frame{centre + side * up}, radius)), true);
    }
    Tags posts, faces{flatFace(lowEdges), flatFace(highEdges, side)};
    reverseFace(faces[0]);
    for (std::size_t i = 0; i < low.size(); ++i) posts.push_back(straightEdge(low[i], high[i]));
    for (std::size_t i = 0; i < low.size(); ++i) {
      const std::size_t next = (i + 1) % low.size();
      const Vec3 along = unit(outline[next] - outline[i]);
      // An empty `rounded` equals no index, so then every wall is flat. On an anticlockwise
      // outline the cross product points outward: along (1, 0, 0) it gives (0, -1, 0).
      const SurfacePtr wall =
          i == rounded ? SurfacePtr(std::make_shared<Cylinder>(Frame{centre}, distance(outline[i], centre)))
                       : std::make_shared<Plane>(Frame{outline[i], cross(along, up), along});
      faces.push_back(bound(faceOn(wall), {lowEdges[i], posts[next], -highEdges[i], -posts[i]}));
    }
    return faces;
  });
}

std::vector<Vec3> chamferedSquare(double cut) {
  return {{0, 0, 0}, {side, 0, 0}, {side, side - cut, 0}, {side - cut, side, 0}, {0, side, 0}};
}

}  // namespace

int roughened(int body, double size, bool splines) {
  return changed(body, [&] {
    Noise noise(size);
    std::vector<std::pair<Tag, Path>> paths;
    // All paths are read before the first curve is replaced, so that each describes the body as it
    // was.
    for (Tag edge : edgesOf(body)) paths.emplace_back(edge, edgePath(edge));
    for (auto& [edge, path] : paths) {
      const Class type = untrimmed(*path.curve).type();
      // With `splines`, every curve but a line is refitted; otherwise just the types that Class
      // orders after BCurve. The fit is ten times finer than the noise, so the noise dominates the
      // gaps.
      if (splines ? type != Class::Line : type > Class::BCurve)
        path.curve = toBCurve(*path.curve, path.interval, size / 10);
      else if (const auto* trimmed = path.curve->as<TrimmedCurve>())
        path.curve = trimmed->basis;
      setEdgeCurve(edge, addGeometry(noise.shifted(*path.curve)), path.forward);
      for (Tag fin : finsOf(edge)) setFinCurve(fin, 0, true);
      edit<Edge>(edge).tolerance = 0;
    }
    // Every curve, surface and vertex draws its own shift, so neighbours part by up to twice
    // `size` along an axis.
    for (Tag face : facesOf(body))
      setSurface(face, addGeometry(noise.shifted(*surfaceOf(face))), get<Face>(face).sense);
    for (Tag vertex : verticesOf(body)) {
      setPosition(vertex, noise.shift().mapPoint(positionOf(vertex)));
      edit<Vertex>(vertex).tolerance = 0;
    }
  });
}

int chamferedPrism(double cut) { return prism(chamferedSquare(cut)); }

Damaged blockWithGap(double gap) {
  const int body = block({}, {side, side, side});
  // Relies on facesOf giving the lid last, in the order of blockFaces. The measures are those of a
  // block side + gap high.
  return {changed(body, [&] { lift(facesOf(body).back(), gap); }), square * (side + gap),
          6 * square + 4 * side * gap};
}

// The cut leaves an edge about 5.7e-7 long. The lost corner, 8e-14 in area, is not counted.
Damaged shortEdgePrism() { return {roughened(prism(chamferedSquare(4e-7))), cube, 6 * square}; }

Damaged tangentSliverPrism(double radius) {
  const Vec3 centre{side - radius, side - radius, 0};
  const std::vector<Vec3> outline{
      {0, 0, 0}, {side, 0, 0}, centre + Vec3{radius, 0, 0}, centre + Vec3{0, radius, 0}, {0, side, 0}};
  // What the rounding takes from the square. The flat walls beside the arc are side - radius long,
  // so radius must stay below side.
  const double cornerLeft = radius * radius * (1 - pi / 4);
  return {roughened(prism(outline, 2, centre)), (square - cornerLeft) * side,
          2 * (square - cornerLeft) + side * (4 * side - 2 * radius + pi * radius / 2)};
}

Damaged shortEdgeSheet() { return {roughened(flatSheet(chamferedSquare(4e-7))), 0, square}; }

Damaged turnedFilletSheet() {
  constexpr double radius = side / 10, overshoot = 5e-7;
  const auto faces = [&] {
    const Tags corners = cornersAt({{0, 0, 0},
                                    {side / 2 + overshoot, 0, 0},
                                    {side / 2, 0, 0},
                                    {side, 0, 0},
                                    {side, side, 0},
                                    {0, side, 0}});
    const Tags edges = polygon(corners);
    // Edge 1 goes back by 5e-7 to the point where the circle touches the base. Followed
    // anticlockwise, it is nearly the whole circle instead, which the stated area does not count.
    setEdgeCurve(edges[1], addGeometry(std::make_shared<Circle>(Frame{{side / 2, radius, 0}}, radius)), true);
    return Tags{flatFace(edges)};
  };
  return {built(faces, Filling::Void), 0, square};
}

Damaged spikedSheet() {
  // The way back from the corner dips under the base for its first twentieth of a millimetre.
  constexpr double dip = 0.0025;
  const auto faces = [] {
    const Tags corners = cornersAt({{0, 0, 0}, {side, 0, 0}, {0, side, 0}});
    // In units of side the curve is x = 1 - t, y = t^2 - 2 * dip * t * (1 - t). So y is negative
    // until t is about 0.005, and the area under it is 1/3 - dip / 3.
    const auto back = std::make_shared<BCurve>(
        bezier(2), std::vector<Vec3>{{side, 0, 0}, {side / 2, -dip * side, 0}, {0, side, 0}});
    return Tags{flatFace({straightEdge(corners[0], corners[1]), edgeOn(back, corners[1], corners[2]),
                          straightEdge(corners[2], corners[0])})};
  };
  return {built(faces, Filling::Void), 0, (1 - dip) / 3 * square};
}

Damaged needleSheet(double shareBack) {
  // The base runs out to 2 * side and back over itself to foot, for a shareBack between 0 and 1.
  // With 0.25, foot is 1.75 * side and the trapezium that remains measures 1.375 * square.
  const double foot = (2 - shareBack) * side;
  return {flatSheet({{0, 0, 0}, {side, 0, 0}, {2 * side, 0, 0}, {foot, 0, 0}, {side, side, 0}, {0, side, 0}}),
          0, (side + foot) / 2 * side};
}

Damaged omegaSheet() {
  // A square whose diamond-shaped bay opens on to the base in a single point, where two vertices lie.
  std::vector<Vec3> outline{{0, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 1, 0},
                            {2, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}};
  for (Vec3& point : outline) point *= side / 4;
  // On the 4 by 4 grid the diamond has two diagonals of 2, so it takes 2 of the 16 units.
  return {flatSheet(outline), 0, 14.0 / 16 * square};
}

Damaged sheetWithSliver(double hair) {
  const auto faces = [&] {
    const Tags corners = cornersAt({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}});
    const Tags sides = polygon(corners);
    // The wave strays from the straight side by 3 * hair * t * (1 - t) * (2 - 3 * t): outward up
    // to t = 2/3, then inward over the square. The net area, hair * side / 4, is not counted.
    const auto wave = std::make_shared<BCurve>(
        bezier(3),
        std::vector<Vec3>{
            {side, 0, 0}, {side + 2 * hair, side / 3, 0}, {side - hair, 2 * side / 3, 0}, {side, side, 0}});
    return Tags{flatFace(sides), flatFace({edgeOn(wave, corners[1], corners[2]), -sides[1]})};
  };
  return {built(faces, Filling::Void), 0, square};
}

Damaged blockWithBadLoop() {
  const int body = block({}, {side, side, side});
  // Only the sense flips. The loop keeps its direction, so it now runs the wrong way round the
  // normal of the lid.
  const auto turnLid = [&] { edit<Face>(facesOf(body).back()).sense ^= true; };
  return {changed(body, turnLid), cube, 6 * square};
}

Damaged foldedSheet(bool evenlyParametrised) {
  // Half way along, poles of the middle column change places, and the section there makes a small loop.
  constexpr double fold = 3e-4;
  Knots across{2, {0}, {3, 1, 1, 1, 1, 1, 1, 3}};
  for (double step : {-2.5, -1.5, -0.5, 0.5, 1.5, 2.5}) across.values.push_back(0.5 + step * fold);
  across.values.push_back(1);
  const std::vector<double> knots = across.expanded();
  std::vector<Vec3> poles;
  // Each pole sits at the mean of its two inner knots, which makes x equal to the parameter times
  // side until poles are moved.
  for (int i = 0; i < across.poleCount(); ++i)
    for (double y : {0.0, 0.5, 1.0}) poles.push_back(Vec3{(knots[i + 1] + knots[i + 2]) / 2, y, 0} * side);
  // The poles already stand, so new knots change only how fast the parameter crosses the sheet:
  // the narrow middle now takes five of its seven spans.
  if (!evenlyParametrised) across.values = {0, 1, 2, 3, 4, 5, 6, 7};
  // Poles 3 and 5 of the middle row start one fold either side of 0.5 and end nine folds beyond it
  // on the other side. The outer rows stay, so the straight borders still fit.
  poles[3 * 3 + 1].x += 10 * fold * side;
  poles[4 * 3 + 1].z += 8 * fold * side;
  poles[5 * 3 + 1].x -= 10 * fold * side;
  const SurfacePtr surface = std::make_shared<BSurface>(std::array{across, bezier(2)}, poles);
  const auto faces = [&] {
    const Tags corners = cornersAt({{0, 0, 0}, {side, 0, 0}, {side, side, 0}, {0, side, 0}});
    return Tags{bound(faceOn(surface), polygon(corners))};
  };
  return {built(faces, Filling::Void), 0, square};
}

Damaged insideOutBlock() {
  const int body = block({}, {side, side, side});
  return {changed(body, [&] { std::ranges::for_each(facesOf(body), reverseFace); }), cube, 6 * square};
}

int sheetWithStrayChart() {
  constexpr double lift = side / 10, half = side / 2;
  const std::vector<Vec3> poles{{0, 0, -lift}, {0, side, -lift}, {side, 0, -lift}, {side, side, -lift}};
  // The poles lie at -lift, so the offset brings the surface back to z = 0, level with the flat
  // face beside it.
  const SurfacePtr offset = std::make_shared<OffsetSurface>(
      std::make_shared<BSurface>(std::array{bezier(1), bezier(1)}, poles), lift);
  const SurfacePtr across = std::make_shared<Plane>(Frame{{half, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The first three points follow the line where both surfaces meet. The last is still in the
  // plane x = half, but 100 * side above the offset surface.
  const Chart chart{.points = {{half, 0, 0}, {half, half, 0}, {half, side, 0}, {half, side, 100 * side}}};
  const auto seam = std::make_shared<IntersectionCurve>(std::array{offset, across}, chart, Limit{}, Limit{});
  return built(
      [&] {
        const Tags c = cornersAt(
            {{0, 0, 0}, {half, 0, 0}, {half, side, 0}, {0, side, 0}, {side, 0, 0}, {side, side, 0}});
        const Tag shared = edgeOn(seam, c[1], c[2]);
        return Tags{bound(faceOn(offset), {straightEdge(c[0], c[1]), shared, straightEdge(c[2], c[3]),
                                           straightEdge(c[3], c[0])}),
                    flatFace({straightEdge(c[1], c[4]), straightEdge(c[4], c[5]), straightEdge(c[5], c[2]),
                              -shared})};
      },
      Filling::Void);
}

}  // namespace samples
