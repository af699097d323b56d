/*
 * Checks NAME=VALUE settings against a fixed table, stores them with their proper type, and makes
 * the help text from the same table. `addUserOption` looks the name up, has `valueOf` fit the text
 * to the option's kind, and touches the option set only when both succeed. A new table entry is
 * therefore accepted and listed in the help without further code, as long as one of the existing
 * kinds suits it.
 */
#include "user_options.h"

#include <algorithm>

namespace host {
namespace {

// Decides which texts `valueOf` accepts, the type of the stored value, and the placeholder shown
// in help and errors.
enum class Kind { Flag, Integer, Real };
using enum Kind;

struct UserOption {
  // Compared whole and with case, so `sewfaces` is unknown, and a prefix such as `*.Writer.` must
  // be typed too.
  std::string_view name;
  Kind kind;
  // Some meanings lean on their neighbours, as "the same" and "see the last" do, so moving a table
  // entry can make the help misleading.
  std::string_view meaning;
};

// clang-format off
constexpr UserOption userOptions[] = {
  {"Healing", Flag, "repair imported bodies"},
  {"DeepHealing", Integer, "1 adds the deep repairs; 2 uses the first-generation healer"},
  {"FixIntersectionInFaces", Integer, "repair faces that cut each other"},
  {"FixFaceFaceInconsistency", Integer, "deprecated: use FixIntersectionInFaces"},
  {"FixNonManifoldTopology", Integer, "split general bodies into manifold ones"},
  {"CheckAndFixReverseBody", Flag, "turn solids that are inside out"},
  {"SimplifyBody", Flag, "replace splines by analytic geometry before healing"},
  {"CleanModel", Flag, "remove redundant faces, edges and vertices"},
  {"RemoveSliverSheets", Flag, "drop sheets of next to no area"},
  {"StringentChecks", Flag, "check more strictly while healing"},
  {"OutPutOnlyValidParts", Flag, "leave out bodies that stay faulty"},
  {"DoCheckGenericModel", Flag, "check the result, and count its faulty bodies in the summary"},

  {"ClassVIAsTrimStitch", Flag, "build solids face by face, then sew them"},
  {"ExplodeIfFailed", Integer, "1 leaves the faces unsewn when a body's topology is refused"},
  {"SewFaces", Flag, "sew the faces of sheet bodies"},
  {"SewSheetBodies", Flag, "sew sheet bodies to each other"},
  {"MinSewingTol", Real, "the first sewing tolerance"},
  {"MaxSewingTol", Real, "the last sewing tolerance"},
  {"SewTolStep", Real, "the step between sewing tolerances"},
  {"RollbackSewOnError", Flag, "undo a sewing that leaves a sheet unsewn"},
  {"SplitSheetForExclusiveLoops", Flag, "make a sheet of each of several outer loops"},
  {"SplitCurveAtG1DiscontinuityTolerance", Real, "the angle at which trimming curves are split; -1 never"},
  {"MinTolForPCurve", Real, "the first tolerance for curves in a surface's parameters"},
  {"MapLumpToRegion", Flag, "keep the lumps of a solid in one body"},
  {"ClubAllWires", Flag, "gather wires into one body"},

  {"TranslateSolidBodies", Flag, "carry solids over"},
  {"TranslateSheetBodies", Flag, "carry sheets over"},
  {"TranslateFreeCurves", Flag, "carry wires and curves over"},
  {"TranslateFreePoints", Flag, "carry points over"},
  {"TranslateWorkPlanes", Flag, "carry work planes over"},
  {"TranslateHiddenEntities", Flag, "carry hidden parts over"},
  {"*.Reader.TranslateHiddenEntities", Flag, "the same, and holds over it"},
  {"TranslateSolidAsSheets", Flag, "turn each face of a solid into a sheet"},
  {"TranslateSolidAsWires", Flag, "turn solids into the wires of their edges"},

  {"TranslateAssemblies", Flag, "carry assemblies over"},
  {"PreserveAssemblyStructure", Integer, "a node for a part: 0 never, 1 always, 2 or 3 if it has several bodies"},
  {"AddMultBodiesInSamePart", Flag, "deprecated: use PreserveAssemblyStructure"},
  {"AddTopNodeForFreeParts", Flag, "put free bodies and assemblies under one root"},
  {"TranslatePartAsAssembly", Flag, "with the last, leave a file without assemblies as it is"},
  {"TranslateFreeAsAssembly", Flag, "place the free bodies of the result in an assembly"},
  {"TranslateAssemblyFeatures", Flag, "carry an assembly's cut features over"},
  {"FlattenAssembly", Flag, "flatten assemblies for targets that ask for it"},

  {"TranslateAttributes", Flag, "carry names, colours and other attributes over"},
  {"TranslateLayersAndFilters", Flag, "carry layers and their filters over"},
  {"TranslateAttributePID", Flag, "carry persistent identifiers over"},
  {"TranslateAttributePName", Integer, "carry persistent names over"},
  {"TranslateOldBraskGenericAttributes", Flag, "read the old-style display attributes"},
  {"OverrideFaceColorWithBodyColor", Flag, "give every face its body's colour"},
  {"AttachFaceId", Flag, "number the faces"},
  {"EnableWideCharacter", Flag, "prefer Unicode names"},
  {"ReplaceInvalidCharactersInName", Flag, "replace the characters that a narrow name cannot hold"},

  {"ConvertAnalyticalSurfacesToSpline", Flag, "export trimmed surfaces as splines"},
  {"ConvertAnalyticalSurfacesAndCurvesToSpline", Flag, "the same"},
  {"ConvertPlaneSurfacesToSpline", Flag, "export planes as splines"},
  {"ConvertOffsetSurfacesToSpline", Flag, "export offset surfaces as splines"},
  {"ConvertSpunSurfacesToSpline", Flag, "export spun surfaces as splines"},
  {"ConvertSweepSurfacesToSpline", Flag, "export swept surfaces as splines"},
  {"BSplineApproximationMode", Integer, "not 0: such splines may be rational"},
  {"Flavor", Integer, "3 exports every face as a spline"},
  {"SplitAnalytics", Flag, "split closed analytic faces too"},
  {"SplitPeriodicinBothParams", Flag, "split closed faces in both parameters"},
  {"ExposeDegeneracies", Flag, "show poles in exported trimming loops"},
  {"ExportUseSurfaceLimits", Flag, "convert surfaces over their whole range"},
  {"PSBR_ExportPcurveAsPcurve", Flag, "with the next, export tolerant edges as curves on surfaces"},
  {"PreservePcurveAsPcurve", Flag, "see the last"},

  {"ImportScaleFactor", Real, "the written file's units in a millimetre; 0.001 is metres"},
  {"ExportScaleFactor", Real, "the read file's unit, in millimetres"},
  {"*.Writer.SaveVersion", Integer, "the oldest version that must read the result, as major * 10 + minor"},
  {"SaveMode", Integer, "0 text or 2 binary, where the extension does not say"},
};
// clang-format on

std::string placeholder(Kind kind) { return kind == Flag ? "true|false" : kind == Integer ? "N" : "X"; }

// Unset when the text is not of that kind. For an integer, true and false stand for 1 and 0, and the other
// way round.
VORNValue valueOf(std::string_view text, Kind kind) {
  // The text alone decides the first type; the kind of the option then narrows or converts it
  // below.
  const VORNValue value = VORNValue::Parse(text);
  // Booleans, integers and reals all have a number here. Plain text has none and is refused for
  // all three kinds.
  const std::optional<double> number = value.asDouble();
  if (!number) return {};
  switch (kind) {
    // `true`, `1` and `1.0` all give true, and `0` gives false; `2` is refused rather than taken
    // as true.
    case Flag: return *number == 0 || *number == 1 ? VORNValue(*number == 1) : VORNValue();
    // Comparing with the number before truncation refuses fractions: `3.0` becomes 3, but `2.5`
    // would give 2, which differs. A number beyond the range of int, such as `3e9`, has no integer
    // at all and is refused as well.
    case Integer: return value.asInt() == number ? VORNValue(*value.asInt()) : VORNValue();
    // A real option does not take `true` as 1. An integer is widened, so `5` is stored as the real
    // 5.0 and the option has the same type however the number was written.
    default: return value.GetType() == VORNValue::Type::Boolean ? VORNValue() : VORNValue(*number);
  }
}

}  // namespace

void addUserOption(VORNOptions& options, const std::string& setting) {
  // Only the first equals sign separates; later ones belong to the value.
  const std::size_t equals = setting.find('=');
  // Without an equals sign the position is `npos`, and the whole setting becomes the name. An
  // unknown name is thus reported as unknown even when its value is missing too.
  const std::string name = setting.substr(0, equals);
  const UserOption* option = std::ranges::find(userOptions, name, &UserOption::name);
  if (option == std::end(userOptions))
    throw std::invalid_argument("there is no option " + name + "; --help lists them");
  // A missing value and an unsuitable one both end as Unset and share one message: `SewFaces`
  // alone gives "expected SewFaces=true|false, not SewFaces".
  const VORNValue value =
      equals == setting.npos ? VORNValue() : valueOf(setting.substr(equals + 1), option->kind);
  if (value.GetType() == VORNValue::Type::Unset)
    throw std::invalid_argument("expected " + name + "=" + placeholder(option->kind) + ", not " + setting);
  // Adding a name again replaces its value, so the last of several settings for one option holds.
  options.AddOption(name, value);
}

std::string describeUserOptions() {
  // Where the meanings start, counted in characters from the beginning of the line.
  constexpr std::size_t meaningColumn = 48;
  std::string text = "Options for --set (N is a whole number, X any number):\n";
  // Follows the order of the table, on which the meanings that refer to each other depend.
  for (const UserOption& option : userOptions) {
    std::string line = "  " + std::string(option.name) + "=" + placeholder(option.kind);
    // Pads to the column but keeps at least two spaces. `SewFaces` takes 21 characters with its
    // indent and placeholder and is padded to 48; `ConvertAnalyticalSurfacesAndCurvesToSpline`
    // takes 55, so its meaning starts after 57. Without the maximum, `resize` would cut such a
    // long line.
    line.resize(std::max(line.size() + 2, meaningColumn), ' ');
    text += line + std::string(option.meaning) + "\n";
  }
  return text;
}

}  // namespace host
