// The user's options for building bodies.
#include "building/vorngenericbrepimporter.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Importer = VORNGenericBRepImporter;
using Options = Ps_OptionDoc;
namespace Name = VORNOptionName;

namespace {

// The last three paths run through the false branch of the first, so takeRouteOptions switches
// topology off whenever it turns on wires or sheets for solids.
constexpr char topology[] = "Import/Mode/Solid/Tplgy", solidsAsWires[] = "Import/Mode/Solid/Tplgy.false/Wire",
               solidsAsSheets[] = "Import/Mode/Solid/Tplgy.false/Trim",
               sewSolids[] = "Import/Mode/Solid/Tplgy.false/Trim.true/Stitch";

// Those that are passed on as given: the user's name, then the connector's where it differs.
constexpr std::pair<const char*, const char*> userOptions[] = {
    {"FixNonManifoldTopology", nullptr},
    {Name::OverrideFaceColorWithBodyColor, nullptr},
    {"SplitSheetForExclusiveLoops", nullptr},
    {"Healing", "DoHealing"},
    {"TranslateOldBraskGenericAttributes", nullptr},
    {"TranslateWorkPlanes", "TransferWorkPlanes"},
    {Name::TranslateFreePoints, "Import/Mode/Point"},
    {"TranslateFreeCurves", "Import/Mode/Solid/Wire"},
    {"TranslateSolidBodies", topology},
    {"TranslateSolidAsSheets", nullptr},
    {"TranslateLayersAndFilters", "TransferLayer"},
    {"TranslateFreeAsAssembly", "Import/Mode/Free.true/Assem"},
    {Name::SewSheetBodies, nullptr},
    {Name::SplitCurveAtG1DiscontinuityTolerance, nullptr},
    {"SewFaces", "Import/Mode/Solid/Trim.true/Stitch"},
    {"MaxSewingTol", "MaxSewTol"},
    {"MinSewingTol", "MinSewTol"},
    {"SewTolStep", nullptr},
    {Name::RollbackSewOnError, nullptr},
    {"RemoveSliverSheets", nullptr},
    {Name::ExplodeIfFailed, "Import/ExplodeIfFailed"},
    {"FixIntersectionInFaces", nullptr},
    {"SimplifyBody", "SimplifyBodyBeforeHealing"},
    {Name::MapLumpToRegion, "Import/MapLumpToRegion"},
    {Name::StringentChecks, nullptr},
    {Name::OutPutOnlyValidParts, nullptr},
    {"TranslateSheetBodies", "Import/Mode/Solid/Trim"},
    {Name::CleanModel, "Import/Postprocess/CleanModel"},
    {"DoCheckGenericModel", "CheckBody"},
    {"ClubAllWires", "ClubWireBodies"},
    {"CheckAndFixReverseBody", nullptr},
    {"PreserveAssemblyStructure", nullptr},
    {Name::TranslateAttributePID, "PID"},
    {Name::TranslateAttributePName, nullptr},
    {"MinTolForPCurve", nullptr},
};

// Those that take a fixed value, whatever the registry holds, when the user's is not of their type.
const std::pair<std::string_view, VORNValue> unreadableAs[] = {
    {"FixIntersectionInFaces", -1},
    {"PreserveAssemblyStructure", 0},
    {"CheckAndFixReverseBody", false},
    {"TranslateWorkPlanes", true},
};

// Returns the value to store for a user option. Names missing from unreadableAs pass through
// untouched. For the four listed there, a value that cannot be read as the expected type is
// replaced: text that is no integer for FixIntersectionInFaces gives -1, and an unreadable
// TranslateWorkPlanes gives true.
VORNValue readable(std::string_view user, const VORNValue& given) {
  const auto fallback = std::ranges::find(unreadableAs, user, &std::pair<std::string_view, VORNValue>::first);
  if (fallback == std::end(unreadableAs)) return given;
  const VORNValue& byDefault = fallback->second;
  // The type of the fallback decides how the given value is read, so an entry added to
  // unreadableAs must carry a value of the option's own type: 0 and false are not interchangeable
  // there.
  if (byDefault.GetType() == VORNValue::Type::Integer)
    return given.asInt() ? VORNValue(*given.asInt()) : byDefault;
  return given.asBool() ? VORNValue(*given.asBool()) : byDefault;
}

// The two texts are joined into one sentence: the first must open it, and the second must close
// it.
void warnOfDeprecation(const std::string& what, const std::string& instead) {
  VORNWarningEvent::Fire(
      what + " since version 2017 1.0 and onwards; it will be removed in 2018.1.0 or later; use " + instead);
}

}  // namespace

// The order matters, because several steps write the same options and the last one wins. The table
// may set topology from TranslateSolidBodies, for instance, and takeRouteOptions may then overrule
// it.
VORNResult Importer::ProcessUserOptions() {
  if (!document_) return VORNResult::NoDocument;
  document_->ProcessCommonWriterOptions();
  // Only options that the user has set are passed on; for the others the stored value stays in
  // force. The fallback is looked up by the user's name, not by the connector's.
  for (const auto& [user, own] : userOptions)
    if (document_->IsUserOptionSet(user)) SetOption(own ? own : user, readable(user, GetUserOption(user)));
  takeRouteOptions();
  document_->ProcessScaleOptions();
  takeHealingOptions();
  // Setting this option is enough, as its value is not read here. The associativity mode is then
  // taken from its full name, and counts as off when it is not a boolean.
  if (document_->IsUserOptionSet("EnablePellixDefaultBehaviour")) {
    const VORNValue given = GetUserOption(std::string("PARASOLID.ModelAssociativity.Writer.") +
                                          Name::PreserveModelAssociativityMode);
    Options::_pPreserveModelAssociativity.set(given.asBool().value_or(false));
  }
  return {};
}

// Later blocks overrule earlier ones. With wires and sheets both true, topology and wires end up
// false and sheets true. If ClassVIAsTrimStitch is also given as false, topology returns to true
// and sheets go off again.
void Importer::takeRouteOptions() {
  // Three cases: true also switches topology off, false changes the wire option alone, and no
  // readable value changes nothing.
  const std::optional<bool> asWires = GetUserOption("TranslateSolidAsWires").asBool();
  if (asWires) SetOption(solidsAsWires, *asWires);
  if (asWires == true) SetOption(topology, false);

  if (GetUserOption("TranslateSolidAsSheets").asBool() == true) {
    for (const char* off : {topology, sewSolids, solidsAsWires}) SetOption(off, false);
    SetOption(solidsAsSheets, true);
    if (asWires == true)
      VORNWarning::Printf(
          "TranslateSolidAsSheets and TranslateSolidAsWires are mutually exclusive! TranslateSolidAsSheets "
          "will be used.");
  }
  // This tests whether a value was given, not whether it is true, so an explicit false also sets
  // both options.
  if (const std::optional<bool> faceByFace = GetUserOption(Name::ClassVIAsTrimStitch).asBool()) {
    SetOption(topology, !*faceByFace);
    SetOption(solidsAsSheets, *faceByFace);
  }
}

// FixFaceFaceInconsistency has to be handled before DeepHealing, since the branches for the latter
// read the level that the former stores.
void Importer::takeHealingOptions() {
  // Healing hands its value to the finer options. RemoveSliverSheets alone keeps a value that the
  // user has set; the other three are overwritten.
  if (Options::PreprocessBodyPreProcessWolm() && document_->IsUserOptionSet("Healing"))
    for (const char* name :
         {"RemoveSliverSheets", "FixSurfDegenracy", "SplitSheetForExclusiveLoops", "HealByMakeG1Surf"})
      if (name != std::string_view("RemoveSliverSheets") || !document_->IsUserOptionSet(name))
        SetOption(name, GetUserOption("Healing"));

  if (document_->IsUserOptionSet("FixFaceFaceInconsistency")) {
    const std::optional<int> level = GetUserOption("FixFaceFaceInconsistency").asInt();
    Options::Deprecated_FixFaFaInconsistency.set(level.value_or(-1));
    // A level that could not be read is stored above as -1 but does not reach the healing depth.
    // The old healer is neither chosen nor replaced here; that is left to DeepHealing.
    if (level && level != Ps_HealingDepth::OldHealer && Options::_deepHealing() != Ps_HealingDepth::OldHealer)
      Options::_deepHealing.set(*level);
    warnOfDeprecation("FixFaFaInconsistency option has been deprecated",
                      "option FixIntersectionInFaces instead.");
  }

  if (!document_->IsUserOptionSet("DeepHealing")) return;
  const std::optional<int> depth = GetUserOption("DeepHealing").asInt();
  // An unreadable depth never matches here, since an empty optional equals no value; the next test
  // treats it as Standard.
  if (depth == Ps_HealingDepth::OldHealer) {
    warnOfDeprecation("DeepHealing=2 has been deprecated option value",
                      "the option value DeepHealing=1 or DeepHealing=true instead");
    Options::_deepHealing.set(Ps_HealingDepth::OldHealer);
  } else if (depth.value_or(Ps_HealingDepth::Standard) == Ps_HealingDepth::Standard &&
             Options::_deepHealing() == Ps_HealingDepth::OldHealer) {
    // Leaving the old healer takes the depth from the stored FixFaceFaceInconsistency level, not
    // from the value just given.
    Options::_deepHealing.set(Options::Deprecated_FixFaFaInconsistency());
  } else if (depth && Options::Deprecated_FixFaFaInconsistency() == 0) {
    // Reached by a readable depth that the branches above did not take. A stored inconsistency
    // level other than 0 has priority, and the depth then stays as it was.
    Options::_deepHealing.set(*depth);
  }
}

VORNResult Importer::SetRequiredOptions(const VORNOptions& options) {
  VORNResult result = VORNImportRepresentation::SetRequiredOptions(options);
  // The kernel's options are set only once the base class has accepted the same set, and a failure
  // there shows in the combined result.
  if (result.IsSuccess() && document_) result &= document_->SetRequiredOptionsOfKernel(options);
  return result;
}

VORNResult Importer::SetExporterOptions(VORNExportRepresentation* exporter) {
  return document_ ? document_->SetExporterOptions(exporter) : VORNResult::Failure;
}
