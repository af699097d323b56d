// Deleting: erase all that goes, then mend each survivor that listed any of it, once.
#include "store/destroy.h"
#include "store/links.h"
#include "store/navigate.h"

namespace mil {
namespace {

void appendPartContent(const Part& part, Tags& doomed) {
  appendTags(doomed, part.placedBy);
  appendTags(doomed, part.groups);
  for (Tag construction : part.construction)
    if (is<Point>(construction)) doomed.push_back(construction);
}

void appendContent(const Entity& record, Tags& doomed) {
  appendTags(doomed, record.attributes);
  switch (record.kind) {
    case Kind::Assembly:
      appendTags(doomed, as<Assembly>(record).instances);
      return appendPartContent(as<Assembly>(record), doomed);
    case Kind::Body: {
      const Beneath content = beneath(record.tag);
      appendTags(doomed, as<Body>(record).regions);
      for (const Tags* list : {&content.faces, &content.edges, &content.vertices}) appendTags(doomed, *list);
      return appendPartContent(as<Body>(record), doomed);
    }
    case Kind::Instance: return doomed.push_back(as<Instance>(record).transform);
    case Kind::Region: return appendTags(doomed, as<Region>(record).shells);
    case Kind::Face: return appendTags(doomed, as<Face>(record).loops);
    case Kind::Loop: return appendTags(doomed, as<Loop>(record).fins);
    case Kind::Edge: return appendTags(doomed, as<Edge>(record).fins);
    case Kind::Vertex: return doomed.push_back(as<Vertex>(record).point);
    default: return;
  }
}

Tags withContent(Tags doomed) {
  for (std::size_t i = 0; i < doomed.size(); ++i)
    if (const Entity* record = findEntity(doomed[i])) appendContent(*record, doomed);
  // Each once and in order first, so that the table is asked once for each, and along its pages.
  doomed = inCreationOrder(std::move(doomed));
  std::erase_if(doomed, [](Tag tag) { return !findEntity(tag); });
  return doomed;
}

// Whether a tag is among the erased, which rise. A body's tags lie close and are marked a bit each: a search
// of a large body's list would miss the cache at every step, for every link of every survivor.
class Doomed {
 public:
  explicit Doomed(const Tags& tags) : tags_(tags), marks_(TagBits::over(tags)) {
    if (marks_) std::ranges::for_each(tags, [&](Tag tag) { marks_->insert(tag); });
  }
  Doomed(const Doomed&) = delete;
  Doomed& operator=(const Doomed&) = delete;
  bool operator()(Tag tag) const {
    if (marks_) return marks_->contains(tag);
    return !tags_.empty() && tag >= tags_.front() && tag <= tags_.back() &&
           std::ranges::binary_search(tags_, tag);
  }

 private:
  const Tags& tags_;
  std::optional<TagBits> marks_;
};

// Erases the records and answers the survivors that they were linked to. Most links lead from one doomed
// record to another, and are never gathered.
Tags eraseAll(const Tags& doomed, const Doomed& isDoomed) {
  Tags linked;
  const auto keepSurvivor = [&](Tag link) {
    if (link && !isDoomed(link)) linked.push_back(link);
  };
  for (Tag tag : doomed) {
    forEachLink(entity(tag), keepSurvivor,
                [&](const auto& list) { std::ranges::for_each(list, keepSurvivor); });
    erase(tag);
  }
  std::erase_if(linked, [](Tag tag) { return !findEntity(tag); });
  return inCreationOrder(std::move(linked));
}

void forget(Tag survivor, const Doomed& isDoomed) {
  const auto gone = [&](Tag tag) { return isDoomed(tag); };
  forEachLink(
      editEntity(survivor), [&](Tag& link) { link = gone(link) ? 0 : link; },
      [&](auto& list) { erase_if(list, gone); });
}

// Geometry that was held by nothing but what has gone goes next, as it is: mending its lists first would only
// save a copy of it for undo.
bool goesNext(Tag survivor, const Doomed& isDoomed) {
  const auto gone = [&](Tag tag) { return isDoomed(tag); };
  const auto* geometry = find<GeometryRecord>(survivor);
  return geometry && !geometry->wanted && std::ranges::all_of(geometry->owners, gone) &&
         std::ranges::all_of(geometry->dependents, gone);
}

}  // namespace

void destroy(Tag tag) { destroyAll({tag}); }

void destroyAll(const Tags& entities) {
  Tags doomed;
  for (Tag tag : entities) {
    const auto* geometry = find<GeometryRecord>(entity(tag).tag);
    if (geometry && !geometry->dependents.empty())
      edit<GeometryRecord>(tag).wanted = false;  // it goes with its last dependent
    else
      doomed.push_back(tag);
  }
  // Each further round takes the geometry that the last one left unneeded.
  while (!doomed.empty()) {
    doomed = withContent(std::move(doomed));
    const Doomed isDoomed(doomed);
    Tags next;
    for (Tag survivor : eraseAll(doomed, isDoomed)) {
      if (goesNext(survivor, isDoomed))
        next.push_back(survivor);
      else
        forget(survivor, isDoomed);
    }
    doomed = std::move(next);
  }
}

void destroyUnused(const Tags& edges, const Tags& vertices) {
  Tags unused, candidates = vertices;  // the caller's list may be one that changes
  for (Tag tag : edges)
    if (const auto* edge = find<Edge>(tag); edge && edge->fins.empty() && !edge->shell) unused.push_back(tag);
  destroyAll(unused);
  std::erase_if(candidates, [](Tag tag) {
    const auto* vertex = find<Vertex>(tag);
    return !vertex || !vertex->edges.empty() || !vertex->loops.empty() || vertex->shell;
  });
  destroyAll(candidates);
}

}  // namespace mil
