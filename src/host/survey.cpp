/*
 * Walks from the root parts down through their instances, gathers facts about each part and adds
 * up what is placed. `visit` keeps the facts it has made in `facts_`; for a new assembly it comes
 * back to itself through `describeAssembly`, so totals rise from the bodies to the roots.
 * Questions about structure go through `ask`, which throws when the kernel fails, whereas names
 * and colours go through `attributeOf`, which then gives an empty value.
 */
#include "survey.h"

#include <set>
#include <stdexcept>

#include "vorn/strings.h"
#include "vornmil/vornmil.h"

namespace host {
namespace {

// As in `ask(VORNMILBodyGetFaces, body)`.
template <class T>
T ask(VORNMILResult (*query)(int, T&), int entity) {
  // T follows from the query, so enums, tag lists and definitions all take this path.
  T answer{};
  if (const VORNMILResult result = query(entity, answer); !ok(result))
    throw std::runtime_error("the kernel answers error " + std::to_string(static_cast<int>(result)));
  return answer;
}

// The first field of the entity's attribute; empty when it has none.
template <class T>
T attributeOf(int entity, std::string_view definitionName, VORNMILResult (*read)(int, int, T&)) {
  int definition = 0, attribute = 0;
  T value{};
  // A step that fails leaves its output as it was, which makes the answer empty.
  (void)VORNMILGetAttribDefByName(definitionName, definition);
  (void)VORNMILEntityGetFirstAttrib(entity, definition, attribute);
  // Tag 0 means that no attribute was found, so there is nothing to read.
  if (attribute) (void)read(attribute, 0, value);
  return value;
}

// The Unicode name first; a plain name that says something else is a second name, and shown too.
std::string nameOf(int entity) {
  // "Welle" with a plain "Shaft" gives "Welle (Shaft)"; with a plain "Welle" it gives "Welle"
  // alone.
  const VORNString wide = attributeOf(entity, "VORATTRIB_UNICODENAME", VORNMILAttribGetUniCodeString);
  const VORNString plain(attributeOf(entity, "ATTRIB_XNORVA_NAME", VORNMILAttribGetString));
  if (wide.empty() || plain.empty() || plain == wide) return (wide.empty() ? plain : wide).utf8();
  return wide.utf8() + " (" + plain.utf8() + ")";
}

std::vector<std::array<double, 3>> coloursOf(int body, VORNMILTags faces) {
  // The set drops repeated colours and puts the rest in a fixed order.
  std::set<std::array<double, 3>> colours;
  // The list is a copy, so the body can join its faces and have its own colour counted.
  faces.push_back(body);
  for (int entity : faces)
    for (const char* definition : {"ATTRIB_XNORVA_COLOUR", "ATTRIB_XNORVA_COLOUR_2"})
      if (const auto rgb = attributeOf(entity, definition, VORNMILAttribGetDoubles); rgb.size() >= 3)
        colours.insert({rgb[0], rgb[1], rgb[2]});
  return {colours.begin(), colours.end()};
}

const char* typeName(VORNMILBodyTypeEnm type) {
  switch (type) {
    case VORNMILBodyTypeEnm::Solid: return "solid";
    case VORNMILBodyTypeEnm::Sheet: return "sheet";
    case VORNMILBodyTypeEnm::Wire: return "wire";
    case VORNMILBodyTypeEnm::Minimum:
    case VORNMILBodyTypeEnm::Acorn: return "point";
    default: return "general";
  }
}

// A body that cannot be checked or measured must not pass as sound.
void measure(int body, PartFacts& facts) {
  // A failed call leaves a fault of its own, so it cannot look like a check that found nothing.
  if (!ok(VORNMILCheckBody(body, {}, facts.faults)))
    facts.faults.push_back({.entity = body, .state = VORNMILCheckResultEnm::CheckFailed});
  // Wires and points are checked but have nothing to measure; their volume and area stay 0.
  if (facts.totals.faces == 0) return;
  VORNMILMassProps mass;
  if (!ok(VORNMILGetMassProps({body}, mass)) && facts.faults.empty())
    facts.faults.push_back({.entity = body, .state = VORNMILCheckResultEnm::CheckFailed});
  facts.totals.volume = mass.volume;
  facts.totals.area = mass.area;
  // Products of centre and area can be summed over parts: areas 1 and 3 centred at x = 0 and x = 4
  // give 12, and `centre` then returns 12 / 4 = 3.
  facts.totals.areaMoment = mass.centreOfArea * mass.area;
}

}  // namespace

void Totals::add(const Totals& other, const VORNMILMorphDef& placement) {
  // Takes the scaling as uniform. A determinant of 8 gives scale 2, so areas grow by 4 and volumes
  // by 8; `abs` makes a mirroring -8 count the same.
  const double scale = std::cbrt(std::abs(placement.determinant()));
  const double placedArea = other.area * scale * scale;
  solids += other.solids;
  faces += other.faces;
  volume += other.volume * scale * scale * scale;
  area += placedArea;
  // The centre moves with the placement and is then weighted with the area as placed, not as
  // modelled.
  areaMoment += placement.mapPoint(other.centre()) * placedArea;
}

Survey::Survey(VORNMILTags roots, bool measure) : roots_(std::move(roots)), measure_(measure) {
  // A root listed twice is counted twice here, though it is described once.
  for (int root : roots_) placed_.add(visit(root).totals);
}

const PartFacts& Survey::visit(int part) {
  // References into a std::map stay valid while nested visits insert further parts.
  if (const auto known = facts_.find(part); known != facts_.end()) return known->second;
  const bool isAssembly = ask(VORNMILEntityGetClass, part) == VORNMILEntityClassEnm::Assembly;
  // Guarded by the lookup above, so a body placed many times is listed once, in the order of first
  // meeting.
  if (!isAssembly) bodies_.push_back(part);
  PartFacts facts = isAssembly ? describeAssembly(part) : describeBody(part);
  facts.name = nameOf(part);
  return facts_[part] = std::move(facts);
}

PartFacts Survey::describeAssembly(int assembly) {
  PartFacts facts{.isAssembly = true};
  for (int instance : ask(VORNMILAssemblyGetInstances, assembly)) {
    const VORNMILInstanceDef placed = ask(VORNMILInstanceGetData, instance);
    facts.components.emplace_back(nameOf(instance), placed.part);
    // Added for each instance: a part with 2 solids placed three times adds 6. Transform 0 means
    // that the instance has none.
    facts.totals.add(visit(placed.part).totals,
                     placed.transform ? ask(VORNMILTransformGetData, placed.transform) : VORNMILMorphDef());
  }
  return facts;
}

PartFacts Survey::describeBody(int body) const {
  const VORNMILBodyTypeEnm type = ask(VORNMILBodyGetType, body);
  const VORNMILTags faces = ask(VORNMILBodyGetFaces, body);
  // The comparison becomes 1 for a solid and 0 for other bodies, ready for summing.
  PartFacts facts{.totals = {.solids = type == VORNMILBodyTypeEnm::Solid, .faces = std::ssize(faces)},
                  .type = typeName(type),
                  .edges = ask(VORNMILBodyGetEdges, body).size(),
                  .vertices = ask(VORNMILBodyGetVertices, body).size(),
                  .colours = coloursOf(body, faces)};
  // Comes last, because `measure` reads the face count set above.
  if (measure_) measure(body, facts);
  return facts;
}

}  // namespace host
