// Copying: clone a set of records, and point their links at each other. Shapes are shared.
#include "store/links.h"
#include "topology/assemble.h"

namespace mil {
namespace {

// The copy of each original, found by its place among the originals.
class Copies {
 public:
  explicit Copies(const Tags& originals) : places_(originals) { copies_.reserve(originals.size()); }
  void add(Tag copy) { copies_.push_back(copy); }
  // 0 for a tag outside the set.
  Tag of(Tag original) const {
    const int place = places_.find(original);
    return place < 0 ? 0 : copies_[place];
  }
  const Tags& copies() const { return copies_; }

 private:
  TagPlaces places_;
  Tags copies_;
};

// Links that leave the set are dropped, but an instance's copy places the same part.
Copies copyAll(const Tags& originals, bool keepIdentifiers) {
  Copies copies(originals);
  for (Tag tag : originals) copies.add(insert(entity(tag).clone()).tag);
  const auto redirect = [&](Tag& link) { link = link ? copies.of(link) : 0; };
  for (std::size_t i = 0; i < originals.size(); ++i) {
    const Tag tag = originals[i];
    Entity& copy = editEntity(copies.copies()[i]);
    forEachLink(copy, redirect, [&](Tags& list) {
      std::ranges::for_each(list, redirect);
      if (std::erase(list, 0) > 0) list.shrink_to_fit();
    });
    if (!keepIdentifiers) copy.identifier = 0;
    forgetDerived(copy);
    switch (copy.kind) {
      case Kind::Geometry: edit<GeometryRecord>(copy.tag).wanted = false; break;
      case Kind::Instance:
        edit<Instance>(copy.tag).part = get<Instance>(tag).part;
        editPart(get<Instance>(tag).part).placedBy.push_back(copy.tag);
        break;
      default: break;
    }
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
