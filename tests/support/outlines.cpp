/*
 * Builds bodies with odd boundaries from the pieces in pieces.h and hands out plain tags, so that
 * tests can use them without kernel types. Some are built in one go from faces; others start as
 * sound bodies whose edges, loops or shells are then changed. All of it runs inside kernel calls
 * that are expected to return Ok.
 */
#include "support/outlines.h"

#include "geometry/approximate.h"
#include "support/pieces.h"

namespace samples {

int sheetWithin(const std::vector<Vec3>& outline, const std::vector<Vec3>& hole) {
  return built(
      [&] {
        const Tag face = flatFace(polygon(cornersAt(outline)));
        // The hole is walked in the order given, not reversed here, so its corners must be listed
        // the opposite way round from the outline's.
        return Tags{hole.empty() ? face : bound(face, polygon(cornersAt(hole)))};
      },
      Filling::Void);
}

int withCurvedEdge(int sheet, int index, std::vector<Vec3> poles) {
  return changed(sheet, [&] {
    const Edge& edge = get<Edge>(edgesOf(sheet).at(index));
    // The edge's own ends become the first and last pole, so the curve still meets its vertices.
    // Two further poles make four in all, hence a cubic.
    poles.insert(poles.begin(), positionOf(edge.start));
    poles.push_back(positionOf(edge.end));
    const int degree = static_cast<int>(poles.size()) - 1;
    setEdgeCurve(edge.tag, addGeometry(std::make_shared<BCurve>(bezier(degree), poles)), true);
  });
}

void dropLoop(int loop) {
  changed(0, [&] {
    // Listed before the loop goes, as it cannot be asked for them afterwards. Those that nothing
    // else uses are then removed.
    const Tags edges = edgesOf(loop), vertices = verticesOf(loop);
    destroy(loop);
    destroyUnused(edges, vertices);
  });
}

int sheetWithStrayCurve(double width) {
  constexpr double cm = 0.01;
  const auto faces = [&] {
    const Tags corners = cornersAt({{0, 0, 0}, {cm, 0, 0}, {cm, cm, 0}, {0, cm, 0}}),
               sides = polygon(corners);
    const Tag tip = makeVertex({cm + width, 0, 0}), slope = makeEdge(tip, corners[2]);
    // The patch reaches only to y = cm / 2, half the height of the triangle, so the triangle's
    // upper corner is at v = 2, beyond the patch.
    const auto patch = std::make_shared<BSurface>(
        std::array{bezier(1), bezier(1)},
        std::vector<Vec3>{{cm, 0, 0}, {cm, cm / 2, 0}, {cm + width, 0, 0}, {cm + width, cm / 2, 0}});
    const Tag triangle = bound(faceOn(patch), {straightEdge(corners[1], tip), slope, -sides[1]});
    // Runs from the tip at (1, 0) to the upper corner at (0, 2) in the patch's parameters, and
    // leaves the patch halfway, at v = 1. The fin that takes it exists only once the triangle is
    // bound.
    const auto stray = std::make_shared<SPCurve>(patch, straightCurve({0, 1}, {1, 0, 0}, {0, 2, 0}, 2));
    setFinCurve(get<Edge>(slope).fins[0], addGeometry(stray), true);
    edit<Edge>(slope).tolerance = 1e-6;
    return Tags{flatFace(sides), triangle};
  };
  return built(faces, Filling::Void);
}

int lemonBandInsideOut() {
  const auto faces = [] {
    // The torus has its tips at sqrt(0.05² - 0.03²) = 0.04, twice this height. The rings lie on it
    // with a radius of about 0.0158.
    const double height = 0.02, radius = std::sqrt(0.05 * 0.05 - height * height) - 0.03;
    return Tags{bound(
        bound(faceOn(std::make_shared<Torus>(Frame{}, -0.03, 0.05), false), {ring({0, 0, -height}, radius)}),
        {-ring({0, 0, height}, radius)})};
  };
  return built(faces, Filling::Void);
}

int endlessCylinder() {
  return built([] {
    const Tag rim = ring({}, 0.01);
    // The wall is bounded by the rim alone. The disc uses the same rim the other way round and is
    // turned to face away from the wall.
    return Tags{bound(faceOn(std::make_shared<Cylinder>(Frame{}, 0.01)), {rim}),
                bound(faceOn(std::make_shared<Plane>(Frame{}), false), {-rim})};
  });
}

int loopedSheet() {
  constexpr double cm = 0.01, d = 1e-5;
  // Degree 2 with seven poles takes ten knots: 3 + 4 + 3. The close inner ones keep the loop
  // within a narrow strip of the parameter.
  const Knots across{2, {0, 0.497, 0.499, 0.501, 0.503, 1}, {3, 1, 1, 1, 1, 3}};
  std::vector<Vec3> poles;
  // The three middle poles step back by 60 micrometres in x while the one between them rises,
  // which makes the loop. Each pole is doubled at y = cm, so the loop runs along the whole sheet.
  for (Vec3 pole : std::vector<Vec3>{{0, 0, 0},
                                     {cm / 4, 0, 0},
                                     {cm / 2 + 3 * d, 0, 0},
                                     {cm / 2, 0, 3 * d},
                                     {cm / 2 - 3 * d, 0, 0},
                                     {3 * cm / 4, 0, 0},
                                     {cm, 0, 0}})
    poles.insert(poles.end(), {pole, pole + Vec3{0, cm, 0}});
  const auto faces = [&] {
    const Tags corners = cornersAt({{0, 0, 0}, {cm, 0, 0}, {cm, cm, 0}, {0, cm, 0}});
    return Tags{
        bound(faceOn(std::make_shared<BSurface>(std::array{across, bezier(1)}, poles)), polygon(corners))};
  };
  return built(faces, Filling::Void);
}

int blockWithSqueezedFace() {
  const int body = block();
  return changed(body, [&] {
    const Tag bottom = facesOf(body)[0], fin = finsOf(bottom)[0];
    const Edge& edge = get<Edge>(get<Fin>(fin).edge);
    const Vec3 from = positionOf(edge.start), run = positionOf(edge.end) - from;
    const Vec3 aside = 1e-6 * unit(cross(run, Vec3{0, 0, 1}));
    // The inner poles lie a micrometre to either side of the edge, so the curve strays by about
    // 0.29 micrometres at most and crosses the edge at its middle.
    const std::vector poles{from, from + run / 3 + aside, from + run * 2 / 3 - aside, from + run};
    const Tag wavy = edgeOn(std::make_shared<BCurve>(bezier(3), poles), edge.start, edge.end);
    // The bottom now ends at the wavy edge, and the new face fills the gap between that and the
    // old edge. It lies on the same surface and between the same shells as the bottom.
    setFinEdge(fin, wavy, true);
    const Tag squeezed = bound(faceOn(surfaceOf(bottom)), {edge.tag, -wavy});
    setShells(squeezed, get<Face>(bottom).backShell, get<Face>(bottom).frontShell);
  });
}

int ballBeforeALump() {
  constexpr double cm = 0.01;
  const int body = block({-3 * cm, -3 * cm, -3 * cm}, {3 * cm, 3 * cm, -cm / 2});
  const int apart = block({5 * cm, 0, 0}, {6 * cm, cm, cm}), ball = sphere(cm);
  return changed(body, [&] {
    // The ball's face goes in before those of the block apart. In front of it is the shell on the
    // solid side of the first block's faces.
    setShells(facesOf(ball)[0], 0, get<Face>(facesOf(body)[0]).backShell);
    const Tag outside = makeShell(get<Body>(body).regions[0]), inside = makeShell(makeRegion(body, true));
    for (Tag face : facesOf(apart)) setShells(face, inside, outside);
  });
}

}  // namespace samples
