/*
 * Merges a target's faces with those of its tools, then rebuilds the target from what remains.
 * combineBodies checks the bodies, reduces each to an Operand and folds them together through
 * combine, which imprints two operands on each other, places one face of each patch relative to
 * the other operand, and keeps or discards the patch as a whole. In between, the result is a bare
 * list of faces; arrangeShells gives it to the target at the end, and the tools are destroyed
 * after that.
 */
#include "operations/boolean.h"

#include <map>

#include "measure/measure.h"
#include "measure/paths.h"
#include "operations/imprint.h"
#include "operations/redundant.h"
#include "operations/remove_faces.h"
#include "operations/shells.h"
#include "store/disjoint_sets.h"
#include "store/links.h"
#include "topology/assemble.h"

namespace mil {
namespace {

struct Operand {
  Tags faces;
  bool solid = false;
};

Operand operandOf(Tag body) {
  const BodyContent content = contentOf(body);
  require(content.wireEdges.empty() && content.loneVertices.empty(), Result::CannotDo);
  return {content.faces, fillingOf(body) == Filling::Solid};
}

// ---- a sheet less copies of its own faces, which may be far too thin to be intersected

// Copies share their shapes, which are immutable, with the original.
using Fingerprint = std::pair<std::vector<const Geometry*>, std::vector<std::array<double, 3>>>;

// Pointers and exact coordinates are compared, so two faces match only if they use the very same
// geometry objects and list their fins in the same order. The points tell apart different
// stretches of one curve.
Fingerprint fingerprint(Tag face) {
  Fingerprint print{{surfaceOf(face).get()}, {}};
  for (const Tag fin : finsOf(face)) {
    const Path path = finPath(fin);
    print.first.push_back(path.curve.get());
    print.second.push_back({path.at(0.5).x, path.at(0.5).y, path.at(0.5).z});
  }
  return print;
}

void cancelCopies(Operand& target, std::vector<Operand>& tools) {
  std::map<Fingerprint, Tag> originals;
  for (const Tag face : target.faces) originals.emplace(fingerprint(face), face);
  Tags cancelled;
  for (Operand& tool : tools)
    std::erase_if(tool.faces, [&](Tag face) {
      const auto original = tool.solid ? originals.end() : originals.find(fingerprint(face));
      if (original != originals.end()) appendTags(cancelled, {original->second, face});
      return original != originals.end();
    });
  discardFaces(inCreationOrder(cancelled));
  std::erase_if(target.faces, [](Tag face) { return !is<Face>(face); });
}

// ---- the general case

enum class Place { Outside, Inside, SameFacing, Opposite };

// The faces, grouped by the edges that the other operand has no share in.
std::vector<std::vector<int>> patchesOf(const Tags& faces) {
  // The sets hold positions in `faces`, which must be free of repeats: a repeat would not enlarge
  // the map, and the faces after it would get too low a number.
  std::unordered_map<Tag, int> index;
  for (const Tag face : faces) index.emplace(face, index.size());
  DisjointSets patches(faces.size());
  for (const Tag face : faces)
    for (const Tag edge : edgesOf(face)) {
      const Tags& fins = get<Edge>(edge).fins;
      // One fin on a face outside the list makes the edge a border. If the edge between A and B
      // also carries a fin of the other operand, it does not unite them.
      if (std::ranges::all_of(fins, [&](Tag fin) { return index.contains(faceOfFin(fin)); }))
        patches.unite(index[face], index[faceOfFin(fins[0])]);
    }
  return patches.sets();
}

Place placeOf(Tag face, const Imprint& cut, const Operand& other) {
  // Coincidence comes first, since a point on a shared face lies on the other operand's boundary,
  // neither inside nor outside. A sheet encloses nothing, so its remaining answer is Outside.
  if (const auto twin = cut.coincident.find(face); twin != cut.coincident.end())
    return twin->second ? Place::SameFacing : Place::Opposite;
  return other.solid && encloses(other.faces, pointOnFace(face)) ? Place::Inside : Place::Outside;
}

// Of two coincident faces it is the target's that may stay.
bool stays(Boolean operation, bool ofTarget, Place place, bool solid) {
  if (place == Place::Outside)
    return operation == Boolean::Unite || (ofTarget && operation == Boolean::Subtract);
  if (place == Place::Inside)
    return ofTarget ? operation == Boolean::Intersect : solid && operation != Boolean::Unite;
  if (!solid) return ofTarget && operation != Boolean::Subtract;
  // Where the shared faces face alike, both solids lie on the same side, so the face bounds their
  // union and their intersection. Where they are opposite, the solids lie on either side of it,
  // and only the difference keeps it.
  return ofTarget && (place == Place::Opposite) == (operation == Boolean::Subtract);
}

// Faces that were chosen wrongly leave edges that are not walked equally often both ways.
void requireSoundEdges(const Operand& result) {
  for (const Tag face : result.faces)
    for (const Tag edge : edgesOf(face)) {
      const Tags& fins = get<Edge>(edge).fins;
      const std::size_t forward = std::ranges::count_if(fins, [](Tag fin) { return get<Fin>(fin).sense; });
      // In a solid every edge must balance. A sheet may have a border edge with one fin or a
      // junction of three, but two fins that run the same way are refused.
      require(2 * forward == fins.size() || (!result.solid && fins.size() != 2), Result::CannotDo);
    }
}

Operand combine(Boolean operation, const Operand& target, const Operand& tool) {
  if (tool.faces.empty()) {
    if (operation != Boolean::Intersect) return target;
    discardFaces(target.faces);
    return {};
  }
  require(target.solid == tool.solid || (tool.solid && operation != Boolean::Unite), Result::CannotDo);
  Imprint cut = imprint({target.faces, tool.faces});
  require(!(cut.grazes && target.solid && operation == Boolean::Unite), Result::CannotDo);
  const std::array operands{Operand{cut.faces[0], target.solid}, Operand{cut.faces[1], tool.solid}};

  std::array<Tags, 2> kept;
  Tags dropped;
  for (const int side : {0, 1})
    for (const std::vector<int>& patch : patchesOf(cut.faces[side])) {
      const Place place = placeOf(cut.faces[side][patch[0]], cut, operands[1 - side]);
      Tags& list = stays(operation, side == 0, place, target.solid) ? kept[side] : dropped;
      for (const int face : patch) list.push_back(cut.faces[side][face]);
    }
  // Nothing is discarded until both sides are placed, because `encloses` needs the other operand's
  // whole boundary, including faces that will go.
  discardFaces(dropped);
  // The tool's faces now bound the cavity that it leaves, so they must face the other way.
  if (operation == Boolean::Subtract) std::ranges::for_each(kept[1], reverseFace);
  appendTags(kept[0], kept[1]);

  std::erase_if(cut.spareEdges, [](Tag edge) { return !is<Edge>(edge); });
  removeRedundantEdges(cut.spareEdges);
  removeRedundantVertices(cut.spareVertices);
  // Removing edges can cost faces too, so the list is weeded again before it becomes the result.
  std::erase_if(kept[0], [](Tag face) { return !is<Face>(face); });
  const Operand result{inCreationOrder(kept[0]), target.solid};
  requireSoundEdges(result);
  return result;
}

}  // namespace

bool combineBodies(Boolean operation, Tag target, const Tags& tools) {
  require(!tools.empty() && withoutRepeats(tools).size() == tools.size());
  Operand result = operandOf(target);
  std::vector<Operand> operands;
  for (const Tag tool : tools) {
    require(tool != target && entity(tool).partition == entity(target).partition);
    operands.push_back(operandOf(tool));
  }

  if (operation == Boolean::Subtract && !result.solid) cancelCopies(result, operands);
  // The tools are united first, so the target keeps what lies in at least one of them.
  // Intersecting with each in turn would keep only what lies in all.
  if (operation == Boolean::Intersect)
    for (; operands.size() > 1; operands.pop_back())
      operands[0] = combine(Boolean::Unite, operands[0], operands.back());
  for (const Operand& tool : operands) result = combine(operation, result, tool);

  if (result.faces.empty()) {
    destroy(target);
  } else {
    // Read before arrangeShells, which may change the type.
    const bool wasGeneral = get<Body>(target).type == BodyType::General;
    arrangeShells(target, {result.faces}, result.solid ? Filling::Solid : Filling::Void);
    require(get<Body>(target).type != BodyType::General || wasGeneral || checkSwitches().generalTopology,
            Result::CannotDo);
  }
  destroyAll(tools);
  return !result.faces.empty();
}

}  // namespace mil
