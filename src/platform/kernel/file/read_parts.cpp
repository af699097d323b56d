/*
 * Finds the parts at the root of a file, reads each one once, and at the end refuses topology that
 * no part led to. readPart and readInstances call each other down the assembly tree, so the parts
 * placed in an assembly are complete before its instances are made. Throughout, part_ is the part
 * being read and has to be put back after a nested one. finishPart closes each part with its
 * construction geometry, attributes, groups and identifiers, and leaves groups_ and identified_
 * empty for the next.
 */
#include <ranges>
#include <unordered_set>
#include <utility>

#include "file/reader.h"
#include "store/attributes.h"

namespace mil::xt {
namespace {

constexpr int deepestAssembly = 200;
constexpr double mostPlacements = 1e7;
constexpr int highestIdentifier = 1 << 30;  // leaves room for those given later
constexpr double rigidTolerance = 1e-6;
constexpr int generalAffine = 16;  // in a transform's flag

std::vector<Node> partsOfBlocks(Node root, std::size_t nodeCount) {
  std::vector<Node> parts;
  std::unordered_set<int> blocks;
  for (Node block = root; block;
       block = block.has("next_block") ? block.link("next_block", root.type()) : Node()) {
    block.expect(blocks.insert(block.index()).second, "is in a cycle");
    const int count = block.integer("n_entries");
    // The list may run past the node count by one block at most, which bounds it when blocks name
    // the same parts repeatedly. readParts drops the repeats.
    block.expect(count >= 0 && count <= block.length() && parts.size() <= nodeCount,
                 "has a wrong count of entries");
    for (int i = 0; i < count; ++i) parts.push_back(block.need("entries", partTypes, i));
  }
  return parts;
}

std::vector<Node> partsOfPartition(Node world, std::size_t nodeCount) {
  std::vector<Node> parts;
  for (Node part : {world.link("body", Type::Body), world.link("assembly", Type::Assembly)})
    for (; part; part = part.looseLink("next", part.type())) {
      // Both chains together cannot hold more parts than the file has nodes, so reaching that
      // number proves a cycle.
      part.expect(parts.size() < nodeCount, "is in a cycle");
      parts.push_back(part);
    }
  return parts;
}

// Each row must have length 1 and be perpendicular to the others; a == b supplies the 1 or 0
// expected. The negated comparison makes a NaN fail as well.
bool hasOrthonormalRows(const Morph& morph) {
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b <= a; ++b)
      if (!(std::abs(dot(morph.row(a), morph.row(b)) - (a == b)) <= rigidTolerance)) return false;
  return true;
}

}  // namespace

Tags Reader::readParts() {
  Tags parts;
  std::unordered_set<Tag> listed;
  for (Node root : roots())
    if (const Tag part = readPart(root, 0); listed.insert(part).second) parts.push_back(part);
  refuseStrays();
  announceReceived(attributes_);
  return parts;
}

std::vector<Node> Reader::roots() {
  if (nodes_.rows.empty()) refuse("the file has no nodes");
  const Node root = nodes_.at(0);
  switch (root.type()) {
    case Type::Body:
    case Type::Assembly: return {root};
    case Type::PartBlock:
    case Type::ListBlock: return partsOfBlocks(root, nodes_.rows.size());
    case Type::World: return partsOfPartition(root, nodes_.rows.size());
    default: root.fail("cannot be the root of a file");
  }
}

Tag Reader::readPart(Node node, int depth) {
  Taken& taken = taken_[node.row()];
  // An assembly already known to be 150 high is refused at depth 60, though reading it again would
  // cost nothing.
  node.expect(depth + taken.height <= deepestAssembly, "is nested too deeply in assemblies");
  if (taken.record) {
    // The height stays 0 until the contents have been read, so a record with height 0 belongs to a
    // part that is still open further up.
    node.expect(taken.height > 0, "contains itself");
    return taken.record->tag;
  }
  // The record must be entered before the contents are read, or the test above could not see a
  // part that contains itself.
  const auto begin = [&](Entity& record) {
    part_ = record.tag;
    taken = {&record, part_};
  };
  if (node.type() == Type::Body) {
    Body& body = create<Body>();
    begin(body);
    readBody(node, body);
    finishPart(node, body);
    taken.height = 1;
  } else {
    Assembly& assembly = create<Assembly>();
    begin(assembly);
    readInstances(node, assembly, depth);
    finishPart(node, assembly);
  }
  return taken.record->tag;
}

// The parts come first, so that each is finished before the assembly's own entities are made.
void Reader::readInstances(Node node, Assembly& assembly, int depth) {
  std::vector<std::pair<Node, Node>> placed;
  int height = 0;
  double placements = 0;
  walk(node, "sub_instance", Type::Instance, "next_in_part", "assembly", [&](Node instance) {
    take(instance);
    const Node part = instance.need("part", partTypes);
    // Counts every placement with its multiplicity: two instances of an assembly that places 3
    // parts make 2 * (1 + 3) = 8. Small files can thus describe huge models.
    placements += 1 + placements_[readPart(part, depth + 1)];
    // readPart left part_ at the nested part.
    part_ = assembly.tag;
    height = std::max(height, taken_[part.row()].height);
    placed.emplace_back(instance, part);
  });
  node.expect(placements <= mostPlacements, "places more parts than can be handled");
  placements_[assembly.tag] = placements;
  taken_[node.row()].height = height + 1;

  for (const auto& [instanceNode, partNode] : placed) {
    Instance& instance = create<Instance>();
    adopt(instanceNode, instance);
    instance.assembly = assembly.tag;
    Entity& part = *taken_[partNode.row()].record;
    instance.part = part.tag;
    instance.transform = readTransform(instanceNode.link("transform", Type::Transform), instance.tag);
    assembly.instances.push_back(instance.tag);
    dynamic_cast<Part&>(part).placedBy.push_back(instance.tag);
  }
}

Tag Reader::readTransform(Node node, Tag instance) {
  if (!node) return 0;
  Transform& transform = make<Transform>(node);
  transform.instance = instance;
  auto& matrix = transform.morph.matrix;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) matrix[r][c] = node.real("rotation_matrix", 3 * r + c);
    matrix[r][3] = node.real("translation_vector", r);
  }
  // The corner holds the inverse of the file's scale: 2 is stored as 0.5.
  matrix[3][3] = 1 / node.real("scale");
  // isnormal turns down a determinant that is zero, subnormal, infinite or NaN.
  node.expect(matrix[3][3] > 0 && std::isnormal(transform.morph.determinant()), "is singular");
  node.expect(hasOrthonormalRows(transform.morph) || (node.integer("flag") & generalAffine),
              "has a rotation matrix that is no rotation");
  return transform.tag;
}

void Reader::finishPart(Node node, Part& part) {
  for (const auto& [head, types] : {std::pair{Name("surface"), surfaceTypes}, {Name("curve"), curveTypes}})
    for (Node shape = node.link(head, types); shape; shape = shape.link("next", types)) {
      GeometryRecord& record = readGeometry(shape);
      // A shape may be known already as the base of another, so having a record proves nothing;
      // being owned by this part means that the chain has come round.
      shape.expect(std::ranges::count(record.owners, part_) == 0, "is in a cycle");
      record.owners.push_back(part_);
      part.construction.push_back(record.tag);
    }
  walk(node, "point", Type::Point, "next", "owner",
       [&](Node point) { part.construction.push_back(readPoint(point, part_)); });

  // Attributes and groups come after the geometry, whose memberships must be noted before
  // readGroup looks for them.
  readAttached(node, *taken_[node.row()].record);
  for (Node group : std::exchange(groups_, {})) readGroup(group);

  // The file's figure is raised to the highest identifier in use: 10 with 25 in use gives 25. The
  // bounds cannot cross, as adopt records none above highestIdentifier.
  part.highestIdentifier =
      std::clamp(node.integer("highest_node_id"), dropRepeatedIdentifiers(), highestIdentifier);
  identified_.clear();
}

// An identifier that is not unique is dropped from all but the record read first, to be given anew when it is
// needed. Answers the highest. Identifiers are nearly always dense, and then one bit each tells the repeated;
// the rest are sorted.
int Reader::dropRepeatedIdentifiers() {
  constexpr std::size_t bitsPerRecord = 64;
  if (identified_.empty()) return 0;
  const int highest = std::ranges::max(identified_ | std::views::keys);
  // The bits are used only while they stay in proportion to the records: 1000 records allow
  // identifiers up to 64000, and beyond that the sort takes over.
  if (std::size_t(highest) <= bitsPerRecord * identified_.size()) {
    std::vector<bool> seen(std::size_t(highest) + 1);
    for (const auto& [identifier, record] : identified_)
      if (seen[identifier])
        record->identifier = 0;
      else
        seen[identifier] = true;
    return highest;
  }
  // Stability keeps the record read first at the head of its equals, so it is the one that keeps
  // the identifier.
  std::ranges::stable_sort(identified_, {}, &std::pair<int, Entity*>::first);
  for (auto at = identified_.begin(); at != identified_.end(); ++at)
    if (at != identified_.begin() && at->first == (at - 1)->first) at->second->identifier = 0;
  return highest;
}

void Reader::adopt(Node node, Entity& record) {
  taken_[node.row()].record = &record;
  // An identifier outside 1 to highestIdentifier is passed over rather than refused, and the
  // record goes without it.
  if (const int id = node.has("node_id") ? node.integer("node_id") : 0; id > 0 && id <= highestIdentifier) {
    record.identifier = id;
    identified_.emplace_back(id, &record);
  }
  if (node.has("attributes_groups")) readAttached(node, record);
}

// A chain that was cut would otherwise lose part of the model in silence.
void Reader::refuseStrays() {
  constexpr Types topology{Type::Assembly, Type::Instance, Type::Body, Type::Region, Type::Shell,
                           Type::Face,     Type::Loop,     Type::Fin,  Type::Edge,   Type::Vertex};
  // A row that was never taken has no part.
  for (std::size_t row = 0; row < taken_.size(); ++row)
    if (!taken_[row].part && topology.has(nodes_.rows[row].layout->type))
      nodes_.at(row).fail("is not reached from any part of the file");
}

}  // namespace mil::xt
