/*
 * Gathers a body's entities and the relations between them in `topology_`, then hands the lists to
 * the kernel in one call. An entity is known by its index in the class list, so it has to be added
 * before a relation can name it, and the kernel's tags are looked up by the same index. A repair
 * in between can merge two edges that join the same vertices and close the edges left with a
 * single use. It shifts indices, so it has to run before the body is made.
 */
#include "building/ps_createbody.h"

#include <map>

#include "vorn/events.h"

namespace {

using Sense = VORNMILTplgySenseEnm;

VORNDynamicArray<int> childrenOf(const VORNMILTplgyDef& topology, int parent) {
  VORNDynamicArray<int> children;
  for (const VORNMILTplgyRelation& relation : topology.relations)
    if (relation.parent == parent) children.push_back(relation.child);
  return children;
}

// The pairs of edges that join the same two vertices; at most two, for more make no difference.
VORNDynamicArray<std::pair<int, int>> twinEdges(const VORNMILTplgyDef& topology) {
  std::map<int, VORNDynamicArray<int>> ends;
  for (const VORNMILTplgyRelation& relation : topology.relations)
    if (topology.classes[relation.parent] == Ps_Class::Edge) ends[relation.parent].push_back(relation.child);
  std::map<std::pair<int, int>, int> edgeBetween;
  VORNDynamicArray<std::pair<int, int>> twins;
  for (const auto& [edge, vertices] : ends) {
    // Closed edges, which lack two vertex relations, cannot have a twin.
    if (vertices.size() != 2 || twins.size() == 2) continue;
    // Ordering the vertices lets an edge from 7 to 3 match one from 3 to 7. Edges 4, 5 and 6
    // between the same two vertices give (4, 5) and (4, 6), and with two pairs `rectifyTopology`
    // changes nothing.
    const auto [known, isNew] = edgeBetween.emplace(std::minmax(vertices[0], vertices[1]), edge);
    if (!isNew) twins.emplace_back(known->second, edge);
  }
  return twins;
}

}  // namespace

int Ps_CreateBody::addEntity(Ps_Class entityClass) {
  topology_.classes.push_back(entityClass);
  return countOf(topology_.classes) - 1;
}

void Ps_CreateBody::addSensedRelation(int loop, int edge, bool against) {
  topology_.relations.push_back({loop, edge, against ? Sense::Against : Sense::With});
}

bool Ps_CreateBody::cnsrtctBody(bool newRoute) {
  const bool sheet = isSheet();
  VORNMILCreatedTplgy created;
  VORNDynamicArray<int> closingFaces;
  if (newRoute) {
    VORNMILBodyCreateTopology2(topology_, {sheet ? Ps_BodyType::Sheet : Ps_BodyType::Solid}, created);
  } else if (sheet) {
    // Has to precede the kernel call, since the closing faces go into the lists that the call
    // reads.
    fillFacesToDelete(closingFaces);
    VORNMILCreateSheetTplgy(topology_, created);
  } else {
    VORNMILCreateSolidTplgy(topology_, created);
  }
  Gk_ErrMgr::checkAbort();
  if (!created.body) return false;
  for (int face : closingFaces)
    if (!ok(VORNMILFaceDeleteFromSheetBody(created.tags[face]))) {
      Ps_BodyTag(created.body).release();
      return false;
    }

  // Tags and cocoon change only from here on, so a failure above leaves them as they were.
  resultTags_ = std::move(created.tags);
  if (!cocoon_) cocoon_ = std::make_shared<Ps_CocoonTag>();
  cocoon_->insertSolids(Ps_BodyTag(created.body));
  return true;
}

bool Ps_CreateBody::are_edges_open_equal(int e1, int e2) const {
  const VORNDynamicArray<int> ends = childrenOf(topology_, e1);
  return ends.size() == 2 && std::ranges::is_permutation(ends, childrenOf(topology_, e2));
}

void Ps_CreateBody::mergeEdges(int kept, int removed) {
  auto& relations = topology_.relations;
  // Read before the removed edge's uses are redirected below, as those would then count as uses of
  // the kept edge.
  const bool usedAlong = std::ranges::any_of(relations, [&](const VORNMILTplgyRelation& use) {
    return use.child == kept && use.sense == Sense::With;
  });
  std::erase_if(relations, [&](const VORNMILTplgyRelation& relation) { return relation.parent == removed; });
  for (VORNMILTplgyRelation& relation : relations) {
    if (relation.child == removed) {
      relation.child = kept;
      relation.sense = usedAlong ? Sense::Against : Sense::With;
    }
    // Closes the gap in the numbering: with 5 removed, 6 becomes 5 and 4 stays. The class list is
    // shortened to match, and an index above the removed one that was handed out earlier is now
    // one too high.
    relation.parent -= relation.parent > removed;
    relation.child -= relation.child > removed;
  }
  topology_.classes.erase(topology_.classes.begin() + removed);
  rectified_ = true;
  removedIndex_ = removed;
}

int Ps_CreateBody::rectifyTopology(VORNDynamicArray<int>& addedFaces) {
  const auto twins = twinEdges(topology_);
  if (twins.size() != 1) return 0;
  mergeEdges(twins[0].first, twins[0].second);

  std::map<int, VORNDynamicArray<Sense>> uses;
  for (const VORNMILTplgyRelation& relation : topology_.relations)
    if (topology_.classes[relation.child] == Ps_Class::Edge) uses[relation.child].push_back(relation.sense);
  int shell = countOf(topology_.classes) - 1;
  while (shell > 0 && topology_.classes[shell] != Ps_Class::Shell) --shell;
  // An edge with one use gets a face whose only loop runs it the other way: used With, it is now
  // used Against as well. New entities go to the end of the list, so the edge indices gathered
  // above stay valid.
  for (const auto& [edge, senses] : uses) {
    if (senses.size() != 1) continue;
    const int face = addEntity(Ps_Class::Face), loop = addEntity(Ps_Class::Loop);
    addedFaces.push_back(face);
    addRelation(shell, face);
    addRelation(face, loop);
    addSensedRelation(loop, edge, senses[0] == Sense::With);
  }
  return 1;
}

void Ps_CreateBody::dump(VORNStreamFormatter& out) const {
  const auto classAt = [&](int index) { return mapPKEntityClassToInt(topology_.classes[index]); };
  out << " Classes\n";
  for (int i = 0; i < countOf(topology_.classes); ++i) out << classAt(i) << " ";
  out << "\nRelations\n";
  for (const auto& [parent, child, sense] : topology_.relations)
    out << classAt(parent) << "(" << parent << ") -> " << classAt(child) << "(" << child << "), sense "
        << static_cast<int>(sense) << "\n";
}
