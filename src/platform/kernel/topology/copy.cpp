// Copying: clone a set of records, and point their links at each other. Shapes are shared.
#include <climits>

#include "store/links.h"
#include "topology/assemble.h"

namespace mil {
namespace {

// The copy of each original, found by its place among the originals. The copies are made in their order, and
// tags rise by one with each record made, so each copy's tag is known before it is made: its links are
// pointed at the copies while it is fresh in the cache, rather than on a second walk over all of them.
class Copies {
 public:
  Copies(const Tags& originals, Tag last) : places_(originals), first_(last + 1) {
    require(std::ssize(originals) < INT_MAX - last, Result::CannotDo);
  }
  // 0 for a tag outside the set.
  Tag of(Tag original) const {
    const int place = places_.find(original);
    return place < 0 ? 0 : first_ + place;
  }

 private:
  TagPlaces places_;
  Tag first_;
};

// Links that leave the set are dropped, but an instance's copy places the same part.
void pointAtCopies(Entity& copy, const Copies& copies) {
  const auto redirect = [&](Tag& link) { link = link ? copies.of(link) : 0; };
  forEachLink(copy, redirect, [&](auto& list) {
    std::ranges::for_each(list, redirect);
    if (erase(list, 0) > 0) list.shrink_to_fit();
  });
}

void finishCopy(Entity& copy, Tag original, bool keepIdentifiers) {
  if (!keepIdentifiers) copy.identifier = 0;
  forgetDerived(copy);
  switch (copy.kind) {
    case Kind::Geometry: static_cast<GeometryRecord&>(copy).wanted = false; break;
    case Kind::Instance: {
      const Tag placed = get<Instance>(original).part;
      static_cast<Instance&>(copy).part = placed;
      editPart(placed).placedBy.push_back(copy.tag);
      break;
    }
    default: break;
  }
}

Copies copyAll(const Tags& originals, bool keepIdentifiers) {
  Copies copies(originals, lastTagGiven());
  for (Tag original : originals) {
    Entity& copy = editEntity(insert(entity(original).clone()).tag);
    require(copy.tag == copies.of(original), Result::CannotDo);
    pointAtCopies(copy, copies);
    finishCopy(copy, original, keepIdentifiers);
  }
  return copies;
}

}  // namespace

Tag copyEntity(Tag tag) {
  const Kind kind = entity(tag).kind;
  const bool isPart = kind == Kind::Body || kind == Kind::Assembly;
  require(isPart || kind == Kind::Geometry || kind == Kind::Point || kind == Kind::Transform ||
          kind == Kind::Face || kind == Kind::Edge || kind == Kind::Vertex);
  const Tags originals = everythingIn(tag);
  const Tag copy = copyAll(originals, isPart).of(tag);
  if (kind == Kind::Geometry)
    for (Tag geometry : withBases({copy})) edit<GeometryRecord>(geometry).wanted = true;
  return copy;
}

Tags copyFaces(const Tags& faces) {
  Tags originals;
  for (Tag face : faces) appendTags(originals, everythingIn(get<Face>(face).tag));
  originals = inCreationOrder(std::move(originals));
  const Copies copies = copyAll(originals, false);
  Tags result;
  for (Tag face : faces) result.push_back(copies.of(face));
  return result;
}

}  // namespace mil
