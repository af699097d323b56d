// Solids that lie inside each other become one: the skins within a solid are its voids, and those within
// a void its islands.
#include <utility>

#include "building/ps_createbody.h"
#include "checks/faults.h"
#include "session/ps_rollback.h"

namespace {

using Clash = VORNMILClashTypeEnm;

// Children lie inside their parent; siblings lie inside none of each other.
struct Node {
  Ps_BodyTag body;
  VORNMILBox box;
  VORNDynamicArray<Node> children;
};
using Level = VORNDynamicArray<Node>;

Clash clashOf(const Node& a, const Node& b) {
  if (!a.box.overlaps(b.box)) return Clash::Other;
  // Bodies that cannot be compared stay apart, which loses nothing.
  std::vector<Clash> clashes;
  ignore(VORNMILFindTplgyClash(a.body, b.body, clashes), Dropped::Preset);
  return elementAt(clashes, 0);
}

void insert(Node node, Level& chain) {
  std::optional<std::size_t> place;
  for (Node& sibling : chain) {
    const Clash clash = clashOf(sibling, node);
    if (clash == Clash::SecondInsideFirst && !place) return insert(std::move(node), sibling.children);
    if (clash != Clash::FirstInsideSecond) continue;
    place = place.value_or(&sibling - chain.data());
    node.children.push_back(std::exchange(sibling, {}));
  }
  chain.insert(chain.begin() + place.value_or(chain.size()), std::move(node));
  std::erase_if(chain, [](const Node& moved) { return !moved.body; });
}

void turnRightWayOut(Ps_BodyTag body) {
  constexpr int enoughFaults = 100;  // for an inside-out shell to be among them
  if (bodyFaults(body, checkOnly(Ps_Tests::Shells | Ps_Tests::Structure, enoughFaults))
          .has(Ps_FaultState::InsideOut))
    asserted(VORNMILReverseBodyOrientation(body));
}

// The tools that cannot be joined are left over.
void join(int target, const VORNMILTags& tools, Ps_Bodies& leftOver) {
  VORNMILTags results;
  if (!tools.empty() && !Ps_Rollback::guarded([&] {
        return ok(VORNMILBodyDoBoolean2(target, tools, results)) && results.size() == 1;
      }))
    appendAll(leftOver, handlesOf<Ps_BodyTag>(tools));
}

void subtract(int target, const VORNMILTags& tools, Ps_Bodies& leftOver) {
  VORNMILTags pieces;
  asserted(VORNMILBodySubtractBodies(target, tools, pieces));
  if (pieces.size() > 1) join(target, {pieces.begin() + 1, pieces.end()}, leftOver);
}

void combine(Node& root, Ps_Bodies& leftOver) {
  Level level = std::move(root.children);
  for (bool voids = true; !level.empty(); voids = !voids) {
    Level next;
    VORNMILTags tools;
    for (const Node& node : level) {
      turnRightWayOut(node.body);
      tools.push_back(node.body);
      appendAll(next, node.children);
    }
    (voids ? subtract : join)(root.body, tools, leftOver);
    level = std::move(next);
  }
}

}  // namespace

Ps_Bodies Ps_CreateBody::resolveContainment(const Ps_Bodies& bodies) {
  if (bodies.size() <= 1) return bodies;
  Level roots;
  Ps_Bodies result, leftOver, others;
  for (Ps_BodyTag body : bodies)
    if (body.getBodyType() == Ps_BodyType::Solid)
      insert({body, askOr(VORNMILBounds, body)}, roots);
    else
      others.push_back(body);
  for (Node& root : roots) {
    combine(root, leftOver);
    if (isEntity(root.body)) result.push_back(root.body);
  }
  appendAll(result, leftOver);
  appendAll(result, others);
  return result;
}
