/*
 * Writes attribute definitions, attributes, groups, and the list through which a part's attributes
 * are found by definition. Definition nodes are kept in one place and handed out by `entryFor`, so
 * attributes with the same definition in the file share its node. Each attribute joins two chains,
 * that of its owner and that of its definition; the heads of the latter gather in
 * `firstAttributes_`. The list is made from those heads, so it has to come after the last
 * attribute of the part.
 */
#include <ranges>

#include "file/conventions.h"
#include "file/writer.h"

namespace mil::xt {
namespace {

constexpr int pointerList = 4;  // a list_type
constexpr std::size_t blockLength = 20;

// The position among a definition's legal owners.
std::size_t ownerPosition(Type type) {
  constexpr std::array types{Type::Assembly, Type::Instance, Type::Body,   Type::Shell, Type::Face,
                             Type::Loop,     Type::Edge,     Type::Vertex, Type::Group, Type::Plane,
                             Type::Line,     Type::Point,    Type::Region, Type::Fin};
  // Only the lengths are compared here. The order must match `ownerClasses` too, as `add` sets the
  // same places by that table.
  static_assert(types.size() == ownerClasses.size());
  // Any surface counts as a plane and any curve as a line, so a cylinder gives position 9 and a
  // circle 10.
  const Type general = surfaceTypes.has(type) ? Type::Plane : curveTypes.has(type) ? Type::Line : type;
  return std::ranges::find(types, general) - types.begin();
}

template <class Table, class Value, class Projection = std::identity>
int codeIn(const Table& table, Value value, Projection projection = {}) {
  // Codes count from 1, so whoever reads one back has to subtract 1 before indexing the table. A
  // value that is not in the table gives its size plus 1.
  return static_cast<int>(std::ranges::find(table, value, projection) - table.begin()) + 1;
}

Node addText(NodeTable& nodes, Type type, Name field, const std::string& text) {
  const Node node = nodes.add(type, text.size());
  node.setAll(field, text);
  return node;
}

// Null for an empty field, as which every pointer field is written.
Node writeValues(NodeTable& nodes, Type type, const Field& field) {
  return std::visit(
      [&]<class Values>(const Values& values) {
        using Value = typename Values::value_type;
        if (values.empty() || std::is_pointer_v<Value>) return Node();
        const Node node = nodes.add(type, values.size());
        // The return above acts only at run time; without this test the loop would still be
        // compiled for pointer values.
        if constexpr (!std::is_pointer_v<Value>)
          for (std::size_t i = 0; i < values.size(); ++i) node.set("values", values[i], i);
        return node;
      },
      field);
}

// A group of a class that files have no code for, such as planes, is written as mixed.
int memberCode(Class memberClass) {
  return codeIn(memberClasses, std::ranges::count(memberClasses, memberClass) ? memberClass : Class::Any);
}

}  // namespace

DefinitionNodes::Entry DefinitionNodes::entryFor(Tag tag, Node owner) {
  const bool onBody = owner.type() == Type::Body;
  // The key includes whether the owner is a body, because the form a definition takes in a file
  // depends on it.
  Entry& entry = known_[{tag, onBody}];
  if (!entry.node) {
    const Definition& own = get<Definition>(tag);
    const Definition inFile = definitionForFile(own, onBody);
    // Definitions that come out with the same name and fields share one node, even if their tags
    // differ. The entry also notes whether the name in the file differs from the definition's own.
    Node& node = written_[{inFile.name, inFile.fields}];
    if (!node) node = add(inFile);
    entry = {node, inFile.name != own.name};
  }
  // Done on every call, not just when the node is made: the node is shared, and each kind of owner
  // that turns up must be among its legal ones.
  entry.node.set("legal_owners", true, ownerPosition(owner.type()));
  return entry;
}

Node DefinitionNodes::add(const Definition& definition) {
  const Node node = nodes_.add(Type::Definition, definition.fields.size());
  node.set("identifier", addText(nodes_, Type::DefinitionName, "string", definition.name));
  node.set("type_id", definition.fileForm->typeId);
  node.setAll("actions", definition.fileForm->actions);
  for (std::size_t i = 0; i < ownerClasses.size(); ++i)
    node.set("legal_owners", std::ranges::count(definition.owners, ownerClasses[i]) > 0, i);
  for (std::size_t i = 0; i < definition.fields.size(); ++i)
    node.set("fields", codeIn(fieldKinds, definition.fields[i], &FieldKind::type), i);
  if (definition.fieldNames.empty()) return node;

  const Node names = nodes_.add(Type::FieldNames, definition.fieldNames.size());
  node.set("field_names", names);
  // An unnamed field leaves its place null, so that names and fields keep the same index.
  for (std::size_t i = 0; i < definition.fieldNames.size(); ++i)
    if (const std::string& name = definition.fieldNames[i]; !name.empty())
      names.set("names", addText(nodes_, Type::Characters, "values", name), i);
  return node;
}

void PartWriter::writeAttributes(const Entity& owner, Node node) {
  if (owner.attributes.empty() || !node.has("attributes_groups")) return;
  std::vector<std::pair<const Attribute*, Node>> written;
  for (Tag tag : owner.attributes) {
    const Attribute& attribute = get<Attribute>(tag);
    const auto [definition, standard] = definitions_.entryFor(attribute.definition, node);
    // Several definitions can become the same standard one in the file. An owner then keeps only
    // the first such attribute; other definitions may repeat.
    if (!standard || std::ranges::count(written | std::views::values, definition) == 0)
      written.emplace_back(&attribute, definition);
  }
  // Each attribute is put at the head of the chain, so going backwards leaves them in the owner's
  // order.
  for (const auto& [attribute, definition] : written | std::views::reverse)
    writeAttribute(*attribute, node, definition);
}

void PartWriter::writeAttribute(const Attribute& attribute, Node owner, Node definition) {
  const Node node = nodes_.add(Type::Attribute, definition.length());
  // This node does not come from `PartWriter::add`, so it has to be entered here for `numberNodes`
  // to give it an identifier.
  identified_.push_back({attribute.identifier, static_cast<std::uint32_t>(node.row())});
  node.set("definition", definition);
  node.set("owner", owner);
  prepend(owner, "attributes_groups", node);
  for (int i = 0; i < definition.length(); ++i)
    node.set("fields",
             writeValues(nodes_, fieldKinds[definition.integer("fields", i) - 1].values, attribute.fields[i]),
             i);

  // A reference into the table, so the last assignment makes this node the new head. Attributes A
  // and then B of one definition give the chain B, A.
  Node& first = firstAttributes_[definition.row()];
  node.set("next_of_type", first);
  if (first) first.set("previous_of_type", node);
  first = node;
}

void PartWriter::writeGroup(const Group& group) {
  const Node node = add(Type::Group, &group);
  node.set("owner", part_);
  node.set("type", memberCode(group.memberClass));
  prepend(part_, "attributes_groups", node);
  for (Tag tag : group.members | std::views::reverse) {
    // A file's group holds only what is in its own part.
    const Node* const found = entityNodes_.find(tag);
    const Node member = found ? *found : Node();
    if (!member || !member.has("attributes_groups")) continue;
    const Node membership = nodes_.add(Type::Membership);
    membership.set("owning_group", node);
    membership.set("owner", member);
    // One membership node sits in two chains, that of all groups and attributes of the member and
    // that of all members of the group.
    prepend(member, "attributes_groups", membership);
    prepend(node, "first_member", membership, "next_member", "previous_member");
  }
}

void PartWriter::writeAttributeList() {
  if (firstAttributes_.empty()) return;
  const Node list = nodes_.add(Type::List);
  part_.set("attribute_chains", list);
  list.set("owner", part_);
  list.set("list_type", pointerList);
  list.set("notransmit", true);
  list.set("list_length", firstAttributes_.size());
  list.set("block_length", blockLength);
  list.set("finger_index", 1);

  Node block;
  std::size_t count = 0;
  for (Node first : firstAttributes_ | std::views::values) {
    // Entries are dealt out in blocks of 20: 45 definitions give three blocks with 20, 20 and 5
    // entries, and the entry at index 20 opens the second block at place 0.
    const std::size_t at = count++ % blockLength;
    if (at == 0) {
      const Node next = nodes_.add(Type::ListBlock, blockLength);
      // The first block hangs on the list, each later one on the block before it.
      block ? block.set("next_block", next) : list.set("list_block", next);
      block = next;
    }
    block.set("entries", first, at);
    block.set("n_entries", at + 1);
  }
  // The finger stands at entry 1, so its block must be the first.
  list.set("finger_block", list.target("list_block"));
}

}  // namespace mil::xt
