/*
 * Walks the chain of attributes, groups and memberships that hangs on an entity and puts what it
 * finds into the store. Attributes are made at once, from a definition that is built on first use
 * and then kept by row in definitions_. Groups cannot be filled so early: a membership only notes
 * its entity in taken_, and the group waits in groups_ until finishPart hands it to readGroup,
 * which follows those notes back to the members.
 */
#include "file/conventions.h"
#include "file/reader.h"
#include "store/attributes.h"

namespace mil::xt {
namespace {

constexpr Types attachedTypes{Type::Attribute, Type::Group, Type::Membership};

// The entry of a table whose codes start at 1.
template <class Table>
auto decodeFrom(const Table& table, Node node, Name field, std::size_t at = 0) {
  const int code = node.integer(field, at);
  // Code 1 gives table[0]; 0 and anything past the end of the table refuse the file before the
  // subscript is formed.
  if (code < 1 || code > std::ssize(table)) node.fail("has the unknown code " + std::to_string(code));
  return table[code - 1];
}

template <class Sequence>
Sequence readIntegers(Node node) {
  Sequence integers(node ? node.count("values") : 0, 0);
  for (std::size_t i = 0; i < integers.size(); ++i)
    integers[i] = static_cast<typename Sequence::value_type>(node.integer("values", i));
  return integers;
}

std::string readFieldName(Node node) {
  if (!node || node.type() == Type::Characters) return node ? node.text("values") : "";
  std::string name;
  // Field names are kept as ASCII: each UTF-16 unit from 0x80 on becomes one '?', so a surrogate
  // pair leaves two.
  for (char16_t unit : readIntegers<std::u16string>(node))
    name += unit < 0x80 ? static_cast<char>(unit) : '?';
  return name;
}

}  // namespace

void Reader::readAttached(Node node, Entity& owner) {
  for (Node item = node.link("attributes_groups", attachedTypes); item;
       item = item.link("next", attachedTypes)) {
    // Owners are compared by file index, so a chain that strays into another entity's items is
    // refused.
    item.expect(item.integer("owner") == node.index(), "is in the chain of an entity that does not own it");
    if (item.type() == Type::Attribute) {
      readAttribute(item, owner);
      continue;
    }
    // Groups wait until their members have been read.
    take(item);
    if (item.type() == Type::Membership) {
      // The row of a membership holds its member's record, not one of its own; readGroup relies on
      // this.
      taken_[item.row()].record = &owner;
    } else {
      item.expect(owner.tag == part_, "does not belong to a part");
      groups_.push_back(item);
    }
  }
}

void Reader::readAttribute(Node node, Entity& owner) {
  const Node definitionNode = node.need("definition", Type::Definition);
  const Definition& definition = readDefinition(definitionNode);
  // Equal lengths let field i of the attribute be read by the type of field i in the definition.
  node.expect(node.length() == definitionNode.length(), "has other fields than its definition");
  Attribute& attribute = make<Attribute>(node);
  attribute.definition = definition.tag;
  attribute.owner = owner.tag;
  attribute.fields.reserve(definition.fields.size());
  for (std::size_t i = 0; i < definition.fields.size(); ++i)
    attribute.fields.push_back(readField(node, i, definition.fields[i]));
  owner.attributes.push_back(attribute.tag);
  attributes_.push_back(attribute.tag);
}

// No address in a file is ever used.
Field Reader::readField(Node attribute, std::size_t at, FieldType type) {
  // An empty value still takes the pointer's place, so that later fields keep their positions.
  if (type == FieldType::Pointer) return std::vector<void*>();
  const Type valuesType = std::ranges::find(fieldKinds, type, &FieldKind::type)->values;
  const Node node =
      at < std::size_t(attribute.length()) ? attribute.looseLink("fields", valuesType, at) : Node();
  std::vector<double> values(node ? node.count("values") : 0);
  spend(attribute, values.size());
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = node.number("values", i);
  switch (type) {
    case FieldType::Integer:
    case FieldType::Tag: return readIntegers<std::vector<int>>(node);
    case FieldType::Real: return values;
    case FieldType::String: return readIntegers<std::string>(node);
    case FieldType::Unicode: return readIntegers<std::u16string>(node);
    default: {
      std::vector<Vec3> vectors;
      // Seven numbers give two vectors, and the seventh is left out. An axis takes two vectors,
      // hence the even count asked for below.
      for (std::size_t i = 0; i + 2 < values.size(); i += 3)
        vectors.push_back({values[i], values[i + 1], values[i + 2]});
      attribute.expect(type != FieldType::Axis || vectors.size() % 2 == 0, "has half an axis");
      return vectors;
    }
  }
}

const Definition& Reader::readDefinition(Node node) {
  // A reference into the cache, filled at the end, so that later attributes of this definition get
  // the same object.
  const Definition*& known = definitions_[node.row()];
  if (known) return *known;

  Definition definition;
  definition.name = node.need("identifier", Type::DefinitionName).text("string");
  spend(node, definition.name.size());
  definition.fileForm = {.typeId = node.integer("type_id")};
  for (std::size_t i = 0; i < definition.fileForm->actions.size(); ++i)
    definition.fileForm->actions[i] = static_cast<std::uint8_t>(node.integer("actions", i));
  // Flags go by position in ownerClasses; where the file has more or fewer of them, only the
  // common part is read.
  for (std::size_t i = 0; i < std::min(ownerClasses.size(), node.count("legal_owners")); ++i)
    if (node.integer("legal_owners", i)) definition.owners.push_back(ownerClasses[i]);

  // Without a names node fieldNames stays empty; with one it gets an entry for each field, blank
  // where the name is absent.
  const Node names = node.has("field_names") ? node.looseLink("field_names", Type::FieldNames) : Node();
  for (int i = 0; i < node.length(); ++i) {
    definition.fields.push_back(decodeFrom(fieldKinds, node, "fields", i).type);
    if (!names) continue;
    definition.fieldNames.push_back(
        readFieldName(names.looseLink("names", {Type::Characters, Type::Unicode}, i)));
    spend(names, definition.fieldNames.back().size());
  }
  known = &get<Definition>(adoptDefinition(definitionFromFile(std::move(definition))));
  return *known;
}

void Reader::readGroup(Node node) {
  Group& group = create<Group>();
  adopt(node, group);
  group.part = part_;
  group.memberClass = decodeFrom(memberClasses, node, "type");
  editPart(part_).groups.push_back(group.tag);
  walk(node, "first_member", Type::Membership, "next_member", "owning_group", [&](Node membership) {
    Entity& member = recordOf<Entity>(membership);
    taken_[membership.row()].record = nullptr;  // a cycle ends here
    // Groups are read one after another, so comparing with the last one joined is enough to skip
    // an entity listed twice.
    if (!member.memberOf().empty() && member.memberOf().back() == group.tag) return;
    member.attributes.joinGroup(group.tag);
    group.members.push_back(member.tag);
  });
}

}  // namespace mil::xt
