/*
 * Changes how regions divide a body: one body is merged into a void region of another, a region is
 * filled or emptied, or the shells are arranged anew. Merging and filling edit the existing
 * records and then set the body's type to suit.
 */
#include <utility>

#include "building/building.h"
#include "topology/assemble.h"

namespace mil {
namespace {

BodyType combinedType(BodyType a, BodyType b) {
  const auto points = [](BodyType type) { return type == BodyType::Minimum || type == BodyType::Acorn; };
  // An empty body adds nothing, so the other's type stands; taking the maximum relies on Empty
  // being the lowest value. Otherwise two Minimum bodies give Acorn, two sheets a sheet, and a
  // wire with a sheet General.
  if (a == BodyType::Empty || b == BodyType::Empty) return std::max(a, b);
  return points(a) && points(b) ? BodyType::Acorn : a == b ? a : BodyType::General;
}

void moveGroupsAndConstruction(Tag from, Tag to) {
  // The list is emptied as it is read, so the later destruction of the old body finds no groups to
  // take along.
  for (Tag group : std::exchange(edit<Body>(from).groups, {})) {
    edit<Group>(group).part = to;
    edit<Body>(to).groups.push_back(group);
  }
  for (Tag tag : std::exchange(edit<Body>(from).construction, {})) {
    // A point has one owner, while other geometry has a list in which only this body's entry
    // changes.
    if (is<Point>(tag))
      edit<Point>(tag).owner = to;
    else
      std::ranges::replace(edit<GeometryRecord>(tag).owners, from, to);
    edit<Body>(to).construction.push_back(tag);
  }
}

bool isSolid(Tag shell) { return get<Region>(get<Shell>(shell).region).solid; }

BodyType typeFromRegions(Tag body) {
  const BodyContent content = contentOf(body);
  const auto manifold = [](Tag edge) { return get<Edge>(edge).fins.size() <= 2; };
  const auto skin = [](Tag face) {
    return isSolid(get<Face>(face).backShell) && !isSolid(get<Face>(face).frontShell);
  };
  if (!content.wireEdges.empty() || !content.loneVertices.empty() ||
      !std::ranges::all_of(edgesOf(body), manifold))
    return BodyType::General;
  if (fillingOf(body) == Filling::Void) return BodyType::Sheet;
  // Every face must have solid behind and void in front; one between two solid regions makes the
  // body General.
  return std::ranges::all_of(content.faces, skin) ? BodyType::Solid : BodyType::General;
}

}  // namespace

void combineInto(Tag region, Tag body) {
  const Tag target = get<Region>(region).body;
  require(target != body && !get<Region>(region).solid);
  const Tags regions = get<Body>(body).regions;
  // The body's first region dissolves into the one that receives it, so only its shells move.
  // Further regions move whole.
  for (Tag shell : std::exchange(edit<Region>(regions[0]).shells, {})) {
    edit<Shell>(shell).region = region;
    edit<Region>(region).shells.push_back(shell);
  }
  for (std::size_t i = 1; i < regions.size(); ++i) {
    edit<Region>(regions[i]).body = target;
    edit<Body>(target).regions.push_back(regions[i]);
  }
  // Leaves the body just its emptied region, so that destroying it does not reach what has moved.
  edit<Body>(body).regions = {regions[0]};
  edit<Body>(target).type = combinedType(get<Body>(target).type, get<Body>(body).type);
  moveGroupsAndConstruction(body, target);
  destroy(body);
}

void fillRegion(Tag region, bool solid) {
  const Tag body = get<Region>(region).body;
  if (get<Region>(region).solid == solid) return;
  // The body's first region is not to be changed; asking for the state it already has returns
  // above.
  require(get<Body>(body).regions[0] != region, Result::CannotDo);
  edit<Region>(region).solid = solid;
  // Turns faces that now have material only in front, so that it lies behind them again. The
  // shells trade places with the turn. Faces with solid on both sides stay.
  for (Tag tag : facesOf(region))
    if (const Face& face = get<Face>(tag); isSolid(face.frontShell) && !isSolid(face.backShell)) {
      reverseFace(tag);
      setShells(tag, face.frontShell, face.backShell);
    }
  edit<Body>(body).type = typeFromRegions(body);
}

void repairShells(Tag body) {
  if (get<Body>(body).type == BodyType::Solid) std::ranges::for_each(lumpsOf(body), turnCavities);
  arrangeShells(body, contentOf(body), fillingOf(body));
}

}  // namespace mil
