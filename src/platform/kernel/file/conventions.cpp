/*
 * Translates body types and attribute definitions between the store and files. For a body, a
 * survey of its faces, wire edges and lone vertices gathers flags, from which the narrowest
 * fitting code is chosen. For attributes, one table is searched by file name on reading and by the
 * kernel's name on writing, so a changed entry affects both directions. A definition that matches
 * no entry in both name and field type passes through under its own name, and gets a file form on
 * writing if it has none.
 */
#include "file/conventions.h"

#include "store/store.h"

namespace mil::xt {
namespace {

// ---- body types

// One fin, or two that run opposite ways in faces of the same shells.
bool isManifold(const Edge& edge) {
  // A single fin is a border and passes; none, or three and more, as where three sheets meet, do
  // not.
  if (edge.fins.size() != 2) return edge.fins.size() == 1;
  const Fin &a = get<Fin>(edge.fins[0]), &b = get<Fin>(edge.fins[1]);
  const Face &left = get<Face>(get<Loop>(a.loop).face), &right = get<Face>(get<Loop>(b.loop).face);
  return a.sense != b.sense && left.backShell == right.backShell && left.frontShell == right.frontShell;
}

struct Survey {
  // These flags start false and are only ever set, while the two below start true and are only
  // ever cleared, so the order of the faces and wires does not matter.
  bool faces = false, wires = false, loneVertices = false, solidRegions = false;
  bool manifold = true;
  bool enclosing = true;  // every face has material behind it only, and no edge is open

  void addFace(const Face& face, bool solidBehind) {
    faces = true;
    enclosing &= solidBehind && !get<Region>(get<Shell>(face.frontShell).region).solid;
    for (Tag loop : face.loops)
      for (Tag fin : get<Loop>(loop).fins) {
        const Edge& edge = get<Edge>(get<Fin>(fin).edge);
        // An edge is looked at only from its first fin, so that it is judged once however many
        // faces meet there.
        if (edge.fins.front() != fin) continue;
        manifold &= isManifold(edge);
        enclosing &= edge.fins.size() == 2;
      }
  }

  void addWire(const Edge& edge) {
    wires = true;
    // A third edge at a vertex makes the wire branch, which leaves only the general type.
    for (Tag vertex : {edge.start, edge.end}) manifold &= !vertex || get<Vertex>(vertex).edges.size() <= 2;
  }
};

// ---- attribute definitions

using Actions = std::array<std::uint8_t, 8>;
// The place in Actions where single and multiple definitions differ; reading uses it to tell
// whether an entity may carry several.
constexpr std::size_t onMerge = 5;
constexpr std::uint8_t propagate = 3, keepIfEqual = 5, combine = 6;
constexpr Actions noActions{};
constexpr Actions singleActions{0, 0, 0, 0, propagate, keepIfEqual, 0, 0};
constexpr Actions multipleActions{0, 0, 0, 0, propagate, combine, 0, 0};
constexpr int userDefinition = 9000;
constexpr int severalPerEntity = 5;  // an attribute class

struct Standard {
  std::string_view name, fileName;
  int typeId;
  Actions actions;
  FieldType field;
  std::string_view owners, fileOwners;  // as legal_owners
  std::string_view onBodies = {};       // the definition that a body's is written as, if another
};

constexpr std::string_view nameDefinition = "ATTRIB_XNORVA_NAME";

// clang-format off
constexpr Standard standards[] = {
  {nameDefinition, "SDL/TYSA_NAME", 8017, noActions, FieldType::String, "TTTTTTTTTTTTTF", "TTTTTTTTTTTTTF"},
  {"VORATTRIB_UNICODENAME", "SDL/TYSA_UNAME", 8038, noActions, FieldType::Unicode, "TTTTTTTTTTTTTT", "TTTTTTTTTTTTTF"},
  {"ATTRIB_XNORVA_COLOUR", "SDL/TYSA_COLOUR", 8001, singleActions, FieldType::Real, "FFTFTFT", "FFFFTFT",
   "ATTRIB_XNORVA_COLOUR_2"},
  {"ATTRIB_XNORVA_COLOUR_2", "SDL/TYSA_COLOUR_2", 8040, singleActions, FieldType::Real, "TTT", "TTT"},
  {"ATTRIB_XNORVA_TRANSLUCENCY", "SDL/TYSA_TRANSLUCENCY", 8015, singleActions, FieldType::Real, "FFTFT", "FFFFT",
   "ATTRIB_XNORVA_TRANSPARENCY_2"},
  {"ATTRIB_XNORVA_TRANSPARENCY_2", "SDL/TYSA_TRANSLUCENCY_2", 8041, singleActions, FieldType::Real, "TTT", "TTT"},
};
// clang-format on

const Standard* findStandard(std::string_view Standard::*key, std::string_view name) {
  const Standard* found = std::ranges::find(standards, name, key);
  return found == std::end(standards) ? nullptr : found;
}

std::vector<Class> classesOf(std::string_view legalOwners) {
  std::vector<Class> classes;
  // Each letter answers for the class at the same place in ownerClasses, so "FFTFTFT" gives Body,
  // Face and Edge. Classes beyond a short string are not owners, and a string must not be longer
  // than that table.
  for (std::size_t i = 0; i < legalOwners.size(); ++i)
    if (legalOwners[i] == 'T') classes.push_back(ownerClasses[i]);
  return classes;
}

}  // namespace

BodyCode codeOfContent(const Body& body) {
  Survey found;
  for (Tag regionTag : body.regions) {
    const Region& region = get<Region>(regionTag);
    found.solidRegions |= region.solid && !region.shells.empty();
    for (Tag shellTag : region.shells) {
      const Shell& shell = get<Shell>(shellTag);
      // Only back faces are surveyed, so a face counts once, with the region behind it deciding
      // whether it bounds material.
      for (Tag face : shell.backFaces) found.addFace(get<Face>(face), region.solid);
      for (Tag edge : shell.wireEdges) found.addWire(get<Edge>(edge));
      found.loneVertices |= shell.vertex != 0;
    }
  }
  // The flags add up as numbers: faces with wires give 2 and an empty body 0, and both are
  // General.
  if (!found.manifold || found.faces + found.wires + found.loneVertices != 1) return BodyCode::General;
  if (found.solidRegions) return found.faces && found.enclosing ? BodyCode::Solid : BodyCode::General;
  // A body of lone vertices alone also ends up as Wire.
  return found.faces ? BodyCode::Sheet : BodyCode::Wire;
}

Definition definitionFromFile(Definition inFile) {
  const Standard* standard = findStandard(&Standard::fileName, inFile.name);
  // The fields must be exactly the one that the table gives. Otherwise the file's definition is
  // kept, and its file form must be present, since its actions are read.
  if (!standard || inFile.fields != std::vector{standard->field}) {
    if (inFile.fileForm->actions[onMerge] == combine) inFile.attributeClass = severalPerEntity;
    return inFile;
  }
  Definition own;
  own.name = standard->name;
  own.owners = classesOf(standard->owners);
  own.fields = inFile.fields;
  if (own.name == nameDefinition) {
    own.attributeClass = severalPerEntity;
    // The store's name definition has a second, Unicode field that the file's lacks, which is why
    // writing compares only the first field.
    own.fields.push_back(FieldType::Unicode);
  }
  return own;
}

Definition definitionForFile(const Definition& definition, bool onBody) {
  const Standard* standard = findStandard(&Standard::name, definition.name);
  if (!standard || definition.fields.empty() || definition.fields[0] != standard->field) {
    Definition kept = definition;
    const Actions& actions = definition.attributeClass == severalPerEntity ? multipleActions : singleActions;
    // A definition that came from a file keeps the form it had there; only one without a form gets
    // the user type and default actions.
    if (!kept.fileForm) kept.fileForm = {userDefinition, actions};
    return kept;
  }
  // The file's colour definition, "FFFFTFT", allows faces and edges but not bodies, so a body's
  // colour is written as the second colour definition, whose owners include Body.
  if (onBody && !standard->onBodies.empty()) standard = findStandard(&Standard::name, standard->onBodies);
  Definition written;
  written.name = standard->fileName;
  written.owners = classesOf(standard->fileOwners);
  // Only the first field is written, so a name loses its Unicode field here.
  written.fields = {standard->field};
  written.fileForm = {standard->typeId, standard->actions};
  return written;
}

}  // namespace mil::xt
