/*
 * Applies a similarity to what a body or an assembly holds. One pass over the content turns faces
 * for a mirror, moves points and scales tolerances; curves and surfaces come last, because a face
 * judges its new sense from its old surface. An assembly gets the same pass for its own content,
 * while its instances get new rigid placements. Where the similarity scales, an instance's part is
 * also replaced by a scaled copy, recursively for subassemblies, and one map shared by the whole
 * recursion keeps a part from being copied twice.
 */
#include "geometry/transform.h"
#include "topology/assemble.h"
#include "vornmil/assemblies.h"
#include "vornmil/geometry.h"

using namespace mil;

namespace {

constexpr double placementTolerance = 1e-6;

// Gives every curve and surface its image. The 2D curve of an SP-curve changes with that, not in space.
void transformGeometry(const Tags& geometry, Similarity& similarity) {
  // The images are all taken before any record is edited, so each comes from an old shape.
  std::vector<std::pair<Tag, GeometryPtr>> images;
  for (Tag tag : geometry) {
    const auto& record = get<GeometryRecord>(tag);
    const auto carries = [&](Tag user) { return get<GeometryRecord>(user).shape->as<SPCurve>() != nullptr; };
    // Such a curve lies in the surface's parameters, so it is passed over here and gets its new
    // shape through the SP-curve below.
    if (record.shape->as<BCurve>() && std::ranges::any_of(record.dependents, carries)) continue;
    images.emplace_back(tag, similarity.imageOf(*record.shape).shape);
  }
  for (auto& [tag, image] : images) {
    auto& record = edit<GeometryRecord>(tag);
    if (const auto* curve = image->as<SPCurve>()) {
      auto& flat = edit<GeometryRecord>(record.bases[1]);
      // With one dependent the 2D curve's record can be overwritten. A record with more dependents
      // must keep its shape for the others, so the SP-curve leaves it and gets a record of its
      // own, unless the 2D curve came through unchanged.
      if (flat.dependents.size() == 1) {
        flat.shape = curve->uvCurve;
      } else if (flat.shape != curve->uvCurve) {
        flat.dependents.change([&](Tags& dependents) { std::erase(dependents, tag); });
        record.bases[1] = addGeometry(curve->uvCurve);
        edit<GeometryRecord>(record.bases[1]).dependents.push_back(tag);
      }
    }
    if (image->as<IntersectionCurve>() && similarity.mirrors()) std::swap(record.bases[0], record.bases[1]);
    record.shape = std::move(image);
  }
}

// A face stays on the left of its loops only if a mirror reverses them.
void transformFace(Tag tag, Similarity& similarity) {
  if (!similarity.mirrors()) return;
  const Face& face = get<Face>(tag);
  // Worked out before reverseFace, which may touch the sense itself; the value is stored
  // afterwards. Sense true on a surface whose image is turned gives true != true, so false; on an
  // image that is not turned it stays true.
  const bool sense = face.sense != (face.surface && similarity.imageOf(*surfaceOf(tag)).turned);
  reverseFace(tag);
  edit<Face>(tag).sense = sense;
}

template <class T>
void scaleTolerance(Tag tag, double scale) {
  // Null for an entity of another class, which is then passed over. A tolerance of 0 stays 0, and
  // a scaled one never falls below the resolution.
  const T* record = find<T>(tag);
  if (record && record->tolerance > 0 && scale != 1)
    edit<T>(tag).tolerance = std::max(scale * record->tolerance, resolution);
}

// All that the part holds itself, but for its instances.
void transformContent(Tag part, Similarity similarity) {
  Tags geometry;
  for (Tag tag : everythingIn(part)) {
    if (is<GeometryRecord>(tag)) geometry.push_back(tag);
    if (is<Face>(tag)) transformFace(tag, similarity);
    if (const auto* point = find<Point>(tag)) edit<Point>(tag).position = similarity.point(point->position);
    scaleTolerance<Edge>(tag, similarity.scale());
    scaleTolerance<Vertex>(tag, similarity.scale());
  }
  transformGeometry(geometry, similarity);
}

// Scales about the origin through the homogeneous coordinate: scale 2 stores 0.5, and (1, 0, 0,
// 0.5) divided by 0.5 is (2, 0, 0).
Morph scaling(double scale) {
  Morph morph;
  morph.matrix[3][3] = 1 / scale;
  return morph;
}

// The rigid placement that puts the scaled part where the similarity takes the placed one.
void movePlacement(Tag tag, const Similarity& similarity) {
  const Tag old = get<Instance>(tag).transform;
  const Morph before = old ? get<Transform>(old).morph : Morph{};
  // The images of the part's three axes and of its origin become the columns of the new matrix.
  // Without an old transform the axes start from the identity.
  const std::array columns{
      similarity.direction(before.mapVector({1, 0, 0})), similarity.direction(before.mapVector({0, 1, 0})),
      similarity.direction(before.mapVector({0, 0, 1})), similarity.point(before.mapPoint({}))};
  auto& transform = edit<Transform>(old ? old : makeTransform({}));
  transform.morph = {};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 3; ++r) transform.morph.matrix[r][c] = columns[c][r];
  transform.instance = tag;
  edit<Instance>(tag).transform = transform.tag;
}

// Other assemblies may place the same parts, so it is copies that are scaled; `scaled` holds those made.
void transformAssembly(Tag assembly, const Similarity& similarity, std::unordered_map<Tag, Tag>& scaled) {
  transformContent(assembly, similarity);
  for (Tag instance : Tags(get<Assembly>(assembly).instances)) {
    movePlacement(instance, similarity);
    // A scale within 1e-6 of 1 counts as rigid, so the instance goes on sharing its part.
    if (std::abs(similarity.scale() - 1) <= placementTolerance) continue;
    const Tag part = get<Instance>(instance).part;
    if (!scaled.contains(part)) {
      const Tag copy = scaled[part] = copyEntity(part);
      // The placement has taken up rotation, mirror and shift, so the copy is scaled about its own
      // origin alone.
      const Similarity inPlace(scaling(similarity.scale()), placementTolerance);
      if (is<Body>(copy))
        transformContent(copy, inPlace);
      else
        transformAssembly(copy, inPlace, scaled);
    }
    const Result replaced = VORNMILInstanceReplacePart(instance, scaled[part]);
    require(ok(replaced), replaced);
  }
}

}  // namespace

Result VORNMILBodyTransform(int body, int transform, double tolerance) {
  return call(
      [&] { transformContent(get<Body>(body).tag, Similarity(get<Transform>(transform).morph, tolerance)); });
}

Result VORNMILTransformAssembly(int assembly, int transform) {
  return call([&] {
    // Lives for one call, so a second transformation makes copies of its own.
    std::unordered_map<Tag, Tag> scaled;
    transformAssembly(get<Assembly>(assembly).tag,
                      Similarity(get<Transform>(transform).morph, placementTolerance), scaled);
  });
}
