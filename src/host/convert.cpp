#include <iostream>

#include "console.h"
#include "vorn/converter.h"

namespace host {
namespace {

constexpr char checkResult[] = "DoCheckGenericModel";

// A faulty body must not pass without a word, so a written Parasolid model is checked. Only who asks for
// neither healing nor a summary is spared the time.
VORNOptions optionsFor(const ConvertRequest& request) {
  VORNOptions options = request.options;
  const bool unheeded = request.quiet && !options.GetValue("Healing").asBool().value_or(true);
  if (!unheeded && connectorFor(request.out) == parasolidConnector && !options.contains(checkResult))
    options.AddOption(checkResult, true);
  return options;
}

void printSummary(const VORNFilePath& out, const VORNDefaultImporterSummary& summary) {
  std::string items;
  for (const auto& [name, count] : summary.GetItems())
    if (count > 0) items += (items.empty() ? "" : ", ") + name + ": " + std::to_string(count);
  std::cerr << "Wrote " << printable(out.string()) << " (" << (items.empty() ? "no bodies" : items) << ")\n";
}

void printFaults(const Console& console, bool quiet) {
  const std::string bodies = counted(console.checkedBodies(), "body", "bodies");
  const std::string names = console.faultyNames();
  if (console.faultyBodies() > 0)
    std::cerr << "Faults remain in " << console.faultyBodies() << " of " << bodies
              << (names.empty() ? "" : ": " + names) << '\n';
  else if (console.checkedBodies() > 0 && !quiet)
    std::cerr << "No faults in " << bodies << '\n';
}

}  // namespace

Exit convert(const ConvertRequest& request) {
  using Step = VORNConversionOutcome::Step;
  Console console(request.quiet);
  const VORNConversionOutcome outcome = VORNConvertFile({.source = {connectorFor(request.in), request.in},
                                                         .target = {connectorFor(request.out), request.out},
                                                         .options = optionsFor(request),
                                                         .rebuild = request.rebuild});
  if (outcome.step != Step::Written)
    return console.failure(outcome.step == Step::Writing ? request.out : request.in, outcome.result);

  // Such as a model beyond the size box, which is written all the same.
  if (outcome.result.IsFailure()) std::cerr << "warning: " << outcome.result.GetMessage() << '\n';
  console.printWarnings();
  if (!request.quiet) printSummary(request.out, outcome.summary);
  printFaults(console, request.quiet);

  std::string missing = console.losses();
  if (missing.empty() && outcome.result == VORNResult::Partial)
    missing = "components that could not be converted";
  if (missing.empty()) return Exit::Done;
  std::cerr << "vorn: " << printable(request.out.string()) << " is incomplete; missing: " << missing << '\n';
  return Exit::Incomplete;
}

}  // namespace host
