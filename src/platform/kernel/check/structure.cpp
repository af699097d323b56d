// Faults of links, attributes, shells and regions.
#include <unordered_map>

#include "check/faults.h"
#include "measure/measure.h"
#include "store/attributes.h"
#include "store/disjoint_sets.h"
#include "store/links.h"

namespace mil {
namespace {

bool lists(std::span<const Tag> tags, Tag tag) { return std::ranges::find(tags, tag) != tags.end(); }

bool isGeometryOrNone(Tag tag) { return !tag || is<GeometryRecord>(tag); }

bool isEdgeLinked(const Edge& edge, BodyType type) {
  // An edge has both vertices or, as a ring, neither. Later code relies on this when it tests only
  // the start before it reads the end.
  if (!edge.start != !edge.end || !isGeometryOrNone(edge.curve)) return false;
  for (Tag tag : {edge.start, edge.end})
    if (tag && !lists(get<Vertex>(tag).edges, edge.tag)) return false;
  // Forward fins count 1 and reversed ones -1, so two faces that meet with opposite fins give 0,
  // and two that run the same way give 2 or -2.
  int balance = 0;
  for (Tag tag : edge.fins) {
    const Fin& fin = get<Fin>(tag);
    if (fin.edge != edge.tag || !get<Face>(get<Loop>(fin.loop).face).backShell) return false;
    balance += fin.sense ? 1 : -1;
  }
  // A solid's edge needs fins that cancel out. A sheet's may also have a single fin, as on its
  // border, or none; other body types take any balance.
  if (type == BodyType::Solid) return balance == 0 && !edge.fins.empty();
  return type != BodyType::Sheet || edge.fins.size() == 1 || balance == 0;
}

bool isLoopLinked(const Loop& loop, BodyType type) {
  if (loop.fins.empty()) return lists(get<Vertex>(loop.vertex).loops, loop.tag);
  // Starting from the end of the last fin makes the first pass of the loop check that the chain
  // closes.
  Tag reached = endOfFin(loop.fins.back());
  for (Tag tag : loop.fins) {
    const Fin& fin = get<Fin>(tag);
    const Edge& edge = get<Edge>(fin.edge);
    // Each fin must start at the vertex where the one before it ended. A missing vertex is
    // accepted only when the loop is a single ring, since two rings would both report zero and
    // seem to join.
    if (fin.loop != loop.tag || !lists(edge.fins, tag) || !isGeometryOrNone(fin.curve) ||
        !isEdgeLinked(edge, type) || startOfFin(tag) != reached || (!reached && loop.fins.size() > 1))
      return false;
    reached = endOfFin(tag);
  }
  return true;
}

bool isShellLinked(const Shell& shell, BodyType type) {
  // Loops are followed from the shell behind the face only. For front faces it is enough below
  // that they point back to this shell, so a face is not walked twice.
  for (Tag tag : shell.backFaces) {
    const Face& face = get<Face>(tag);
    if (face.backShell != shell.tag || !is<Shell>(face.frontShell) || !isGeometryOrNone(face.surface))
      return false;
    for (Tag loop : face.loops)
      if (get<Loop>(loop).face != tag || !isLoopLinked(get<Loop>(loop), type)) return false;
  }
  return std::ranges::all_of(shell.frontFaces,
                             [&](Tag face) { return get<Face>(face).frontShell == shell.tag; }) &&
         std::ranges::all_of(shell.wireEdges,
                             [&](Tag edge) {
                               return get<Edge>(edge).shell == shell.tag &&
                                      isEdgeLinked(get<Edge>(edge), type);
                             }) &&
         (!shell.vertex || get<Vertex>(shell.vertex).shell == shell.tag);
}

bool isValid(const Attribute& attribute) {
  const Definition& definition = get<Definition>(attribute.definition);
  if (attribute.fields.size() != definition.fields.size()) return false;
  // A file's definition may list owners of kinds that this kernel cannot tell apart.
  if (!definition.fileForm && !canOwn(attribute.owner, definition)) return false;
  if (definition.name != colourName && definition.name != colour2Name) return true;
  const auto* colour =
      attribute.fields.empty() ? nullptr : std::get_if<std::vector<double>>(&attribute.fields[0]);
  // A NaN component fails both comparisons and is refused. A colour with no fields, or whose first
  // field holds no reals, passes.
  return !colour || std::ranges::all_of(*colour, [](double c) { return c >= 0 && c <= 1; });
}

// Of faces and wire edges, which hang together where they share an edge or a vertex.
bool isConnected(const Tags& members) {
  DisjointSets sets(members.size());
  std::unordered_map<Tag, int> firstUser;
  for (int i = 0; i < std::ssize(members); ++i) {
    const auto use = [&](Tag tag) {
      // The first member to use a tag is kept as its owner, and later users are joined to it: if
      // members 0 and 3 share a vertex, 3 finds 0 in the map and the two sets become one. Zero
      // tags are skipped, or all rings would seem connected.
      if (tag) sets.unite(i, firstUser.try_emplace(tag, i).first->second);
    };
    if (const auto* edge = find<Edge>(members[i])) {
      use(edge->start);
      use(edge->end);
      continue;
    }
    for (Tag loop : get<Face>(members[i]).loops) {
      use(get<Loop>(loop).vertex);
      // A ring has no vertex, so the edge itself stands for the contact. Starts alone suffice,
      // since in a closed loop each fin's end is the next one's start.
      for (Tag fin : get<Loop>(loop).fins) use(startOfFin(fin) ? startOfFin(fin) : get<Fin>(fin).edge);
    }
  }
  // No members at all count as connected, as in a shell that is only a vertex.
  return sets.sets().size() <= 1;
}

void checkConnection(const Shell& shell, BodyType type, Faults& faults) {
  Tags members = shell.backFaces;
  appendTags(members, shell.frontFaces);
  const bool hasFaces = !members.empty();
  appendTags(members, shell.wireEdges);
  const auto branches = [](Tag tag) {
    const Edge& edge = get<Edge>(tag);
    // More than two edges at either end make the wire branch, which only a wire body is faulted
    // for.
    return edge.start &&
           std::max(get<Vertex>(edge.start).edges.size(), get<Vertex>(edge.end).edges.size()) > 2;
  };
  if (!isConnected(inCreationOrder(members)))
    faults.push_back({shell.tag, 0, {}, hasFaces ? FaultState::ShellDisconnected : FaultState::BadWire});
  else if (type == BodyType::Wire && std::ranges::any_of(shell.wireEdges, branches))
    faults.push_back({shell.tag, 0, {}, FaultState::BadWire});
}

// A closed shell, as its region sees it.
struct Skin {
  Tags faces;
  double volume;  // positive when it goes round the region
  Box box;
};

std::vector<Skin> skinsOf(const Region& region) {
  std::vector<Skin> skins;
  for (Tag shell : region.shells) {
    auto [faces, fronts] = wallsOf(shell);
    // Shells of wires or a lone vertex enclose nothing and give no skin.
    if (faces.empty() && fronts.empty()) continue;
    // The volume must be taken before the next line, which merges the front faces into the back
    // ones and loses which side each was seen from.
    const double volume = roughVolume(faces, fronts);
    appendTags(faces, fronts);
    skins.push_back({faces, volume, region.shells.size() > 1 ? boxOf(shell) : Box{}});
  }
  return skins;
}

// One skin goes round a bounded region, none round the outer void; the others lie in it, side by side.
bool boundOneRegion(const std::vector<Skin>& skins, bool outerVoid) {
  const auto goesRound = [](const Skin& skin) { return skin.volume > 0; };
  if (std::ranges::count_if(skins, goesRound) != (outerVoid ? 0 : 1)) return false;
  std::vector<Box> boxes;
  // The skin that goes round is meant to overlap the others, so its own box is kept out of the
  // search for pairs.
  for (const Skin& skin : skins) boxes.push_back(goesRound(skin) ? Box{} : skin.box);
  for (const auto& [i, k] : BoxTree(boxes).overlappingPairs()) {
    // These volumes are not positive, so the greater one is the smaller skin: of -2 and -5, the
    // skin of -2 is tested for lying within the other.
    const auto [small, large] = skins[i].volume > skins[k].volume ? std::pair(i, k) : std::pair(k, i);
    if (liesWithin(skins[small].faces, skins[large].faces)) return false;
  }
  const auto outer = std::ranges::find_if(skins, goesRound);
  // The search for outer cannot have failed when it is read: a bounded region has passed the count
  // of exactly one, and for the outer void the test stops before it.
  return outerVoid || std::ranges::all_of(skins, [&](const Skin& skin) {
           return goesRound(skin) || liesWithin(skin.faces, outer->faces);
         });
}

void checkRegions(const Body& body, Faults& faults) {
  std::vector<std::vector<Skin>> skins;
  double solidVolume = 0;
  for (Tag tag : body.regions) {
    const Region& region = get<Region>(tag);
    // Cavities count against the solid: an outer skin of 8 with a hollow of -1 adds 7. A total
    // below zero means that the faces look the wrong way.
    for (const Skin& skin : skins.emplace_back(skinsOf(region)))
      solidVolume += region.solid ? skin.volume : 0;
  }
  if (solidVolume < 0) return faults.push_back({body.tag, 0, {}, FaultState::InsideOut});
  // The first region is taken as the outer void, which isWellLinked makes sure is not solid. Only
  // the first bad region is reported.
  for (std::size_t i = 0; i < skins.size(); ++i)
    if (!boundOneRegion(skins[i], i == 0)) return faults.push_back({body.tag, 0, {}, FaultState::BadRegions});
}

}  // namespace

bool isWellLinked(Tag tag) try {
  const Body& body = get<Body>(tag);
  // Every link is followed down and compared with the link back up, from region to shell to face,
  // loop, fin and edge.
  for (Tag regionTag : body.regions) {
    const Region& region = get<Region>(regionTag);
    if (region.body != tag) return false;
    for (Tag shell : region.shells)
      if (get<Shell>(shell).region != regionTag || !isShellLinked(get<Shell>(shell), body.type)) return false;
  }
  return !body.regions.empty() && !get<Region>(body.regions[0]).solid;
} catch (const Failure&) {  // a link leads nowhere
  return false;
}

void checkAttributes(Tag body, Faults& faults) {
  const Body& record = get<Body>(body);
  // The fault names the attribute first and its owner second, so one owner can give several
  // faults.
  for (const Tags& owners : {Tags{body}, Tags(record.regions), record.groups, shellsOf(body), facesOf(body),
                             loopsOf(body), edgesOf(body), verticesOf(body)})
    for (Tag owner : owners)
      for (Tag attribute : entity(owner).attributes)
        if (!isValid(get<Attribute>(attribute)))
          faults.push_back({attribute, owner, {}, FaultState::BadAttribute});
}

void checkShells(Tag tag, bool measurable, Faults& faults) {
  const Body& body = get<Body>(tag);
  for (Tag shell : shellsOf(tag)) checkConnection(get<Shell>(shell), body.type, faults);
  // A body with a single region has only the outer void, so there are no volumes to compare.
  if (measurable && body.regions.size() > 1) checkRegions(body, faults);
}

}  // namespace mil
