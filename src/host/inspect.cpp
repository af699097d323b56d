#include <iostream>
#include <nlohmann/json.hpp>
#include <set>

#include "console.h"
#include "survey.h"
#include "vorn/converter.h"
#include "vornmil/session.h"

namespace host {
namespace {

using Json = nlohmann::ordered_json;

std::string textOf(const VORNValue& value) { return value.asText().value_or("").utf8(); }

// How often each fault state occurs, by its number.
std::map<int, int> statesOf(const PartFacts& body) {
  std::map<int, int> states;
  for (const VORNMILCheckError& fault : body.faults) ++states[static_cast<int>(fault.state)];
  return states;
}

Json toJson(const PartFacts& body, bool measured) {
  Json json{{"name", body.name},   {"type", body.type},         {"faces", body.totals.faces},
            {"edges", body.edges}, {"vertices", body.vertices}, {"colours", body.colours}};
  if (!measured) return json;
  json.update({{"faults", body.faults.size()}, {"volume", body.totals.volume}, {"area", body.totals.area}});
  for (const auto& [state, count] : statesOf(body)) json["fault_states"][std::to_string(state)] = count;
  return json;
}

void printJson(const VORNFileHeader& header, const Survey& survey) {
  const Totals& placed = survey.placed();
  Json json{{"header", Json::object()},
            {"bodies", Json::array()},
            {"placed", {{"solids", placed.solids}, {"faces", placed.faces}}}};
  for (const auto& [key, value] : header.values) json["header"][key] = textOf(value);
  for (int body : survey.bodies()) json["bodies"].push_back(toJson(survey.of(body), survey.measured()));
  if (const VORNMILVector centre = placed.centre(); survey.measured())
    json["placed"].update(
        {{"volume", placed.volume}, {"area", placed.area}, {"centre", {centre.x, centre.y, centre.z}}});
  std::cout << json.dump(2, ' ', false, Json::error_handler_t::replace) << '\n';
}

std::string quoted(const std::string& name) { return name.empty() ? "" : " \"" + printable(name) + "\""; }

void printBody(const PartFacts& body, bool measured) {
  std::cout << body.type << quoted(body.name) << ": " << counted(body.totals.faces, "face", "faces") << ", "
            << counted(std::ssize(body.colours), "colour", "colours") << ", "
            << counted(body.edges, "edge", "edges") << ", " << counted(body.vertices, "vertex", "vertices");
  if (!measured) return;
  std::cout << ", volume " << body.totals.volume << " m3, area " << body.totals.area << " m2, "
            << counted(std::ssize(body.faults), "fault", "faults");
  for (const auto& [state, count] : statesOf(body)) std::cout << " [state " << state << ": " << count << ']';
}

// A sub-assembly is opened only where it first comes, which keeps the tree as short as the file.
void printTree(const Survey& survey, int tag, const std::string& instance, int depth, std::set<int>& opened) {
  const PartFacts& part = survey.of(tag);
  std::cout << std::string(2 * depth, ' ') << (instance.empty() ? "" : printable(instance) + ": ");
  if (!part.isAssembly) {
    printBody(part, survey.measured());
    std::cout << '\n';
    return;
  }
  const bool first = opened.insert(tag).second;
  std::cout << "assembly" << quoted(part.name) << (first ? "\n" : " (as above)\n");
  if (first)
    for (const auto& [name, placed] : part.components) printTree(survey, placed, name, depth + 1, opened);
}

void printReport(const VORNFileHeader& header, const Survey& survey) {
  for (const auto& [key, value] : header.values) std::cout << key << ": " << printable(textOf(value)) << '\n';
  std::cout << '\n';
  std::set<int> opened;
  for (int root : survey.roots()) printTree(survey, root, "", 0, opened);

  const Totals& placed = survey.placed();
  std::cout << '\n'
            << counted(std::ssize(survey.bodies()), "body", "bodies") << "; as placed, "
            << counted(placed.solids, "solid", "solids") << " and " << counted(placed.faces, "face", "faces")
            << '\n';
  if (const VORNMILVector centre = placed.centre(); survey.measured())
    std::cout << "Volume " << placed.volume << " m3, area " << placed.area << " m2, centre of area ("
              << centre.x << ", " << centre.y << ", " << centre.z << ") m\n";
}

VORNMILTags partsOf(VORNDocument& document) {
  void* native = nullptr;
  VORNString type = "VORNMILPart";
  document.GetNativeDocument(native, type);
  const auto* parts = static_cast<const VORNMILPartStruct*>(native);
  VORNAssert(parts);
  return {parts->parts, parts->parts + parts->count};
}

}  // namespace

Exit inspect(const InspectRequest& request) {
  if (connectorFor(request.file) != parasolidConnector)
    return fail(request.file, "only Parasolid files can be inspected; convert it first");
  Console console(false);
  const VORNConnector connector(parasolidConnector);
  VORNConverter context(request.options);
  const VORNDocumentHandle document = connector.CreateReaderDocument();
  VORNAssert(document != nullptr);
  document->SetFileHandle(request.file);
  context.Adopt(*document);
  if (const VORNResult loaded = context.Load(*document); loaded.IsFailure())
    return console.failure(request.file, loaded);
  console.printWarnings();

  const Survey survey(partsOf(*document), request.measure);
  (request.json ? printJson : printReport)(document->GetFileHeader(), survey);
  return std::cout.flush() ? Exit::Done : fail(request.file, "the report cannot be written");
}

}  // namespace host
