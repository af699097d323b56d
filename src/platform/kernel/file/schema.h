// The layouts of the nodes of a transmit file: the one table that reading and writing share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mil::xt {

// The values must equal the type numbers in the layout tables, since layoutOf compares the two
// after a cast. Not every row has a name here: types 102, 121 and 163, for example, are reached
// only by their number.
enum class Type {
  // Has no row in either table, so layoutOf returns nothing for it.
  Terminator = 1,
  Assembly = 10,
  Instance = 11,
  Body = 12,
  Shell = 13,
  Face = 14,
  Loop = 15,
  Edge = 16,
  // Its layout has no node_id, so code that handles all topology nodes alike can't count on that
  // field.
  Fin = 17,
  Vertex = 18,
  Region = 19,
  Point = 29,
  Line = 30,
  Circle = 31,
  Ellipse = 32,
  Intersection = 38,
  Chart = 40,
  Limit = 41,
  SplineVertices = 45,
  Plane = 50,
  Cylinder = 51,
  Cone = 52,
  Sphere = 53,
  Torus = 54,
  Blend = 56,
  BlendBoundary = 59,
  Offset = 60,
  Swept = 67,
  Spun = 68,
  // From schema 19008 on a whole new layout replaces the base row, so edits to that row affect
  // older schemas only.
  List = 70,
  ListBlock = 74,
  DefinitionName = 79,
  Definition = 80,
  Attribute = 81,
  Integers = 82,
  Reals = 83,
  Characters = 84,
  Positions = 85,
  Vectors = 86,
  Axes = 87,
  TagValues = 88,
  Directions = 89,
  Group = 90,
  Membership = 91,
  Unicode = 98,
  FieldNames = 99,
  Transform = 100,
  World = 101,
  ForeignSurface = 120,
  BSurface = 124,
  SurfaceData = 125,
  NurbsSurface = 126,
  Multiplicities = 127,
  KnotValues = 128,
  ForeignCurve = 130,
  TrimmedCurve = 133,
  BCurve = 134,
  CurveData = 135,
  NurbsCurve = 136,
  SPCurve = 137,
  GeometricOwner = 141,
  // Missing from the base schema; its layout exists from 19008 on.
  PartBlock = 176,
  // Marks where a range begins: 200 has no layout itself, and the only one above it is that of
  // 204, from schema 30000 on.
  FirstFaceted = 200,
};

// The schema that baseLayouts describes. Changes with a lower number are applied downwards from
// here, the others upwards, so moving it means rewriting both tables.
inline constexpr int baseSchema = 13006;
// Files of older schemas have layouts that are not known.
inline constexpr int oldestSchema = 12006;

// A field is name[:code][*count][>class]. Without a code it is a pointer, and a bare * is the variable array.
// A node's fields are those of `common`, then its own.
struct LayoutText {
  // A plain number, not a Type, so that rows can exist for types that the enum does not name.
  int type;
  std::string_view name, common, fields;
};

// Fields shared by many rows. They come first in the layout, so adding one here moves the offsets
// of all later fields of the same kind in those rows.
inline constexpr std::string_view identified = "node_id:d attributes_groups";
// All seven are single non-real numbers. Hence sense lies at offset 6 in each base row that uses
// this, and the row's own reals start at offset 0.
inline constexpr std::string_view geometric =
    "node_id:d attributes_groups owner next previous geometric_owner sense:c";
// Has highest_node_id where the others have node_id, so assemblies and bodies have no field called
// node_id.
inline constexpr std::string_view partHead = "highest_node_id:d attributes_groups attribute_chains";

// clang-format off
inline constexpr LayoutText baseLayouts[] = {
  {10, "ASSEMBLY", partHead, "list surface curve point key res_size:f res_linear:f ref_instance next previous "
                             "state:u owner type:u sub_instance"},
  {11, "INSTANCE", identified, "type:u part transform assembly next_in_part prev_in_part next_of_part prev_of_part"},
  {12, "BODY", partHead, "surface curve point key res_size:f res_linear:f ref_instance next previous state:u owner "
                         "body_type:u nom_geom_state:u shell boundary_surface boundary_curve boundary_point "
                         "region edge vertex"},
  {13, "SHELL", identified, "body next face edge vertex region front_face"},
  {14, "FACE", identified, "tolerance:f next previous loop shell surface sense:c next_on_surface "
                           "previous_on_surface next_front previous_front front_shell"},
  {15, "LOOP", identified, "fin face next"},
  {16, "EDGE", identified, "tolerance:f fin previous next curve next_on_curve previous_on_curve owner"},
  {17, "FIN", "", "attributes_groups loop forward backward vertex other edge curve next_at_vx sense:c"},
  {18, "VERTEX", identified, "fin previous next point tolerance:f owner"},
  {19, "REGION", identified, "body next previous shell type:c"},
  {29, "POINT", identified, "owner next previous pvec:v"},
  {30, "LINE", geometric, "pvec:v direction:v"},
  {31, "CIRCLE", geometric, "centre:v normal:v x_axis:v radius:f"},
  {32, "ELLIPSE", geometric, "centre:v normal:v x_axis:v major_radius:f minor_radius:f"},
  {38, "INTERSECTION", geometric, "surface*2 chart start end"},
  {40, "CHART", "", "base_parameter:f base_scale:f chart_count:d chordal_error:f angular_error:f "
                    "parameter_error:f*2 hvec:h*"},
  {41, "LIMIT", "", "type:c hvec:h*"},
  {45, "BSPLINE_VERTICES", "", "vertices:f*"},
  {50, "PLANE", geometric, "pvec:v normal:v x_axis:v"},
  {51, "CYLINDER", geometric, "pvec:v axis:v radius:f x_axis:v"},
  {52, "CONE", geometric, "pvec:v axis:v radius:f sin_half_angle:f cos_half_angle:f x_axis:v"},
  {53, "SPHERE", geometric, "centre:v radius:f axis:v x_axis:v"},
  {54, "TORUS", geometric, "centre:v axis:v major_radius:f minor_radius:f x_axis:v"},
  {56, "BLENDED_EDGE", geometric, "blend_type:c surface*2 spine range:f*2 thumb_weight:f*2 boundary*2 start end"},
  {59, "BLEND_BOUND", geometric, "boundary:n blend"},
  {60, "OFFSET_SURF", geometric, "check:c true_offset:l surface offset:f scale:f"},
  {67, "SWEPT_SURF", geometric, "section sweep:v scale:f"},
  {68, "SPUN_SURF", geometric, "profile base:v axis:v start:v end:v start_param:f end_param:f x_axis:v scale:f"},
  {70, "LIST", "", "node_id:d owner next previous list_type:d list_length:d block_length:d size_of_entry:d "
                   "list_block finger_block finger_index:d notransmit:l"},
  {74, "POINTER_LIS_BLOCK", "", "n_entries:d next_block entries*"},
  {79, "ATT_DEF_ID", "", "string:c*"},
  {80, "ATTRIB_DEF", "", "next identifier type_id:d actions:u*8 field_names legal_owners:l*14 fields:u*"},
  {81, "ATTRIBUTE", "", "node_id:d definition owner next previous next_of_type previous_of_type fields*"},
  {82, "INT_VALUES", "", "values:d*"},
  {83, "REAL_VALUES", "", "values:f*"},
  {84, "CHAR_VALUES", "", "values:c*"},
  {85, "POINT_VALUES", "", "values:v*"},
  {86, "VECTOR_VALUES", "", "values:v*"},
  {87, "AXIS_VALUES", "", "values:v*"},
  {88, "TAG_VALUES", "", "values:t*"},
  {89, "DIRECTION_VALUES", "", "values:v*"},
  {90, "GROUP", identified, "owner next previous type:u first_member"},
  {91, "MEMBER_OF_GROUP", "", "dummy_node_id:d owning_group owner next previous next_member previous_member"},
  {98, "UNICODE_VALUES", "", "values:w*"},
  {99, "FIELD_NAMES", "", "names*"},
  {100, "TRANSFORM", "", "node_id:d owner next previous rotation_matrix:f*9 translation_vector:v scale:f flag:d "
                         "perspective_vector:v"},
  {101, "WORLD", "", "assembly attribute body transform surface curve point alive:l attrib_def highest_id:d "
                     "current_id:d"},
  {102, "KEY", "", "string:c*"},
  {120, "PE_SURF", geometric, "type:c data tf internal_geom*"},
  {121, "INT_PE_DATA", "", "geom_type:d real_array int_array"},
  {122, "EXT_PE_DATA", "", "key real_array int_array"},
  {124, "B_SURFACE", geometric, "nurbs data"},
  {125, "SURFACE_DATA", "", "original_uint:i original_vint:i extended_uint:i extended_vint:i self_int:u "
                            "original_u_start:c original_u_end:c original_v_start:c original_v_end:c "
                            "extended_u_start:c extended_u_end:c extended_v_start:c extended_v_end:c "
                            "analytic_form_type:c swept_form_type:c spun_form_type:c blend_form_type:c "
                            "analytic_form swept_form spun_form blend_form"},
  {126, "NURBS_SURF", "", "u_periodic:l v_periodic:l u_degree:n v_degree:n n_u_vertices:d n_v_vertices:d "
                          "u_knot_type:u v_knot_type:u n_u_knots:d n_v_knots:d rational:l u_closed:l v_closed:l "
                          "surface_form:u vertex_dim:n bspline_vertices u_knot_mult v_knot_mult u_knots v_knots"},
  {127, "KNOT_MULT", "", "mult:n*"},
  {128, "KNOT_SET", "", "knots:f*"},
  {130, "PE_CURVE", geometric, "type:c data tf internal_geom*"},
  {133, "TRIMMED_CURVE", geometric, "basis_curve point_1:v point_2:v parm_1:f parm_2:f"},
  {134, "B_CURVE", geometric, "nurbs data"},
  {135, "CURVE_DATA", "", "self_int:u analytic_form"},
  {136, "NURBS_CURVE", "", "degree:n n_vertices:d vertex_dim:n n_knots:d knot_type:u periodic:l closed:l "
                           "rational:l curve_form:u bspline_vertices knot_mult knots"},
  {137, "SP_CURVE", geometric, "surface b_curve original tolerance_to_original:f"},
  {141, "GEOMETRIC_OWNER", "", "owner next previous shared_geometry"},
  {163, "HELIX_SU_FORM", "", "axis_pt:v axis_dir:v hand:c turns:i pitch:f gap:f tol:f"},
  {184, "HELIX_CU_FORM", "", "axis_pt:v axis_dir:v point:v hand:c turns:i pitch:f tol:f"},
};
// clang-format on

// Every field name that code can ask for, each once.
struct Vocabulary {
  // Must stay below 256, because Name keeps an id, or `size` for an unknown name, in eight bits.
  static constexpr std::size_t capacity = 240;
  // The views point into the string literals of the tables, which last as long as the program.
  // Entries from `size` on are empty.
  std::array<std::string_view, capacity> names;
  std::size_t size = 0;

  // Ids follow the order in which names first appear, so a new field in an early row shifts those
  // after it. They hold within one build and must not be stored.
  constexpr Vocabulary() {
    add("term_use");  // the only later field that carries anything for us
    for (const LayoutText& layout : baseLayouts) {
      add(layout.common);
      add(layout.fields);
    }
  }
  // `size` for an unknown name.
  constexpr std::size_t find(std::string_view name) const {
    std::size_t i = 0;
    while (i < size && (names[i].size() != name.size() || names[i] != name)) ++i;
    return i;
  }

 private:
  // Expects words parted by exactly one space; a second space would enter an empty name.
  constexpr void add(std::string_view fields) {
    while (!fields.empty()) {
      const std::string_view word = fields.substr(0, fields.find(' '));
      // Looks only for ':' and '*', since base rows have no '+' or '>' marks. Rows that had them
      // would need the fuller parsing of parseField.
      const std::string_view name = word.substr(0, word.find_first_of(":*"));
      // A name used by many layouts, such as owner, keeps one id. Going past the capacity makes
      // at() throw, which stops compilation because the vocabulary is constexpr.
      if (find(name) == size) names.at(size++) = name;
      // The last word has no space after it, so the step is cut to what is left; removing more
      // than that would be undefined.
      fields.remove_prefix(std::min(word.size() + 1, fields.size()));
    }
  }
};
inline constexpr Vocabulary vocabulary;

// A field's name, turned into a number by the compiler, which also rejects a misspelt one.
struct Name {
  // Not explicit, so that a literal such as "fin" can be passed straight to a function that takes
  // a Name.
  consteval Name(const char* text) : id(static_cast<std::uint8_t>(vocabulary.find(text))) {
    // Reaching a throw during constant evaluation is a compile error, so no Name with an unknown
    // id exists at run time.
    if (id == vocabulary.size) throw "no layout has such a field";
  }
  std::string text() const { return std::string(vocabulary.names[id]); }

  std::uint8_t id;
};

struct FieldLayout {
  // Both values share `count` with real array lengths, so a fixed array of one element can't be
  // expressed.
  static constexpr int scalar = 0, variable = 1;

  std::string name;
  // Stands when the word has no colon: "owner" is a pointer, "scale:f" a real.
  char code = 'p';
  int count = scalar;  // above 1: a fixed array
  // The number after '>', or 0 when the field gives none: "+owner>1040" gives 1040.
  int pointerClass = 0;
  bool added = false;       // not the base schema's
  // When false, the field gets a slot of size 0 and takes up none of the node's numbers.
  bool transmitted = true;  // false: a variable array of which only the length is written

  // How many numbers one element has.
  int width() const { return code == 'v' || code == 'h' ? 3 : code == 'i' ? 2 : code == 'b' ? 6 : 1; }
  // Whether its numbers are reals; the others are whole numbers, characters and pointers.
  bool isReal() const { return code == 'f' || width() > 1; }
};

struct Layout {
  // Where a field's numbers lie among its node's reals or among its other numbers. The variable array's size
  // is that of one element.
  struct Slot {
    // A size of 0 is what remains for a name that this layout lacks, and offset 0 then says
    // nothing. Look at the size before using the offset.
    std::uint32_t offset = 0, size = 0;
    // `real` tells which of the two sequences `offset` counts in. Offset 3 among the reals and
    // offset 3 among the others are different numbers.
    bool variable = false, real = false;
  };

  // Computes all slots from `fields` once, so changing `fields` afterwards would leave the slots
  // out of date.
  Layout(Type type, std::string name, std::vector<FieldLayout> fields);
  // Looks at the last field alone. A variable array must therefore come last, which also keeps the
  // offsets of the other fields independent of its length.
  bool isVariable() const { return !fields.empty() && fields.back().count == FieldLayout::variable; }

  Type type;
  std::string name;
  // In the order of the layout text, from which the offsets are added up.
  std::vector<FieldLayout> fields;
  // One entry for each possible id, so finding a field by Name is a plain index with no search.
  std::array<Slot, Vocabulary::capacity> slots{};  // by Name::id
};

// Nothing for a type that the schema lacks.
std::optional<Layout> layoutOf(Type type, int schema);
// The next schema above this one in which a layout changed; 0 when there is none.
int nextKnownSchema(int schema);

}  // namespace mil::xt
