/*
 * Finds attribute definitions by name, attaches attributes and group membership to entities, and
 * numbers the entities of a part. Definitions that share a name are tied together by the tag of
 * the first, which also keys the callbacks, so each of them leads to the same entry. Split and
 * received attributes are reported through those callbacks. identifierOf settles a part's
 * identifiers when one is asked for, and remembers that until the shell epoch changes.
 */
#include "store/attributes.h"

#include <map>
#include <unordered_set>

#include "store/links.h"
#include "store/navigate.h"

namespace mil {
namespace {

std::map<std::string, Tags, std::less<>> definitionsByName;
std::map<Tag, AttributeCallbacks> callbacksByDefinition;

// The parts whose identifiers are known to be distinct.
struct {
  std::uint64_t epoch = 0;
  std::unordered_set<Tag> parts;
} settled;

Field emptyField(FieldType type) {
  switch (type) {
    case FieldType::Integer:
    case FieldType::Tag: return std::vector<int>{};
    case FieldType::Real: return std::vector<double>{};
    case FieldType::String: return std::string{};
    case FieldType::Vector:
    case FieldType::Position:
    case FieldType::Direction:
    case FieldType::Axis: return std::vector<Vec3>{};
    case FieldType::Pointer: return std::vector<void*>{};
    case FieldType::Unicode: return std::u16string{};
  }
  throw Failure{Result::BadArgument};
}

Tag namesakeOf(Tag attribute) { return get<Definition>(get<Attribute>(attribute).definition).firstOfName; }

Tags answeringTo(const Tags& attributes, Tag definition) {
  Tags found;
  // Compared with the tag directly, so the definition given must be the first of its name, as the
  // keys of callbacksByDefinition are.
  for (Tag attribute : attributes)
    if (is<Attribute>(attribute) && namesakeOf(attribute) == definition) found.push_back(attribute);
  return found;
}

void predefine(std::string_view name, std::vector<Class> owners) {
  Definition definition;
  definition.name = name;
  definition.owners = std::move(owners);
  definition.fields = {FieldType::Real};
  adoptDefinition(std::move(definition));
}

void giveIdentifier(Tag part, Tag member) {
  const int identifier = ++editPart(part).highestIdentifier;
  setIdentifier(member, identifier);
}

}  // namespace

Tag findDefinition(std::string_view name) {
  const auto found = definitionsByName.find(name);
  return found == definitionsByName.end() ? 0 : found->second.front();
}

Tag adoptDefinition(Definition definition) {
  Tags& namesakes = definitionsByName[definition.name];
  // Only the fields are compared: on a match the known definition stands, and the owners of the
  // one passed in are dropped.
  for (Tag known : namesakes)
    if (get<Definition>(known).fields == definition.fields) return known;
  auto& made = static_cast<Definition&>(insert(std::make_unique<Definition>(std::move(definition))));
  namesakes.push_back(made.tag);
  // Set after the push, so the first of a name refers to itself. If tag 40 was adopted first and
  // 57 follows with other fields, both hold 40.
  made.firstOfName = namesakes.front();
  return made.tag;
}

void forgetDefinitions() {
  definitionsByName.clear();
  callbacksByDefinition.clear();
}

void resetDefinitions() {
  // Without this, adoptDefinition would return the earlier definitions instead of making new ones.
  forgetDefinitions();
  predefine(colourName, {Class::Body, Class::Face, Class::Edge});
  predefine(colour2Name, {Class::Assembly, Class::Instance, Class::Body});
  predefine("ATTRIB_XNORVA_TRANSLUCENCY", {Class::Body, Class::Face});
  predefine("ATTRIB_XNORVA_TRANSPARENCY_2", {Class::Assembly, Class::Instance, Class::Body});
}

bool canOwn(Tag owner, const Definition& definition) {
  // A definition with no owner classes can be owned by nothing.
  return std::ranges::any_of(definition.owners, [&](Class c) { return isOfClass(owner, c); });
}

bool answersTo(Tag attribute, Tag definition) {
  return get<Attribute>(attribute).definition == definition ||
         namesakeOf(attribute) == get<Definition>(definition).firstOfName;
}

AttributeCallbacks& callbacksOf(Tag definition) {
  return callbacksByDefinition[get<Definition>(definition).firstOfName];
}

void addToGroup(Tag group, Tag member) {
  // A repeated call changes nothing, so neither list gets a duplicate.
  if (std::ranges::count(entity(member).memberOf(), group)) return;
  edit<Group>(group).members.push_back(member);
  editEntity(member).attributes.joinGroup(group);
}

Attribute& addAttribute(Tag owner, Tag definition) {
  const auto& types = get<Definition>(definition).fields;
  Entity& holder = editEntity(owner);
  auto& attribute = create<Attribute>();
  attribute.definition = definition;
  attribute.owner = owner;
  attribute.fields.reserve(types.size());
  for (FieldType type : types) attribute.fields.push_back(emptyField(type));
  holder.attributes.push_back(attribute.tag);
  return attribute;
}

void copyAttributes(Tag from, Tag to) {
  // Walks a copy, because addAttribute appends to the owner's list, which is this same one if both
  // tags are equal.
  for (Tag tag : Tags(entity(from).attributes)) {
    const auto& original = get<Attribute>(tag);
    addAttribute(to, original.definition).fields = original.fields;
  }
}

void inheritAfterSplit(Tag original, Tag made) {
  copyAttributes(original, made);
  for (Tag group : entity(original).memberOf()) addToGroup(group, made);
  for (const auto& [definition, callbacks] : callbacksByDefinition) {
    if (!callbacks.functions.split || !callbacks.on.split) continue;
    // Gathered afresh for each definition, after the copying above, so a callback finds the new
    // entity already with its attributes and groups.
    const Tags attributes = answeringTo(entity(original).attributes, definition);
    if (!attributes.empty()) callbacks.functions.split(original, attributes, made);
  }
}

void announceReceived(const Tags& attributes) {
  for (const auto& [definition, callbacks] : callbacksByDefinition) {
    if (!callbacks.functions.receive || !callbacks.on.receive) continue;
    // One call per owner: attributes 31 and 32 on face 7 and 33 on face 9 make two calls, with
    // {31, 32} and {33}.
    std::map<Tag, Tags> byOwner;
    for (Tag attribute : answeringTo(attributes, definition))
      byOwner[get<Attribute>(attribute).owner].push_back(attribute);
    for (const auto& [owner, owned] : byOwner) callbacks.functions.receive(owner, owned);
  }
}

// Where bodies were joined two entities may claim one identifier; the older keeps it. Files have no place
// for a fin's, so fins only get one on demand.
void settleIdentifiers(Tag owner) {
  const Tags members = everythingIn(owner);
  Tags claimants, claims;
  // Starts from the part's own count, so new numbers stay above those already counted.
  int highest = part(owner).highestIdentifier;
  for (Tag tag : members) {
    const Entity& member = entity(tag);
    if (tag == owner || (member.kind == Kind::Fin && !member.identifier)) continue;
    claimants.push_back(tag);
    claims.push_back(member.identifier);
    highest = std::max(highest, member.identifier);
  }
  // A large part's identifiers lie close together, and are told apart by one bit each.
  std::optional<TagBits> bits = TagBits::over(claims);
  std::unordered_set<int> taken;
  const auto isFirstClaim = [&](int identifier) {
    return bits ? bits->insert(identifier) : taken.insert(identifier).second;
  };
  Tags needy;
  // Claims 5, 0, 5, 9 leave the second and third needy; with a highest of 9 they get 10 and 11.
  for (std::size_t i = 0; i < claims.size(); ++i)
    if (claims[i] <= 0 || !isFirstClaim(claims[i])) needy.push_back(claimants[i]);
  constexpr int roomToCount = std::numeric_limits<int>::max() / 2;
  if (highest > roomToCount) {  // only a damaged file comes so high
    highest = 0;
    // Everything but the part is renumbered from 1, fins without an identifier included.
    needy = members;
    std::erase(needy, owner);
  }
  // Must precede the loop below, since giveIdentifier counts on from this value and could
  // otherwise repeat a claimed number.
  if (highest != part(owner).highestIdentifier) editPart(owner).highestIdentifier = highest;
  for (Tag tag : needy) giveIdentifier(owner, tag);
}

int identifierOf(Tag tag) {
  const Tag owner = partOf(tag);
  if (!owner || owner == tag) return 0;
  if (settled.epoch != shellEpoch()) settled.parts = {};
  // The insertion succeeds once per part and epoch, so later calls skip the walk over the whole
  // part.
  if (settled.parts.insert(owner).second) settleIdentifiers(owner);
  // Reached by fins, which settling passes over while they have no identifier.
  if (!entity(tag).identifier) giveIdentifier(owner, tag);
  // Read again after the edits above, so that an epoch moved by them does not discard the parts
  // just settled.
  settled.epoch = shellEpoch();
  return entity(tag).identifier;
}

}  // namespace mil
