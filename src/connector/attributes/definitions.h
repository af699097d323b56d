// Every attribute definition of the connector. This is a file format: names, classes, the order of owners,
// and fields with their names stay as they are, misspelt and unused ones too.
#pragma once

#include <initializer_list>
#include <string_view>

#include "vornmil/attributes.h"

// One row of the table: what is needed to create a definition or to find its fields. The lists
// refer to arrays and do not own them; for the constants below these arrays last as long as the
// program, so a copied row stays valid.
struct Ps_AttribDefinition {
  using Owners = std::initializer_list<VORNMILEntityClassEnm>;
  // A field is known by its position in the row. The name is optional, and null means that the
  // field has none.
  struct Field {
    VORNMILFieldTypeEnm type;
    const char* name = nullptr;
    // Answers a named copy and leaves the constant as it is: `real("Color")` gives a Real field
    // called "Color", while `real` itself stays unnamed.
    constexpr Field operator()(const char* called) const { return {type, called}; }
  };
  // Whether a refusal to create the definition passes in silence, and whether it is created at all.
  enum class Creation { Quiet, Asserted, Never };

  std::string_view name;  // empty where the user of the definition names it
  // Most rows are Plain. Several is found on names, identifiers, notes and the like, Size on three
  // measures and Place on one position.
  VORNMILAttbDefnClassEnm definitionClass;
  // The classes of entity that may carry the attribute. It is empty in the rows that are never
  // created here, where nothing would use it.
  Owners owners;
  // The order is the index by which a value is set and read, so a new field in the middle would
  // shift all those behind it.
  std::initializer_list<Field> fields;
  // A row that says nothing is Quiet, so Asserted and Never have to be written out.
  Creation creation = Creation::Quiet;
};

namespace definitions {

using Row = Ps_AttribDefinition;
using enum Row::Creation;
using enum VORNMILAttbDefnClassEnm;
using enum VORNMILEntityClassEnm;

// These serve both as finished unnamed fields and, when called with a text, as makers of named
// ones. Inside this namespace `string` and `vector` mean these constants, so the standard types
// need their `std::` here.
inline constexpr Row::Field integer{VORNMILFieldTypeEnm::Integer};
inline constexpr Row::Field real{VORNMILFieldTypeEnm::Real};
inline constexpr Row::Field string{VORNMILFieldTypeEnm::String};
inline constexpr Row::Field unicode{VORNMILFieldTypeEnm::Unicode};
inline constexpr Row::Field vector{VORNMILFieldTypeEnm::Vector};
inline constexpr Row::Field position{VORNMILFieldTypeEnm::Position};
inline constexpr Row::Field direction{VORNMILFieldTypeEnm::Direction};
inline constexpr Row::Field pointer{VORNMILFieldTypeEnm::Pointer};

// Thirteen classes, with Group between Vertex and Surface. The list below has Group at its end, so
// neither can be built from the other without changing the order of owners.
inline constexpr Row::Owners allButCoedge{Assembly, Instance, Body,  Region,  Shell, Face, Loop,
                                          Edge,     Vertex,   Group, Surface, Curve, Point};
inline constexpr Row::Owners all{Assembly, Instance, Body,   Region,  Shell, Face,  Loop,
                                 Coedge,   Edge,     Vertex, Surface, Curve, Point, Group};
// Used by rows whose data describes something that is not a single entity, such as a dimension, a
// hole or a note.
inline constexpr Row::Owners group{Group};
inline constexpr Row::Owners textOwners{Assembly, Body, Face, Edge};
// Topology of a body only: assemblies, instances, groups and geometry cannot have an alias.
inline constexpr Row::Owners aliasOwners{Body, Region, Shell, Face, Loop, Edge, Vertex};
// Assembly is absent here and present in the next list, so an assembly can bear the name of a
// layer but not its number.
inline constexpr Row::Owners layerOwners{Body, Face, Edge, Vertex, Instance};
inline constexpr Row::Owners layerNameOwners{Assembly, Body, Face, Edge, Vertex, Instance};

// ---- defined by the kernel, or brought by a file

inline constexpr Row color{"ATTRIB_XNORVA_COLOUR", Plain, {}, {real}, Never};
// Like the other Never rows it lists no owners, as these matter only at creation. The field is
// still given, so that a value can be read by its type.
inline constexpr Row color2{"ATTRIB_XNORVA_COLOUR_2", Plain, {}, {real}, Never};
inline constexpr Row translucency{"ATTRIB_XNORVA_TRANSLUCENCY", Plain, {}, {real}, Never};
inline constexpr Row transparency2{"ATTRIB_XNORVA_TRANSPARENCY_2", Plain, {}, {real}, Never};
// Differs in name from layerUnicodeName further down. This one is never created, so it turns up
// only where the session already has it.
inline constexpr Row oldLayerUnicodeName{"VORATTRIB_LAYER_UNICODENAME", Plain, {}, {unicode}, Never};
// Two fields of different types: the real is at index 0 and the string at index 1.
inline constexpr Row density{"SDL/TYSA_DENSITY", Plain, {}, {real, string}, Never};
inline constexpr Row sectionId{"body_id", Plain, {}, {integer}, Never};

// ---- names, identifiers and texts

inline constexpr Row name{"ATTRIB_XNORVA_NAME", Several, allButCoedge, {string, unicode}};
// The text is at index 0 here, but in the row above the unicode field is at index 1, behind the
// plain string. Code that reads both cannot share one index. This row also admits coedges.
inline constexpr Row unicodeName{"VORATTRIB_UNICODENAME", Plain, all, {unicode}};
// Group is among the owners here but not in the unicode row below, so a group's identifier can
// only be kept as a plain string.
inline constexpr Row id{
    "ATTRIB_XNORVA_ID", Several, {Assembly, Body, Face, Edge, Instance, Vertex, Group}, {string}};
inline constexpr Row unicodeId{
    "VORATTRIB_UNICODEID", Several, {Assembly, Body, Face, Edge, Instance, Vertex}, {unicode}};
// The alias comes as a pair of definitions with the same owners, one for each kind of text, where
// the name has both kinds in one row.
inline constexpr Row alias{"ATTRIB_XNORVA_ALIAS", Plain, aliasOwners, {string}};
inline constexpr Row unicodeAlias{"VORATTRIB_UNICODEALIAS", Plain, aliasOwners, {unicode}};
inline constexpr Row storagePath{"UnicodeStoragePath", Plain, textOwners, {unicode}, Asserted};
// A pattern for definitions that share owners and field and differ by name, which the user of the
// row supplies.
inline constexpr Row namedString{"", Plain, textOwners, {string}, Asserted};
inline constexpr Row namedUnicodeString{"", Plain, textOwners, {unicode}, Asserted};
// This row and the next have the same shape and owners, so nothing but the name tells an
// identifier from a name.
inline constexpr Row persistentId{"ATTRIB_XTELUK_PID", Several, all, {string}};
inline constexpr Row persistentName{"ATTRIB_XTELUK_PNAME", Several, all, {string}};
inline constexpr Row partDefinition{"ATTRIB_XNORVA_PART_DEFINITION", Plain, allButCoedge, {string}, Asserted};
inline constexpr Row material{"VORATTRIB_MATERIAL_NAME", Plain, all, {unicode}};
// Limited to faces, unlike the general identifiers above, and held as a number instead of a text.
inline constexpr Row faceId{"ATTRIB_XNORVA_FACEID", Plain, {Face}, {integer}};
inline constexpr Row ownTag{"VORATTRIB_TAG", Several, allButCoedge, {integer}};

// ---- markers and carried entity data

inline constexpr Row marker{"ATTRIB_XNORVA_MARKER", Plain, allButCoedge, {string, real, integer}, Asserted};
// The value is an address, which means something only in the process that set it. What it points
// to must outlive the attribute's use.
inline constexpr Row userPointer{"ATTRIB_VORNGENERICLAYER_POINTER", Plain, layerOwners, {pointer}, Asserted};
// The real comes first and the integer second. The marker above has a string in front, so there
// the same two types are at 1 and 2.
inline constexpr Row entityData{
    "ATTRIB_XNORVA_ENTITY", Plain, {Face, Edge, Instance, Coedge}, {real, integer}, Asserted};

// ---- display and geometry flags

inline constexpr Row show{"ATTRIB_XNORVA_SHOW", Plain, allButCoedge, {integer}};
inline constexpr Row pick{"ATTRIB_XNORVA_PICK", Plain, allButCoedge, {integer}};
inline constexpr Row suppressed{"ATTRIB_XNORVA_SUPPRESSED", Plain, allButCoedge, {integer}};
// An integer at index 0 and a real at index 1. The gsThickness row has the integer alone, so code
// written for this row would find no second field there.
inline constexpr Row thickness{"ATTRIB_XNORVA_THICKNESS", Plain, allButCoedge, {integer, real}};
inline constexpr Row lineType{"ATTRIB_XNORVA_LINETYPE", Plain, allButCoedge, {integer}};
inline constexpr Row mockupSolid{"ATTRIB_XNORVA_SOLIDM", Plain, {Body}, {integer}};
// The name has `PS` where the four rows below have `Cor`, so it cannot be put together from a
// common prefix.
inline constexpr Row gsLayer{"AttGS_PS_Layer", Plain, allButCoedge, {integer}};
inline constexpr Row gsLineType{"AttGS_Cor_LineType", Plain, allButCoedge, {integer}};
inline constexpr Row gsPick{"AttGS_Cor_Pick", Plain, allButCoedge, {integer}};
inline constexpr Row gsShow{"AttGS_Cor_Show", Plain, allButCoedge, {integer}};
inline constexpr Row gsThickness{"AttGS_Cor_Thickness", Plain, allButCoedge, {integer}};
// Faces only, whereas the four free and unbounded flags that follow can sit on every class in
// `all`, curves and surfaces included.
inline constexpr Row unboundPlane{"ATTRIB_XNORVA_UNBOUNDED_PLANE", Plain, {Face}, {integer}};
inline constexpr Row freeCurve{"VORATTRIB_FREE_CURVE", Plain, all, {integer}};
inline constexpr Row freeSurface{"VORATTRIB_FREE_SURFACE", Plain, all, {integer}};
inline constexpr Row unboundedCurve{"VORATTRIB_UNBOUNDED_CURVE", Plain, all, {integer}};
inline constexpr Row unboundedSurface{"VORATTRIB_UNBOUNDED_SURFACE", Plain, all, {integer}};
// Vertex is an owner as well as the larger entities, while faces and edges are not.
inline constexpr Row convUnit{"ATTRIB_XNORVA_CONVFACT", Plain, {Assembly, Body, Instance, Vertex}, {real}};
// The owners are written out because their order is neither that of `all` nor that of
// allButCoedge: here Coedge follows Edge and Group comes before Surface. Putting `all` in their
// place would change the order in the format.
inline constexpr Row groupColor{
    "VORATTRIB_COLOR",
    Plain,
    {Assembly, Instance, Body, Region, Shell, Face, Loop, Edge, Coedge, Vertex, Group, Surface, Curve, Point},
    {real("Color")}};

// ---- layers, groups and layer filters

inline constexpr Row layer{"ATTRIB_XNORVA_LAYER", Plain, layerOwners, {integer}, Asserted};
// Shares its name with the next row, and the two differ only in the type of the field. A lookup by
// name cannot tell which one a file brought, so the field type has to be looked at before the text
// is read.
inline constexpr Row layerName{"ATTRIB_XNORVA_LAYER_NAME", Plain, layerNameOwners, {string}, Asserted};
inline constexpr Row layerUnicodeName{
    "ATTRIB_XNORVA_LAYER_NAME", Plain, layerNameOwners, {unicode}, Asserted};
// Body is an owner beside Group, so code that looks for typed entities must not expect groups
// alone.
inline constexpr Row groupType{"VORATTRIB_GROUP_TYPE", Plain, {Group, Body}, {integer}};
inline constexpr Row manfEntity{"VORATTRIB_MFGENTS", Plain, allButCoedge, {integer}};
inline constexpr Row current{"VORATTRIB_CURRENT", Plain, all, {integer}};
// The tags are at index 0 and the type at index 1. Both are integers, so swapping them would not
// show up as a wrong type.
inline constexpr Row layerFilter{
    "VORATTRIB_LAYERFILTER", Several, group, {integer("EntityTags"), integer("LayerFilter Type")}};

// ---- notes, materials, coordinate systems, validation properties and model bookkeeping

inline constexpr Row note{"VORATTRIB_NOTE",
                          Several,
                          group,
                          {unicode("Param Name"), unicode("Param Value"), integer("Param Value Type")}};
// Has the same three fields in the same order as the row above, but more owners, so a note can sit
// directly on an instance or a face without a group. The owners are the classes of allButCoedge in
// another order, which is why they are spelled out.
inline constexpr Row note2{
    "VORATTRIB_NOTE_2",
    Several,
    {Instance, Assembly, Group, Body, Region, Shell, Face, Loop, Edge, Vertex, Surface, Curve, Point},
    {unicode("Param Name"), unicode("Param Value"), integer("Param Value Type")}};
// The value is a real with its unit as a text beside it, where a note keeps its value as text. The
// value type is therefore at index 3 here and at index 2 in a note.
inline constexpr Row materialProperty{"VORATTRIB_MATERIAL_PROPERTY",
                                      Several,
                                      group,
                                      {unicode("Property Name"), real("Property Value"),
                                       unicode("Property Unit"), integer("Property Value Type")}};
// One unnamed vector field holds the whole system, so its meaning rests on the order in which the
// vectors are written.
inline constexpr Row coordinateSystem{"VORATTRIB_COORDSYS_DEF", Plain, all, {vector}};
// Area, length and volume are of class Size, as they change when their owner is scaled: by a
// factor of 2 they grow 4, 2 and 8 times.
inline constexpr Row gvpArea{"VORATTRIB_GVP_AREA", Size, {Group, Body}, {real}};
// The only row of class Place, and a position: it changes when the owner is moved, not just when
// it is scaled.
inline constexpr Row gvpCentre{"VORATTRIB_GVP_CG", Place, {Group, Body}, {position}};
inline constexpr Row gvpLength{"VORATTRIB_GVP_LENGTH", Size, {Group, Body}, {real}};
inline constexpr Row gvpVolume{"VORATTRIB_GVP_VOLUME", Size, {Group, Body}, {real}};
inline constexpr Row compDef{"VORATTRIB_COMP_DEF", Plain, allButCoedge, {integer}};
// Fewer owners than compDef: the storage name is kept on assemblies, instances and bodies only.
inline constexpr Row compStorageName{
    "VORATTRIB_COMP_STORAGE_NAME", Plain, {Assembly, Instance, Body}, {unicode}};
// Assembly is the only owner, and Body the only one in the next row. This fits the way a cut is
// recorded, as an assembly marked as the feature with the tool bodies inside it.
inline constexpr Row assemblyCutFeature{"VORATTRIB_ASSY_CUT_FEATURE", Plain, {Assembly}, {integer}};
inline constexpr Row assemblyCutTool{"VORATTRIB_ASSY_CUT_TOOL", Plain, {Body}, {integer}};
inline constexpr Row fileLevelDataDummyBody{"VORATTRIB_MI_BODY", Plain, {Body}, {integer}};
// Three integers without names, told apart only by their indices 0, 1 and 2.
inline constexpr Row sewSheet{"VORATTRIB_INTERNAL_USE__SEW", Plain, {Body}, {integer, integer, integer}};

// ---- PMI

inline constexpr Row pmiDimension{
    "VORATTRIB_PMI_DIMENSION",
    Plain,
    group,
    {integer("FirstEntityTag"), integer("SecondEntityTag"), integer("DimensionType"),
     integer("SubDimensionType"), real("DimensionValue"), real("DimTolUpperLimit"), real("DimTolLowerLimit"),
     real("Precision"), unicode("AlphaNumTolUpperVal"), unicode("AlphaNumTolLowerVal"), unicode("Note")},
    Asserted};
// Quiet, although the dimension row it goes with is Asserted, so a refusal here passes unnoticed.
inline constexpr Row dimensionExtremities{
    "VORATTRIB_DIMENSION_EXTREMITIES", Plain, group, {position("Dimension Line Extremities")}};
// Point, normal and primary direction are at 0 to 2, the leaders at 3 and the text height at 4.
// The two directions have the same type, so only the order keeps normal and primary direction
// apart.
inline constexpr Row pmiDisplay{"VORATTRIB_PMI_DISPLAY",
                                Plain,
                                group,
                                {position("Display Point"), direction("Display Plane Normal"),
                                 direction("Primary Direction"), integer("Leaders"), real("Text Height")}};
// Head at index 0 and tail at index 1. They have the same type, so a swap would turn the leader
// round without any error.
inline constexpr Row pmiLeaderPoints{
    "VORATTRIB_PMI_LEADER_POINTS", Plain, group, {position("Head Point"), position("Tail Point")}};
// There are 21 fields. Those from index 14 to 19 repeat earlier ones for the composite part: the
// datum reference frame is at 12 and its composite twin at 19. The note is last, at 20.
inline constexpr Row geomTol{"VORATTRIB_PMI_GEOM_TOL",
                             Plain,
                             group,
                             {integer("EntityTags"),
                              integer("TolType"),
                              integer("ModDiaType"),
                              real("TolMagnitude"),
                              real("RefinementTol"),
                              real("RateUnit1"),
                              real("RateUnit2"),
                              integer("ZoneModifierType1"),
                              integer("ZoneModifierType2"),
                              real("ProjectedMagnitude"),
                              real("ProfileShift"),
                              integer("AllARound"),
                              integer("DatumReferenceFrame"),
                              integer("Composite"),
                              integer("CompositeDiaType"),
                              real("CompositeTolMagnitude"),
                              real("CompositeTolRateUnit1"),
                              real("CompositeTolRateUnit2"),
                              integer("CompositeZoneModifierType"),
                              integer("CompositeDatumReferenceFrame"),
                              unicode("Note")},
                             Asserted};
// IsOverLine, at index 8, is a real, while the five flags before it are integers. It has to be set
// and read as a real.
inline constexpr Row pmiText{
    "VORATTRIB_PMI_TEXT",
    Plain,
    group,
    {integer("EntityTags"), unicode("Text"), integer("FontType"), integer("IsFixedPitch"), integer("IsBold"),
     integer("IsItalics"), integer("IsUnderLine"), integer("IsStrikeThrough"), real("IsOverLine"),
     real("Ratio"), real("Slant"), real("Height")},
    Asserted};
// Geometry tags come first and target tags second, both integers; the label is at index 2.
inline constexpr Row datum{"VORATTRIB_PMI_DATUM",
                           Plain,
                           group,
                           {integer("DatumGeometryTags"), integer("DatumTargetTags"), unicode("DatumLabel")},
                           Asserted};
inline constexpr Row datumReference{
    "VORATTRIB_PMI_DREF",
    Plain,
    group,
    {integer("DatumTagArray"), integer("DatumModifierArray"), unicode("Label")},
    Asserted};
// By their fields these rows form a chain: a frame refers to datum references, and a datum
// reference to datums. What is referred to needs its tag before the row above it can be filled.
inline constexpr Row datumReferenceFrame{
    "VORATTRIB_PMI_DRF",
    Plain,
    group,
    {integer("DatumReferenceTagArray"), unicode("DatumReferenceFramNote")},
    Asserted};
// The two positions are at 2 and 3, behind the geometry tag and the target type, which are both
// integers.
inline constexpr Row datumTarget{
    "VORATTRIB_PMI_DATUMTGT",
    Plain,
    group,
    {integer("DatumTargetGeometryTag"), integer("DatumTargetType"), position("Position1"),
     position("Position2"), unicode("TargetName"), unicode("TargetNote")},
    Asserted};
// Unlike most rows around it this is Several and Quiet. The number of URLs is stored beside the
// URLs themselves, so the two have to be changed together.
inline constexpr Row flagNote{
    "VORATTRIB_PMI_FLAGNOTE",
    Several,
    group,
    {unicode("Text"), unicode("Flag Text"), integer("Number Of URLs"), unicode("URL Array")}};
// The count is at index 3 and RoughnessField0 at 4, so RoughnessField n is at n + 4: number 5 is
// at 9 and number 8 at 12. The scale factor ends the row at 13.
inline constexpr Row roughness{
    "VORATTRIB_PMI_ROUGHNESS",
    Plain,
    group,
    {integer("EntityTags"), integer("RoughnessObtentionType"), integer("RoughnessApplicabilityType"),
     integer("RoughnessFieldsCount"), unicode("RoughnessField0"), unicode("RoughnessField1"),
     unicode("RoughnessField2"), unicode("RoughnessField3"), unicode("RoughnessField4"),
     unicode("RoughnessField5"), unicode("RoughnessField6"), unicode("RoughnessField7"),
     unicode("RoughnessField8"), real("ScaleFactor")},
    Asserted};

// ---- manufacturing features

inline constexpr Row mfgType{"VORATTRIB_MFGTYPE", Plain, group, {integer}};
// The classes of `all`, but with Group first and Instance after Body, hence a list of its own.
inline constexpr Row calloutFeatType{
    "ATTRIB_XNORVA_CALLOUT_FEAT_TYPE",
    Plain,
    {Group, Assembly, Body, Instance, Region, Shell, Face, Loop, Edge, Coedge, Vertex, Surface, Curve, Point},
    {integer}};
inline constexpr Row holeBottomLimitExtentType{"VORATTRIB_HLBTMLMTEXTNTTYPE", Plain, group, {integer}};
// The only hole row that is not carried by a group. It sits on the geometry, so going through the
// attributes of the hole's group does not find it.
inline constexpr Row holeTopFace{"VORATTRIB_HLTOPFACE", Plain, {Body, Face, Surface}, {integer}};
// Nearly every hole parameter is a definition of its own with one field, so a group can go without
// those that do not apply to it.
inline constexpr Row holeDepth{"VORATTRIB_HLDPTH", Plain, group, {real}};
inline constexpr Row holeDiameter{"VORATTRIB_HLDIA", Plain, group, {real}};
// Upper and lower tolerances are separate attributes. Either can be present without the other.
inline constexpr Row holeDiaMaxTol{"VORATTRIB_HLDIAMXTL", Plain, group, {real}};
inline constexpr Row holeDiaMinTol{"VORATTRIB_HLDIAMNTL", Plain, group, {real}};
inline constexpr Row holeDirection{"VORATTRIB_HLDIR", Plain, group, {vector}};
// Three fields of different types, with the vector at index 0, whereas the direction above has the
// vector alone.
inline constexpr Row holePosition{"VORATTRIB_HLPOS", Plain, group, {vector, position, direction}};
inline constexpr Row holeTaperAngle{"VORATTRIB_HLTAPANG", Plain, group, {real}};
inline constexpr Row holeTipAngle{"VORATTRIB_HLTIPANG", Plain, group, {real}};
inline constexpr Row holeCBDepth{"VORATTRIB_HLCBDPTH", Plain, group, {real}};
inline constexpr Row holeCBDiameter{"VORATTRIB_HLCBDIA", Plain, group, {real}};
inline constexpr Row holeCBDiaMaxTol{"VORATTRIB_HLCBDIAMXTL", Plain, group, {real}};
inline constexpr Row holeCBDiaMinTol{"VORATTRIB_HLCBDIAMNTL", Plain, group, {real}};
inline constexpr Row holeCDDepth{"VORATTRIB_HLCDDPTH", Plain, group, {real}};
inline constexpr Row holeCDDiameter1{"VORATTRIB_HLCDDIA1", Plain, group, {real}};
inline constexpr Row holeCDDiameter2{"VORATTRIB_HLCDDIA2", Plain, group, {real}};
inline constexpr Row holeCDDiaMaxTol{"VORATTRIB_HLCDDIAMXTL", Plain, group, {real}};
inline constexpr Row holeCDDiaMinTol{"VORATTRIB_HLCDDIAMNTL", Plain, group, {real}};
inline constexpr Row holeCDTaperAngle{"VORATTRIB_HLCDTAPANG", Plain, group, {real}};
inline constexpr Row holeCSDiameter{"VORATTRIB_HLCSDIA", Plain, group, {real}};
inline constexpr Row holeCSDiaMaxTol{"VORATTRIB_HLCSDIAMXTL", Plain, group, {real}};
inline constexpr Row holeCSDiaMinTol{"VORATTRIB_HLCSDIAMNTL", Plain, group, {real}};
inline constexpr Row holeCSTaperAngle{"VORATTRIB_HLCSTAPANG", Plain, group, {real}};
// This name lacks the `HL` that most hole rows have, as does that of holeThreadSize, so names must
// be taken from the rows and not composed.
inline constexpr Row holeThreaded{"VORATTRIB_HASTHREAD", Plain, group, {integer}};
inline constexpr Row holeThreadDepth{"VORATTRIB_HLTHRDDPTH", Plain, group, {real}};
inline constexpr Row holeThreadDiameter{"VORATTRIB_HLTHRDDIA", Plain, group, {real}};
// An integer, unlike holeDirection, which is a vector.
inline constexpr Row holeThreadDirection{"VORATTRIB_HLTHRDDIR", Plain, group, {integer}};
inline constexpr Row holeThreadMaxTol{"VORATTRIB_HLTHRDMXTL", Plain, group, {real}};
inline constexpr Row holeThreadMinTol{"VORATTRIB_HLTHRDMNTL", Plain, group, {real}};
inline constexpr Row holeThreadPitch{"VORATTRIB_HLTHRDPTCH", Plain, group, {real}};
// Size and type of the thread are texts, while the depth, diameter and pitch around them are
// reals.
inline constexpr Row holeThreadSize{"VORATTRIB_THRDSIZE", Plain, group, {unicode}};
inline constexpr Row holeThreadType{"VORATTRIB_HLTHRDTYPE", Plain, group, {unicode}};
// From here on a second set of thread rows begins, apart from the hole's own. Pitch, depth,
// diameter and direction exist in both under different names, so a value written to one set is not
// seen by a reader of the other.
inline constexpr Row threadBottomLimitFace{"VORATTRIB_THREAD_BOTTOM_LIMIT_FACE", Plain, group, {integer}};
inline constexpr Row threadBottomType{"VORATTRIB_THREAD_BOTTOM_TYPE", Plain, group, {integer}};
// A real, although the name suggests a text. Code must go by the field type.
inline constexpr Row threadDescription{"VORATTRIB_THREAD_DESCRIPTION", Plain, group, {real}};
inline constexpr Row threadDirection{"VORATTRIB_THREAD_DIRECTION", Plain, group, {integer}};
inline constexpr Row threadLimitFace{"VORATTRIB_THREAD_LIMIT_FACE", Plain, group, {integer}};
inline constexpr Row threadPolarity{"VORATTRIB_THREAD_POLARITY", Plain, group, {integer}};
inline constexpr Row threadDepth{"VORATTRIB_THREAD_DEPTH", Plain, group, {real}};
inline constexpr Row threadDiameter{"VORATTRIB_THREAD_DIAMETER", Plain, group, {real}};
inline constexpr Row threadIsMetric{"VORATTRIB_THRD_IS_METRIC", Plain, group, {integer}};
inline constexpr Row threadPitch{"VORATTRIB_THREAD_PITCH", Plain, group, {real}};
inline constexpr Row threadSupportDiameter{"VORATTRIB_THREAD_SUPPORT_DIAMETER", Plain, group, {real}};
inline constexpr Row threadSupportHeight{"VORATTRIB_THREAD_SUPPORT_HEIGHT", Plain, group, {real}};
inline constexpr Row pattSimpRep{"VORATTRIB_PATSMPREP", Plain, group, {integer}};
// The one pattern row that is not limited to groups: it can sit on the instances, bodies or faces
// themselves.
inline constexpr Row patternInstances{"VORATTRIB_PATINST", Plain, allButCoedge, {integer}};
// This row and the next hold a string where most pattern rows hold numbers, and they are the only
// Asserted ones among the manufacturing features.
inline constexpr Row pattInsDeactive{"VORATTRIB_PATINSTDEACTV", Plain, group, {string}, Asserted};
inline constexpr Row pattSimpRepInstVisible{"VORATTRIB_PATSMPREPINSTVSBL", Plain, group, {string}, Asserted};
inline constexpr Row patternAnchorPoint{"VORATTRIB_PATANCHPT", Plain, group, {vector}};
// Has the same three fields as holePosition, in the same order.
inline constexpr Row patternInstancePositions{
    "VORATTRIB_PATINSTPOSITION", Plain, group, {vector, position, direction}};
// Count, position and step each come as a pair, one definition for each of the two directions. The
// counts and positions are integers and the steps are reals.
inline constexpr Row patternFirstDirCount{"VORATTRIB_PATFDIRCNT", Plain, group, {integer}};
inline constexpr Row patternSecondDirCount{"VORATTRIB_PATSDIRCNT", Plain, group, {integer}};
inline constexpr Row patternFirstDirPos{"VORATTRIB_PATFDIRPOS", Plain, group, {integer}};
inline constexpr Row patternSecondDirPos{"VORATTRIB_PATSDIRPOS", Plain, group, {integer}};
inline constexpr Row patternFirstDirStep{"VORATTRIB_PATFDIRSTP", Plain, group, {real}};
inline constexpr Row patternSecondDirStep{"VORATTRIB_PATSDIRSTP", Plain, group, {real}};
inline constexpr Row patternOriginalHole{"VORATTRIB_PATRTHL", Plain, group, {integer}};
inline constexpr Row circularPatternAxisOfRotation{"VORATTRIB_CIRPATAXSOFROT", Plain, group, {vector}};
inline constexpr Row circularPatternCenterOfRotation{"VORATTRIB_CIRPATCENOFROT", Plain, group, {vector}};
// An integer, so an angle with a fraction could not be kept in it. The axis and centre above are
// vectors.
inline constexpr Row circularPatternInstRot{"VORATTRIB_CIRPATINSTROT", Plain, group, {integer}};
// The two directions of a rectangular pattern are vectors in separate attributes; the steps along
// them are in the rows for first and second direction above.
inline constexpr Row rectangularPatternFirstDir{"VORATTRIB_RECPATFDIR", Plain, group, {vector}};
inline constexpr Row rectangularPatternSecondDir{"VORATTRIB_RECPATSDIR", Plain, group, {vector}};

}  // namespace definitions
