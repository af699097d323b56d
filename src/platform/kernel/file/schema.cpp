/*
 * Works out the layout of a node type under a given schema by editing text. layoutOf joins the
 * base row into one string, applies the matching rows of the change table in order, and has
 * parseLayout cut the result into fields. The Layout constructor then gives each field its place
 * among the node's numbers. nextKnownSchema reads the same table, and both it and layoutOf need
 * the rows in ascending order of schema.
 */
#include "file/schema.h"

#include <algorithm>
#include <charconv>

namespace mil::xt {
namespace {

// From `schema` on (or, below the base, down), `before` becomes `after`; + marks the fields that the base
// lacks. With no `before`, `after` is the whole layout, its name first.
struct Change {
  int schema, type;
  // `before` must match whole words of the text as the earlier rows have left it: the 36001 row
  // for type 80 looks for the *16 that the 34101 row put there.
  std::string_view before, after;
};

// clang-format off
constexpr Change changes[] = {
  {12006, 80, "field_names legal_owners:l*14", "legal_owners:l*14"},
  {19008, 12, "owner", "+owner>1040"},
  {19008, 12, "vertex", "vertex +index_map_offset:d +index_map>82 +node_id_index_map>82 +schema_embedding_map>82"},
  {19008, 70, "", "LIST node_id:d +list_type:u +notransmit:l owner next previous list_length:d block_length:d "
                  "+finger_index:d +finger_block>1012 list_block"},
  {19008, 74, "next_block", "+index_map_offset:d next_block"},
  {19008, 101, "current_id:d", "current_id:d +index_map_offset:d +index_map>82 +schema_embedding_map>82"},
  {19008, 176, "", "PART_XMT_BLOCK n_entries:d index_map_offset:d index_map>82 schema_embedding_map>82 entries*>1005"},
  {25001, 12, "+schema_embedding_map>82", "+schema_embedding_map>82 +child>12 +lowest_node_id:d"},
  {25001, 19, "type:c", "type:c +owner>12"},
  {26105, 12, "vertex", "vertex +boundary_mesh>1006"},
  {28002, 41, "type:c", "type:c +term_use:c"},
  {28101, 10, "point", "point +mesh>1006 +polyline>1008"},
  {28101, 12, "point", "point +mesh>1006 +polyline>1008"},
  {28101, 12, "region edge vertex +boundary_mesh>1006", "+boundary_mesh>1006 +boundary_polyline>1008 region edge vertex"},
  {30000, 38, "end", "end +intersection_data"},
  {30000, 204, "", "INTERSECTION_DATA uv_type:u values:f*"},
  {31001, 10, "sub_instance", "sub_instance +mesh_offset_data"},
  {31001, 12, "+lowest_node_id:d", "+lowest_node_id:d +mesh_offset_data"},
  {31001, 176, "entries*>1005", "mesh_offset_data entries*>1005"},
  {33103, 10, "surface", "+lattice surface"},
  {33103, 12, "surface", "+lattice surface"},
  {33103, 100, "perspective_vector:v", "perspective_vector:v +precision"},
  {34101, 12, "shell", "shell +boundary_lattice"},
  {34101, 19, "shell", "shell +frame"},
  {34101, 80, "legal_owners:l*14", "+legal_owners:l*16"},
  {36001, 80, "+legal_owners:l*16", "+legal_owners:l*17"},
};
// clang-format on

bool appliesTo(const Change& change, int schema) {
  // The 19008 rows apply to 19008 and 25001 but not to 13006; the 12006 row applies to 12006 but
  // not to 13006.
  return change.schema < baseSchema ? schema <= change.schema : schema >= change.schema;
}

// The number after `mark` in the word, or `otherwise`.
int numberAfter(std::string_view word, char mark, int otherwise) {
  // from_chars leaves `otherwise` alone when no digit follows the mark. So "l*14" gives 14, while
  // "entries*>1005" gives the default for '*' and 1005 for '>'.
  if (const auto at = word.find(mark); at != word.npos)
    std::from_chars(word.data() + at + 1, word.data() + word.size(), otherwise);
  return otherwise;
}

FieldLayout parseField(std::string_view word) {
  FieldLayout field;
  field.added = word.starts_with('+');
  word.remove_prefix(field.added ? 1 : 0);
  field.name = word.substr(0, word.find_first_of(":*>"));
  if (const auto colon = word.find(':'); colon != word.npos) field.code = word[colon + 1];
  if (word.find('*') != word.npos) field.count = numberAfter(word, '*', FieldLayout::variable);
  field.pointerClass = numberAfter(word, '>', 0);
  return field;
}

// Every word of the text is followed by a space.
Layout parseLayout(Type type, std::string_view text) {
  const std::string name(text.substr(0, text.find(' ')));
  std::vector<FieldLayout> fields;
  // Skips runs of spaces, which arise where a base row has an empty common part.
  for (auto at = name.size(); (at = text.find_first_not_of(' ', at)) != text.npos; at = text.find(' ', at))
    fields.push_back(parseField(text.substr(at, text.find(' ', at) - at)));
  return {type, name, std::move(fields)};
}

}  // namespace

Layout::Layout(Type type, std::string name, std::vector<FieldLayout> fields)
    : type(type), name(std::move(name)), fields(std::move(fields)) {
  // For CIRCLE, the seven common fields take places 0 to 6 among the other numbers, while centre,
  // normal, x_axis and radius start at 0, 3, 6 and 9 among the reals.
  std::array<std::uint32_t, 2> offsets{};  // of the other numbers, and of the reals
  for (const FieldLayout& field : this->fields) {
    const std::uint32_t size = field.transmitted ? field.width() * std::max(field.count, 1) : 0;
    std::uint32_t& offset = offsets[field.isReal()];
    // A field outside the vocabulary gets no slot, but its size still moves the offset for those
    // after it.
    if (const std::size_t id = vocabulary.find(field.name); id < vocabulary.size)
      slots[id] = {offset, size, field.count == FieldLayout::variable, field.isReal()};
    offset += size;
  }
}

std::optional<Layout> layoutOf(Type type, int schema) {
  const auto spaced = [](std::string_view words) { return std::string(words) + " "; };
  std::string text;
  for (const LayoutText& base : baseLayouts)
    if (Type(base.type) == type) text = spaced(base.name) + spaced(base.common) + spaced(base.fields);
  for (const Change& change : changes) {
    // The spaces round `before` keep "point" from matching inside "boundary_point".
    if (Type(change.type) != type || !appliesTo(change, schema)) continue;
    if (change.before.empty())
      text = spaced(change.after);
    else
      text.replace(text.find(" " + spaced(change.before)) + 1, change.before.size(), change.after);
  }
  // Neither table gave a layout, as for type 176 under schema 13006; its only full row starts at
  // 19008.
  if (text.empty()) return {};
  return parseLayout(type, text);
}

int nextKnownSchema(int schema) {
  if (schema < baseSchema) return baseSchema;
  // Takes the first row above `schema`: 13006 gives 19008, and 36001 gives 0.
  const auto* next =
      std::ranges::find_if(changes, [&](const Change& change) { return change.schema > schema; });
  return next == std::end(changes) ? 0 : next->schema;
}

}  // namespace mil::xt
