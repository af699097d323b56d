/*
 * Sorts faces, wire edges and lone vertices into shells and regions, and writes the result into a
 * body. arrangeShells drives this: sides of faces that meet across edges are united into skins,
 * skins are grouped into connected pieces, and wires and vertices are added. The pieces are nested
 * by volumes and point tests, or by their former regions where geometry fails, and then get their
 * regions, holders first. Up to there the results live in a Layout; install then changes the body,
 * reusing old shells and regions. turnCavities takes the same first steps, but reverses faces
 * instead.
 */
#include "operations/shells.h"

#include <unordered_map>
#include <unordered_set>

#include "geometry/box_tree.h"
#include "measure/measure.h"
#include "measure/paths.h"
#include "store/disjoint_sets.h"
#include "store/links.h"
#include "topology/assemble.h"

namespace mil {
namespace {

using Index = std::unordered_map<Tag, int>;

// What is to become one shell.
struct Skin {
  // A face that the skin touches on both sides is in `back` as well as in `front`.
  Tags back, front, wires;
  Tag vertex = 0;
  int region = 0;     // among the regions to be made; 0 is the outer void
  Tags bounding;      // its faces, but for those that it lies on both sides of
  double volume = 0;  // positive when it closes round its region
};

// A connected part of the content. One skin faces the space round it; any others bound regions of their own.
struct Piece {
  std::vector<Skin> skins;
  int outer = 0;
  int holder = -1, holderSkin = 0;  // the piece, and its skin, that most closely surround this one
  // Set where the back of the first face looks out of the piece instead of into it.
  bool insideOut = false;

  // The two sides of an open sheet join round its rim and make a single skin. A second skin shows
  // that the faces close off some space.
  bool closed() const { return skins.size() > 1; }
  // The first skin holds the back of the piece's first face, because backs are numbered before
  // fronts. The result is 0 for a piece of wires or a lone vertex.
  Tag firstFace() const {
    const Skin& skin = skins[0];
    return !skin.back.empty() ? skin.back[0] : 0;
  }
};

// The angle about the edge, at its middle, of the direction that leads into the face. With the
// normal along z and the edge along x, that direction is y if the senses of face and fin agree,
// and -y if they differ. The zero direction depends on the edge alone, so the angles of its fins
// can be compared with each other, but not with those of another edge.
double angleRound(const Path& edge, Tag fin) {
  const Tag face = faceOfFin(fin);
  const Vec3 along = unit(edge.curve->derivative(edge.parameterAt(0.5))) * (edge.forward ? 1 : -1);
  const SurfacePtr surface = surfaceOf(face);
  const Vec3 normal = surface->normal(surface->invert(edge.at(0.5)));
  const Vec3 inward = cross(normal, along) * (get<Face>(face).sense == get<Fin>(fin).sense ? 1 : -1);
  const Vec3 x = perpendicular(along);
  return std::atan2(dot(inward, cross(along, x)), dot(inward, x));
}

// Visits each edge of the faces once, with those of its fins that lie in them.
template <class Visit>
void forEachEdge(const Tags& faces, const TagPlaces& index, Visit visit) {
  Tags fins;
  for (Tag face : faces)
    for (Tag loop : get<Face>(face).loops)
      for (Tag fin : get<Loop>(loop).fins) {
        const Edge& edge = get<Edge>(get<Fin>(fin).edge);
        // A copy, so the visitor is free to reorder it.
        fins = edge.fins;
        std::erase_if(fins,
                      [&](Tag other) { return !get<Fin>(other).loop || !index.contains(faceOfFin(other)); });
        // Each fin of the edge leads here, but only the first of the filtered list makes the
        // visit. The list is never empty, as `fin` itself passes the filter.
        if (fins[0] == fin) visit(edge.tag, fins);
      }
}

struct Layout {
  std::vector<Piece> pieces;
  // Indexed by region number. Entry 0 is the outer void, hence never solid.
  std::vector<bool> solidRegions{false};
  bool manifold = true;
};

// Side 2 i is the back of face i, 2 i + 1 its front. Two sides that face each other across an edge belong
// to one shell.
void addFacePieces(Layout& layout, const Tags& faces) {
  const TagPlaces index(faces);
  DisjointSets sides(2 * faces.size()), joined(faces.size());
  forEachEdge(faces, index, [&](Tag edge, Tags& fins) {
    // One or two fins have the same cyclic order however they are listed; from three on, the order
    // decides which sides face each other.
    if (fins.size() > 2) {
      layout.manifold = false;
      sortFinsRound(edge, fins);
    }
    for (std::size_t i = 0; i < fins.size(); ++i) {
      const Tag fin = fins[i], next = fins[(i + 1) % fins.size()];
      const int face = index.at(faceOfFin(fin)), nextFace = index.at(faceOfFin(next));
      // For two faces A and B whose fins have senses 1 and 0, the first round unites 2A+1 with
      // 2B+1, the fronts, and the second 2B with 2A, the backs. A lone fin is its own successor,
      // so at a rim 2A+1 is united with 2A and front and back become one skin.
      sides.unite(2 * face + get<Fin>(fin).sense, 2 * nextFace + !get<Fin>(next).sense);
      joined.unite(face, nextFace);
    }
  });
  Index pieceOfRoot;
  for (const std::vector<int>& set : sides.sets()) {
    // The new index is taken only if the connected set has no piece yet.
    const auto [place, isNew] = pieceOfRoot.emplace(joined.find(set[0] / 2), std::ssize(layout.pieces));
    if (isNew) layout.pieces.emplace_back();
    Piece& piece = layout.pieces[place->second];
    // A provisional choice, with the backs inside: the first skin is outer while it is alone, the
    // second as soon as there is one. measureSkins may correct it.
    piece.outer = piece.skins.empty() ? 0 : 1;
    Skin& skin = piece.skins.emplace_back();
    for (int side : set) {
      (side % 2 ? skin.front : skin.back).push_back(faces[side / 2]);
      // side ^ 1 is the other side of the same face. Where both are in one skin, the face
      // separates nothing and would only disturb the test for enclosure.
      if (sides.find(side) != sides.find(side ^ 1)) skin.bounding.push_back(faces[side / 2]);
    }
  }
}

// A wire that hangs on a face joins that face's piece.
void addWirePieces(Layout& layout, const Tags& wires) {
  if (wires.empty()) return;
  Index pieceOfFace;
  // Each face has its back in exactly one skin, so the back lists alone cover them all.
  for (int i = 0; i < std::ssize(layout.pieces); ++i)
    for (const Skin& skin : layout.pieces[i].skins)
      for (Tag face : skin.back) pieceOfFace[face] = i;

  const TagPlaces index(wires);
  DisjointSets joined(wires.size());
  std::vector<int> hangsOn(wires.size(), -1);
  for (int i = 0; i < std::ssize(wires); ++i)
    for (Tag vertex : verticesOf(wires[i])) {
      // Counts the wire ends that meet at the vertex. A closed edge brings two, so with one more
      // wire there it makes three, and the wires branch.
      int uses = 0;
      for (Tag edge : get<Vertex>(vertex).edges)
        if (index.contains(edge)) {
          joined.unite(i, index.at(edge));
          uses += get<Edge>(edge).start == get<Edge>(edge).end ? 2 : 1;
        }
      if (uses > 2) layout.manifold = false;
      for (Tag face : facesOf(vertex))
        if (pieceOfFace.contains(face)) hangsOn[i] = pieceOfFace[face];
    }
  for (const std::vector<int>& set : joined.sets()) {
    int host = -1;
    // One wire that touches a face is enough to bring its whole connected set along. Where the set
    // touches several pieces, the highest index wins.
    for (int i : set) host = std::max(host, hangsOn[i]);
    Piece& piece = host < 0 ? layout.pieces.emplace_back(Piece{{Skin{}}}) : layout.pieces[host];
    for (int i : set) piece.skins[piece.outer].wires.push_back(wires[i]);
  }
}

Vec3 pointOn(const Piece& piece) {
  if (piece.firstFace()) return pointOnFace(piece.firstFace());
  const Skin& skin = piece.skins[0];
  return skin.vertex ? positionOf(skin.vertex) : edgePath(skin.wires[0]).at(0.5);
}

void measureSkins(Piece& piece) {
  if (!piece.closed()) return;
  // Both sides of each face occur among the skins of a piece, with opposite signs, so the volumes
  // add up to zero. With two skins one measurement therefore gives both.
  if (piece.skins.size() == 2 && piece.skins[0].front.empty()) {
    piece.skins[0].volume = massOf(piece.skins[0].back).volume;
    piece.skins[1].volume = -piece.skins[0].volume;
  } else {
    for (Skin& skin : piece.skins) skin.volume = massOf(skin.back).volume - massOf(skin.front).volume;
  }
  // The outer skin bounds its space from within and has the least volume. A block of volume 8 with
  // its faces outwards gives 8 and -8, so skin 1 is outer; turned inside out it gives -8 and 8, so
  // skin 0 is. A block split into cells of 3 and 5 has -8 outside.
  piece.outer =
      static_cast<int>(std::ranges::min_element(piece.skins, {}, &Skin::volume) - piece.skins.begin());
  piece.insideOut = piece.outer == 0;
}

// 0 for an open piece, a wire or a vertex, whose volume is never measured; so these can be held
// but hold nothing.
double enclosedVolume(const Piece& piece) { return -piece.skins[piece.outer].volume; }

// A holder encloses more than what it holds, so holders form a tree.
void findHolders(std::vector<Piece>& pieces) {
  std::vector<std::pair<int, int>> cells;
  std::vector<Box> boxes;
  for (int i = 0; i < std::ssize(pieces); ++i)
    for (int k = 0; k < std::ssize(pieces[i].skins); ++k) {
      // Only inner skins can hold something. Box n of the tree belongs to entry n of `cells`.
      if (k == pieces[i].outer) continue;
      cells.emplace_back(i, k);
      Box& box = boxes.emplace_back();
      for (Tag face : pieces[i].skins[k].bounding) box.add(boxOf(face));
    }
  const BoxTree tree(std::move(boxes));
  for (int i = 0; i < std::ssize(pieces); ++i) {
    const Vec3 point = pointOn(pieces[i]);
    double least = VORNMILLimits::infinity;
    for (int cell : tree.overlapping({point, point})) {
      const auto [holder, k] = cells[cell];
      const Skin& skin = pieces[holder].skins[k];
      // Asking for a larger volume also keeps a piece from holding itself and two from holding
      // each other. Of the skins that qualify the smallest wins: a sheet inside a block of 100
      // inside one of 1000 goes to the block of 100. The point test comes last, so it runs only
      // where the numbers allow.
      if (enclosedVolume(pieces[holder]) <= enclosedVolume(pieces[i]) || skin.volume >= least ||
          !encloses(skin.bounding, point))
        continue;
      least = skin.volume;
      pieces[i].holder = holder;
      pieces[i].holderSkin = k;
    }
  }
}

Tag regionOfShell(Tag shell) { return shell ? get<Shell>(shell).region : 0; }

// Without geometry, a closed set that was a cavity stays one, and loose ones are the cavities of the first.
void assumeHolders(std::vector<Piece>& pieces) {
  Index lumpOfRegion;
  const auto behind = [&](int i) { return regionOfShell(get<Face>(pieces[i].firstFace()).backShell); };
  // Lumps, whose front faces the first region of their body, are entered first, so that the second
  // round finds them by the region behind. Loose sets all have region 0 behind: the first of them
  // becomes the lump, and the others its cavities.
  for (bool lumps : {true, false})
    for (int i = 0; i < std::ssize(pieces); ++i) {
      if (pieces[i].skins.size() != 2) continue;
      const Tag ahead = regionOfShell(get<Face>(pieces[i].firstFace()).frontShell);
      if (lumps != (ahead && get<Body>(get<Region>(ahead).body).regions[0] == ahead)) continue;
      const auto [lump, isNew] = lumpOfRegion.emplace(behind(i), i);
      if (!isNew && !lumps) {
        pieces[i].holder = lump->second;
        // Differs from the lump's own value, which is what makes assignRegions take the piece for
        // a cavity.
        pieces[i].insideOut = true;
        pieces[i].outer = 0;
      }
    }
}

void nest(std::vector<Piece>& pieces, Filling filling) {
  if (std::ranges::none_of(pieces, &Piece::closed)) return;
  // Material lies behind the faces whichever way they are turned, so there is nothing to measure.
  if (pieces.size() == 1 && pieces[0].skins.size() == 2 && filling == Filling::Solid) return;
  // Worked out on a copy, so that a failure halfway leaves the pieces as they were built.
  std::vector<Piece> measured = pieces;
  const bool known = attempt([&] {
    std::ranges::for_each(measured, measureSkins);
    if (measured.size() > 1) findHolders(measured);
    // A volume that is not a number counts as a failure too.
    return std::ranges::none_of(measured,
                                [](const Piece& piece) { return std::isnan(enclosedVolume(piece)); });
  });
  if (known)
    pieces = std::move(measured);
  else if (filling == Filling::Solid)
    assumeHolders(pieces);
}

// Sorts by the number of holders above each piece, so whoever walks the list finds the holder
// dealt with before what it holds. The climb ends because no piece is among its own holders.
std::vector<int> holdersFirst(const std::vector<Piece>& pieces) {
  std::vector<int> order(pieces.size()), depth(order.size());
  std::iota(order.begin(), order.end(), 0);
  for (int i : order)
    for (int up = pieces[i].holder; up >= 0; up = pieces[up].holder) ++depth[i];
  std::ranges::stable_sort(order, {}, [&](int i) { return depth[i]; });
  return order;
}

// One point has told where a piece lies; more of them tell that it does not reach out of there.
bool liesWhollyIn(const Tags& faces, const Tags& holder) {
  constexpr std::size_t probes = 12;
  // Spreads at most twelve probes over the faces: 11 faces are all tried, and of 24 every third,
  // which makes 8.
  for (std::size_t i = 0; i < faces.size(); i += 1 + faces.size() / probes)
    if (!encloses(holder, pointOnFace(faces[i]))) return false;
  return true;
}

// Material always lies behind the faces. So a closed set is a cavity when it is turned the other way from
// the lump that holds it, and otherwise a lump, inside out or not: the checker tells.
void assignRegions(Layout& layout, Filling filling) {
  for (int i : holdersFirst(layout.pieces)) {
    Piece& piece = layout.pieces[i];
    int around = 0;
    bool cavity = false;
    if (piece.holder >= 0) {
      const Piece& holder = layout.pieces[piece.holder];
      // The outer skin of a holder may have been chosen anew below, after `holderSkin` was
      // recorded. With two skins the inner one is therefore taken as the one that is not outer
      // now.
      around = holder.skins[holder.skins.size() == 2 ? 1 - holder.outer : piece.holderSkin].region;
      cavity = layout.solidRegions[around] && piece.insideOut != holder.insideOut;
      // A lump inside the material of another does not belong to that material, so it goes to the
      // region outside its holder. Sheets and wires stay within the material.
      if (layout.solidRegions[around] && piece.closed() && !cavity)
        around = holder.skins[holder.outer].region;
    }
    // Skin 0 has the backs. In a lump they bound new material, so the front is outer; in a cavity
    // they bound the material of the holder, so the back is.
    if (filling == Filling::Solid && piece.skins.size() == 2) piece.outer = cavity ? 0 : 1;
    for (int k = 0; k < std::ssize(piece.skins); ++k) {
      Skin& skin = piece.skins[k];
      // A new region takes the next free number and its flag is pushed right after, which keeps
      // number and place in step. A block with one cavity gives void 0, solid 1 for the backs of
      // the block, and void 2 inside the cavity.
      skin.region = k == piece.outer ? around : static_cast<int>(layout.solidRegions.size());
      if (k != piece.outer)
        layout.solidRegions.push_back(filling == Filling::Solid && !cavity && !skin.back.empty());
    }
  }
}

// Pieces have no common edge, but can still touch at a vertex, which makes the body General.
bool piecesShareVertex(const std::vector<Piece>& pieces) {
  if (pieces.size() < 2) return false;
  Index pieceOfVertex;
  for (int i = 0; i < std::ssize(pieces); ++i)
    for (const Skin& skin : pieces[i].skins)
      for (Tag face : skin.back)
        for (Tag vertex : verticesOf(face))
          if (pieceOfVertex.emplace(vertex, i).first->second != i) return true;
  return false;
}

BodyType typeOf(const BodyContent& content, const Layout& layout, Filling filling) {
  const int kinds = !content.faces.empty() + !content.wireEdges.empty() + !content.loneVertices.empty();
  if (kinds == 0) return BodyType::Empty;
  if (kinds > 1 || !layout.manifold || piecesShareVertex(layout.pieces)) return BodyType::General;
  if (!content.wireEdges.empty()) return BodyType::Wire;
  if (content.faces.empty()) return content.loneVertices.size() == 1 ? BodyType::Minimum : BodyType::Acorn;
  if (filling == Filling::Void || std::ranges::none_of(layout.pieces, &Piece::closed)) return BodyType::Sheet;
  // Closed and open pieces together make a General body.
  return std::ranges::all_of(layout.pieces, &Piece::closed) ? BodyType::Solid : BodyType::General;
}

// The shell that the first member is in at present, or 0 if it is loose. It has to be asked before
// install changes these links.
Tag formerShell(const Skin& skin) {
  if (!skin.back.empty()) return get<Face>(skin.back[0]).backShell;
  if (!skin.front.empty()) return get<Face>(skin.front[0]).frontShell;
  return skin.vertex ? get<Vertex>(skin.vertex).shell : get<Edge>(skin.wires[0]).shell;
}

// Points the members of a skin or shell at `shell`.
void link(const Tags& back, const Tags& front, const Tags& wires, Tag vertex, Tag shell) {
  // Faces that already point there are not edited.
  for (Tag face : back)
    if (get<Face>(face).backShell != shell) edit<Face>(face).backShell = shell;
  for (Tag face : front)
    if (get<Face>(face).frontShell != shell) edit<Face>(face).frontShell = shell;
  for (Tag edge : wires) edit<Edge>(edge).shell = shell;
  if (vertex) edit<Vertex>(vertex).shell = shell;
}

// Takes the content out of the shells of other bodies, each list in one pass.
void leaveOtherBodies(Tag body, const BodyContent& content) {
  // Members are gathered first, so each shell that loses some is filtered once, not once for each
  // member.
  std::unordered_set<Tag> leaving, shells;
  const auto note = [&](Tag member, Tag shell) {
    if (shell && bodyOf(shell) != body) {
      leaving.insert(member);
      shells.insert(shell);
    }
  };
  for (Tag face : content.faces) {
    note(face, get<Face>(face).backShell);
    note(face, get<Face>(face).frontShell);
  }
  for (Tag edge : content.wireEdges) note(edge, get<Edge>(edge).shell);
  for (Tag vertex : content.loneVertices) note(vertex, get<Vertex>(vertex).shell);
  for (Tag tag : shells) {
    Shell& shell = edit<Shell>(tag);
    for (Tags* list : {&shell.backFaces, &shell.frontFaces, &shell.wireEdges})
      std::erase_if(*list, [&](Tag member) { return leaving.contains(member); });
    if (leaving.contains(shell.vertex)) shell.vertex = 0;
  }
}

void install(Tag body, const BodyContent& content, const Layout& layout) {
  // Copied, because both lists change below. The body needs at least one region, as the first is
  // kept for the outer void and is never up for reuse.
  const Tags oldRegions = get<Body>(body).regions, oldShells = shellsOf(body);
  std::unordered_set<Tag> unclaimed(oldShells.begin(), oldShells.end());
  unclaimed.insert(oldRegions.begin() + 1, oldRegions.end());

  // A region's own skin comes before those of the pieces that it holds.
  std::vector<const Skin*> skins;
  for (bool outer : {false, true})
    for (const Piece& piece : layout.pieces)
      for (int k = 0; k < std::ssize(piece.skins); ++k)
        if ((k == piece.outer) == outer) skins.push_back(&piece.skins[k]);

  Tags regions(layout.solidRegions.size()), shells;
  regions[0] = oldRegions[0];
  for (const Skin* skin : skins) {
    // A former shell or region can be claimed once. If a shell has split in two, the first skin
    // takes its tag and the second gets a new shell. Those of other bodies are not in `unclaimed`,
    // so they are never taken over.
    const Tag former = formerShell(*skin), formerRegion = regionOfShell(former);
    Tag& region = regions[skin->region];
    if (!region) region = unclaimed.erase(formerRegion) ? formerRegion : makeRegion(body, false);
    shells.push_back(unclaimed.erase(former) ? former : makeShell(region));
  }

  leaveOtherBodies(body, content);
  const std::unordered_set<Tag> staying(content.faces.begin(), content.faces.end());
  for (Tag tag : oldShells) {
    Shell& shell = edit<Shell>(tag);
    // Faces that stay are dropped from the old lists first, so that `link` clears the pointers of
    // the leaving ones only. Wires and vertices are all cleared, and those that stay are linked
    // again at the end.
    for (Tags* list : {&shell.backFaces, &shell.frontFaces})
      std::erase_if(*list, [&](Tag face) { return staying.contains(face); });
    link(shell.backFaces, shell.frontFaces, shell.wireEdges, shell.vertex, 0);
    shell.backFaces = shell.frontFaces = shell.wireEdges = {};
    shell.vertex = 0;
  }
  for (Tag shell : oldShells)
    if (unclaimed.contains(shell)) destroy(shell);
  // Reads the body afresh, since makeRegion may have added to its regions. The lists are emptied
  // before the unclaimed regions are destroyed, and filled again below.
  for (Tag region : Tags(get<Body>(body).regions)) edit<Region>(region).shells.clear();
  for (Tag region : oldRegions)
    if (unclaimed.contains(region)) destroy(region);

  // Each number above 0 was given out together with a skin, so no place in the list is still 0.
  edit<Body>(body).regions = regions;
  for (std::size_t i = 0; i < regions.size(); ++i) edit<Region>(regions[i]).solid = layout.solidRegions[i];
  for (std::size_t i = 0; i < skins.size(); ++i) {
    const Skin& skin = *skins[i];
    Shell& shell = edit<Shell>(shells[i]);
    shell.region = regions[skin.region];
    shell.backFaces = skin.back;
    shell.frontFaces = skin.front;
    shell.wireEdges = skin.wires;
    shell.vertex = skin.vertex;
    // Follows the order of `skins`, so the shell that bounds a region comes first in its list.
    edit<Region>(shell.region).shells.push_back(shell.tag);
    link(skin.back, skin.front, skin.wires, skin.vertex, shell.tag);
  }
}

}  // namespace

void sortFinsRound(Tag edge, Tags& fins) {
  attempt([&] {
    const Path path = edgePath(edge);
    std::unordered_map<Tag, double> angles;
    // All angles are known before the sort starts, so a failure leaves the order untouched.
    for (Tag fin : fins) angles[fin] = angleRound(path, fin);
    std::ranges::stable_sort(fins, {}, [&](Tag fin) { return angles[fin]; });
    return true;
  });
}

BodyContent contentOf(Tag body) {
  BodyContent content{facesOf(get<Body>(body).tag)};
  for (Tag tag : shellsOf(body)) {
    const Shell& shell = get<Shell>(tag);
    content.wireEdges.insert(content.wireEdges.end(), shell.wireEdges.begin(), shell.wireEdges.end());
    if (shell.vertex) content.loneVertices.push_back(shell.vertex);
  }
  return content;
}

Filling fillingOf(Tag body) {
  const bool solid =
      std::ranges::any_of(get<Body>(body).regions, [](Tag region) { return get<Region>(region).solid; });
  return solid ? Filling::Solid : Filling::Void;
}

void arrangeShells(Tag body, const BodyContent& content, Filling filling) {
  Layout layout;
  // Faces come before wires, which look for a piece to hang on. Each lone vertex becomes a piece
  // of its own.
  addFacePieces(layout, content.faces);
  addWirePieces(layout, content.wireEdges);
  for (Tag vertex : content.loneVertices) layout.pieces.push_back({{Skin{.vertex = vertex}}});
  nest(layout.pieces, filling);
  assignRegions(layout, filling);
  install(body, content, layout);
  edit<Body>(body).type = typeOf(content, layout, filling);
}

Tag makeBody(const BodyContent& content, Filling filling) {
  const Tag body = makeBody();
  arrangeShells(body, content, filling);
  return body;
}

std::vector<Tags> connectedSets(const Tags& faces) {
  const TagPlaces index(faces);
  DisjointSets joined(faces.size());
  forEachEdge(faces, index, [&](Tag, const Tags& fins) {
    // Neighbours across an edge are joined whatever the order of the fins, so nothing is sorted
    // here.
    for (Tag fin : fins) joined.unite(index.at(faceOfFin(fins[0])), index.at(faceOfFin(fin)));
  });
  // The sets hold places in `faces`, which are replaced by the tags found there.
  std::vector<Tags> sets = joined.sets();
  for (Tags& set : sets)
    for (Tag& member : set) member = faces[member];
  return sets;
}

void turnCavities(const Tags& faces) {
  Layout layout;
  addFacePieces(layout, faces);
  std::vector<Piece>& pieces = layout.pieces;
  if (pieces.size() < 2 || !layout.manifold) return;
  std::ranges::for_each(pieces, measureSkins);
  findHolders(pieces);
  // A holder is turned before what it holds is compared with it. Of three nested spheres that all
  // face outwards, the middle one is turned; the innermost then differs from its holder and stays.
  for (int i : holdersFirst(pieces)) {
    Piece& piece = pieces[i];
    if (!piece.closed() || piece.holder < 0 || piece.insideOut != pieces[piece.holder].insideOut ||
        !liesWhollyIn(piece.skins[0].bounding, pieces[piece.holder].skins[0].bounding))
      continue;
    std::ranges::for_each(piece.skins[0].bounding, reverseFace);
    piece.insideOut = !piece.insideOut;
  }
}

void reverseBody(Tag body) {
  const BodyContent content = contentOf(body);
  for (Tag face : content.faces) reverseFace(face);
  // Front and back have changed places, so the shells of a body without material are worked out
  // again. A solid is not rearranged.
  if (fillingOf(body) == Filling::Void) arrangeShells(body, content, Filling::Void);
}

}  // namespace mil
