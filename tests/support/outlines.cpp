#include "support/outlines.h"

#include "support/pieces.h"

namespace samples {

int sheetWithin(const std::vector<Vec3>& outline, const std::vector<Vec3>& hole) {
  return built(
      [&] {
        const Tag face = flatFace(polygon(cornersAt(outline)));
        return Tags{hole.empty() ? face : bound(face, polygon(cornersAt(hole)))};
      },
      Filling::Void);
}

int withCurvedEdge(int sheet, int index, std::vector<Vec3> poles) {
  return changed(sheet, [&] {
    const Edge& edge = get<Edge>(edgesOf(sheet).at(index));
    poles.insert(poles.begin(), positionOf(edge.start));
    poles.push_back(positionOf(edge.end));
    const int degree = static_cast<int>(poles.size()) - 1;
    setEdgeCurve(edge.tag, addGeometry(std::make_shared<BCurve>(bezier(degree), poles)), true);
  });
}

void dropLoop(int loop) {
  changed(0, [&] {
    const Tags edges = edgesOf(loop), vertices = verticesOf(loop);
    destroy(loop);
    destroyUnused(edges, vertices);
  });
}

int blockWithSqueezedFace() {
  const int body = block();
  return changed(body, [&] {
    const Tag bottom = facesOf(body)[0], fin = finsOf(bottom)[0];
    const Edge& edge = get<Edge>(get<Fin>(fin).edge);
    const Vec3 from = positionOf(edge.start), run = positionOf(edge.end) - from;
    const Vec3 aside = 1e-6 * unit(cross(run, Vec3{0, 0, 1}));
    const std::vector poles{from, from + run / 3 + aside, from + run * 2 / 3 - aside, from + run};
    const Tag wavy = edgeOn(std::make_shared<BCurve>(bezier(3), poles), edge.start, edge.end);
    setFinEdge(fin, wavy, true);
    const Tag squeezed = bound(faceOn(surfaceOf(bottom)), {edge.tag, -wavy});
    setShells(squeezed, get<Face>(bottom).backShell, get<Face>(bottom).frontShell);
  });
}

}  // namespace samples
