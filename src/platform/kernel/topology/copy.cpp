// Copying: clone a set of records, and point their links at each other. Shapes are shared.
#include <unordered_map>

#include "store/links.h"
#include "topology/assemble.h"

namespace mil {
namespace {

using Copies = std::unordered_map<Tag, Tag>;

// Links that leave the set are dropped, but an instance's copy places the same part.
Copies copyAll(const Tags& originals, bool keepIdentifiers) {
  Copies copies(originals.size());
  for (Tag tag : originals) copies.emplace(tag, insert(entity(tag).clone()).tag);
  const auto redirect = [&](Tag& link) {
    const auto found = link ? copies.find(link) : copies.end();
    link = found == copies.end() ? 0 : found->second;
  };
  for (Tag tag : originals) {
    Entity& copy = editEntity(copies.at(tag));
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
  const Tag copy = copyAll(everythingIn(tag), isPart).at(tag);
  if (kind == Kind::Geometry)
    for (Tag geometry : withBases({copy})) edit<GeometryRecord>(geometry).wanted = true;
  return copy;
}

Tags copyFaces(const Tags& faces) {
  Tags originals;
  for (Tag face : faces) appendTags(originals, everythingIn(get<Face>(face).tag));
  const Copies copies = copyAll(inCreationOrder(std::move(originals)), false);
  Tags result;
  for (Tag face : faces) result.push_back(copies.at(face));
  return result;
}

}  // namespace mil
