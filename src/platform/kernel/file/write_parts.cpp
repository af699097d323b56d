/*
 * Builds the node table for a list of parts, together with every part that their assemblies place.
 * `writeParts` first gives each part its node and then lets one `PartWriter` after another fill
 * them. Inside `write` the order counts: a body's geometry goes before construction, so that it
 * lands in the boundary chains; groups look up the nodes of their members and so follow both; the
 * attribute list and the numbering come last, because they work on what all earlier steps have
 * collected.
 */
#include <ranges>
#include <unordered_set>

#include "file/writer.h"
#include "store/attributes.h"
#include "store/links.h"

namespace mil::xt {
namespace {

constexpr double sizeOfBox = 2 * VORNMILLimits::sizeBox;
// Bits that add up in a transform's `flag`.
enum Motion { Translation = 1, Rotation = 2, Scaling = 4, Reflection = 8, GeneralAffine = 16 };

// The kernel takes a matrix as rigid within a looser tolerance than readers of files do. Nothing for one that
// is not rigid even by the kernel's.
std::optional<std::array<Vec3, 3>> orthonormalRows(const Morph& morph) {
  constexpr double exact = 1e-13, rigid = 1e-5;
  const std::array rows{morph.row(0), morph.row(1), morph.row(2)};
  // The second row loses its share along the first before it is scaled to length 1, which makes
  // the two perpendicular.
  const Vec3 x = unit(rows[0]), y = unit(rows[1] - dot(rows[1], x) * x);
  // The cross product alone would always be right-handed; the sign keeps a reflection a
  // reflection.
  const Vec3 z = cross(x, y) * (morph.determinant() > 0 ? 1 : -1);
  const double error = std::max({distance(x, rows[0]), distance(y, rows[1]), distance(z, rows[2])});
  // An error of 1e-3 gives nothing, one of 1e-8 the corrected rows, and one of 1e-14 the rows
  // exactly as they were.
  if (error > rigid) return {};
  return error <= exact ? rows : std::array{x, y, z};
}

}  // namespace

std::unique_ptr<NodeTable> writeParts(const Tags& parts) {
  for (Tag tag : parts) part(tag);
  auto nodes = std::make_unique<NodeTable>();
  const Tags roots = withoutRepeats(parts);
  // A single root needs no block to hold it. Otherwise the block is added before all parts and so
  // comes first in the table.
  const Node block = roots.size() == 1 ? Node() : nodes->add(Type::PartBlock, roots.size());

  Tags all;
  std::unordered_map<Tag, Node> partNodes;
  const auto include = [&](Tag tag) {
    if (partNodes.contains(tag)) return;
    partNodes[tag] = nodes->add(is<Body>(tag) ? Type::Body : Type::Assembly);
    all.push_back(tag);
  };
  for (Tag root : roots) include(root);
  // `include` appends to `all` during the loop, so it goes by index; iterators could be left
  // dangling. This also reaches assemblies within assemblies, and a part that is placed twice is
  // still taken once.
  for (std::size_t i = 0; i < all.size(); ++i)
    if (const auto* assembly = find<Assembly>(all[i]))
      for (Tag instance : assembly->instances) include(get<Instance>(instance).part);

  if (block) block.set("n_entries", roots.size());
  for (std::size_t i = 0; block && i < roots.size(); ++i) block.set("entries", partNodes[roots[i]], i);
  DefinitionNodes definitions(*nodes);
  // All parts have nodes by now, so an instance can point to a part that is filled later. The
  // definitions are shared by all writers.
  for (Tag tag : all) PartWriter(*nodes, definitions, tag, partNodes[tag]).write(partNodes);
  return nodes;
}

void PartWriter::write(const std::unordered_map<Tag, Node>& partNodes) {
  settleIdentifiers(tag_);
  // The part's node was not made by `add`, so it is entered here for lookups by tag.
  entityNodes_[tag_] = part_;
  part_.set("res_size", sizeOfBox);
  part_.set("res_linear", resolution);
  part_.set("state", 1);
  if (const auto* body = find<Body>(tag_))
    writeBody(*body);
  else
    writeInstances(get<Assembly>(tag_), partNodes);
  writeConstruction();
  for (Tag group : part(tag_).groups | std::views::reverse) writeGroup(get<Group>(group));
  // The part's own attributes come after its groups, and so stand before them in the chain they
  // share, which is filled from the front.
  writeAttributes(entity(tag_), part_);
  writeAttributeList();
  numberNodes();
}

void PartWriter::writeInstances(const Assembly& assembly, const std::unordered_map<Tag, Node>& partNodes) {
  part_.set("type", 1);
  for (Tag tag : assembly.instances | std::views::reverse) {
    const Instance& instance = get<Instance>(tag);
    const Node node = add(Type::Instance, &instance), placed = partNodes.at(instance.part);
    node.set("type", 1);
    node.set("part", placed);
    node.set("assembly", part_);
    // An instance is in two chains, that of the assembly it belongs to and that of the part it
    // places, which may be under several assemblies.
    prepend(part_, "sub_instance", node, "next_in_part", "prev_in_part");
    prepend(placed, "ref_instance", node, "next_of_part", "prev_of_part");
    if (!instance.transform) continue;
    const Node transform = writeTransform(get<Transform>(instance.transform));
    transform.set("owner", node);
    node.set("transform", transform);
  }
}

Node PartWriter::writeTransform(const Transform& transform) {
  const Morph& morph = transform.morph;
  const auto rigid = orthonormalRows(morph);
  const std::array rows = rigid.value_or(std::array{morph.row(0), morph.row(1), morph.row(2)});
  constexpr double unitScale = 1e-6;  // as the kernel judges an instance's
  // The scale is the inverse of the last matrix element: 0.5 gives 2. Values within 1e-6 of 1
  // count as no scaling.
  const double scale = std::abs(morph.matrix[3][3] - 1) <= unitScale ? 1 : 1 / morph.matrix[3][3];
  const Vec3 shift = morph.mapPoint({}) / scale;

  const Node node = add(Type::Transform, &transform);
  // A plain move gives 1. A pure mirror gives 8 and also 2, since its rows differ from the
  // identity's, so 10 in all.
  int flag = (length(shift) > 0 ? Translation : 0) | (scale != 1 ? Scaling : 0) |
             (morph.determinant() < 0 ? Reflection : 0) | (rigid ? 0 : GeneralAffine);
  for (int r = 0; r < 3; ++r) {
    node.set("rotation_matrix", rows[r], r);
    if (distance(rows[r], Morph().row(r)) > 0) flag |= Rotation;
  }
  node.set("translation_vector", shift);
  node.set("scale", scale);
  node.set("flag", flag);
  return node;
}

void PartWriter::writeConstruction() {
  // Must be set after the topology is written, as `addShape` picks its chains by it.
  construction_ = true;
  for (Tag tag : part(tag_).construction | std::views::reverse) {
    if (is<Point>(tag))
      writePoint(tag, part_, "point");
    else if (dynamic_cast<const Curve*>(get<GeometryRecord>(tag).shape.get()))
      curveNode(tag, {});
    else
      surfaceNode(tag);
  }
}

Node PartWriter::add(Type type, const Entity* record) {
  const Node node = nodes_.add(type);
  Node* const known = record ? &entityNodes_[record->tag] : nullptr;
  // A record can get several nodes, such as one for each sense of a curve. Only the first takes
  // its identifier and attributes and is found by its tag; the others ask for 0, which means any
  // number.
  const bool first = known && !*known;
  if (first) *known = node;
  // Fins are left out of the numbering altogether.
  if (type != Type::Fin)
    identified_.push_back({first ? record->identifier : 0, static_cast<std::uint32_t>(node.row())});
  if (first) writeAttributes(*record, node);
  return node;
}

Node PartWriter::nodeOf(Tag tag) const {
  if (!tag) return {};
  const Node* const found = entityNodes_.find(tag);
  // Unlike `writeGroup`, which skips members without a node, callers here depend on one, so its
  // absence is an error.
  if (!found || !*found) throw std::out_of_range("an entity of the part has no node");
  return *found;
}

// Each identifier goes to the first node that wants it. Geometry that several parts share has an identifier
// from only one of them, which may be taken here. The rest are numbered on from the highest, by the
// identifier they wanted and then in order. Identifiers are nearly always dense, and then one bit each tells
// the taken.
void PartWriter::numberNodes() {
  constexpr std::size_t bitsPerNode = 64;
  int highest = part(tag_).highestIdentifier;
  for (const Identified& node : identified_) highest = std::max(highest, node.wanted);
  // With 100 nodes the bits are used up to an identifier of 64 * 101 = 6464, and a hash set beyond
  // that. One stray high number thus cannot make the table huge.
  const bool dense = highest >= 0 && std::size_t(highest) <= bitsPerNode * (identified_.size() + 1);
  std::vector<bool> denseTaken(dense ? std::size_t(highest) + 1 : 0);
  std::unordered_set<int> sparseTaken;
  const auto isFirstClaim = [&](int wanted) {
    if (!dense) return sparseTaken.insert(wanted).second;
    const bool first = !denseTaken[wanted];
    denseTaken[wanted] = true;
    return first;
  };

  const auto number = [&](const Identified& node, int identifier) {
    nodes_.at(node.row).set("node_id", identifier);
  };
  std::vector<Identified> renumbered;
  for (const Identified& node : identified_)
    if (node.wanted > 0 && isFirstClaim(node.wanted))
      number(node, node.wanted);
    else
      renumbered.push_back(node);
  // If the nodes want 5, 0, 5 and 3 and the highest is 5, the first 5 and the 3 are kept. The 0
  // sorts before the second 5, so they get 6 and 7, and 7 is recorded as the highest. The stable
  // sort keeps equal wishes in the order in which their nodes were made.
  std::ranges::stable_sort(renumbered, {}, &Identified::wanted);
  for (const Identified& node : renumbered) number(node, ++highest);
  part_.set("highest_node_id", highest);
}

}  // namespace mil::xt
