// The choice of representations, and the options that the document exchanges with its peers.
#include <span>

#include "document/ps_documenttag.h"
#include "session/ps_optiondoc.h"
#include "session/ps_system.h"
#include "vorn/converter.h"
#include "vorn/events.h"

using Type = VORNRepType;
using Options = Ps_OptionDoc;
namespace Name = VORNOptionName;

namespace {

// One row ties a representation type to the library and the creating function that
// LoadRepresentation is given for it. Within a table the first row of a type wins, so a second row
// of the same type would never be reached.
struct Factory {
  Type type;
  const char *library, *function;
};

// Rows marked with this are served by the connector's own library; the others name a separate one.
constexpr const char* own = Ps_DocumentTag::library;

// The Visualization row is reached only when IsVisualizationSupported() holds, because
// GetVornelExportRep passes empty tables otherwise.
constexpr Factory exporters[] = {
    {Type::BRep, own, "VORNCreateParasolidBRepExporter"},
    {Type::Assembly, own, "VORNCreateParasolidAssemblyExporter"},
    {Type::Header, "VORNDefaultHeaderExporter", "VORNCreateDefaultHeaderExporter"},
    {Type::DocumentFeature, own, "VORNCreateParasolidDocFeatureExporter"},
    {Type::Visualization, "VORNParasolidVisualization", "VORNCreateParasolidVisualizationExporter"},
};
// This table lists just what differs in an exchange system. A type without a row here, such as
// BRep, falls through to the usual exporters.
constexpr Factory exchangeExporters[] = {
    {Type::DocumentFeature, "VORNQel", "VORNCreateQelDocFeatureExporter"}};

// There is no Header row, so asking for a Header importer ends in RepNotSupported. The Assembly
// row is the last resort, used after the special cases in GetVornelImportRep have been passed
// over.
constexpr Factory importers[] = {
    {Type::BRep, own, "VORNCreateParasolidBRepImporter"},
    {Type::Assembly, own, "VORNCreateParasolidAssemblyImporter"},
    {Type::DocumentFeature, own, "VORNCreateParasolidDocFeatureImporter"},
    {Type::Manufacturing, "VORNParasolidManufacturingImporter", "VORNCreateParasolidManufacturingImporter"},
    {Type::PMI, "VORNParasolidPMIImporter", "VORNCreateParasolidPMIImporter"},
    {Type::Visualization, "VORNParasolidVisualization", "VORNCreateParasolidVisualizationImporter"},
    {Type::ProceduralBody, own, "VORNCreateGenericProceduralBodyImporter"},
};
// In an exchange system these three take the place of the rows of the same type above; BRep,
// Assembly, Visualization and ProceduralBody still come from the usual table.
constexpr Factory exchangeImporters[] = {
    {Type::DocumentFeature, "VORNQelParasolid", "VORNCreateQelParasolidDocFeatureImporter"},
    {Type::Manufacturing, "VORNQelParasolid", "VORNCreateQelParasolidManufacturingImporter"},
    {Type::PMI, "VORNQelParasolid", "VORNCreateQelParasolidPMIImporter"},
};

using NamedValues = std::initializer_list<std::pair<const char*, VORNValue>>;

bool isExchangeSystem() { return VORNHaloSystem::GetSystemType() == VORNHaloSystem::SystemType::Exchange; }

// An exchange system's own factories hold over the usual ones.
template <class Handle>
VORNResult load(std::span<const Factory> usual, std::span<const Factory> inExchange, Type type,
                VORNDocument* document, Handle& out) {
  // The first table with a row for the type decides, and the result of that one load is returned
  // as it is: if an exchange library fails to load, the usual row is not tried. Outside an
  // exchange system both entries are the usual table, so the second pass finds nothing new.
  for (std::span<const Factory> table : {isExchangeSystem() ? inExchange : usual, usual})
    if (const auto row = std::ranges::find(table, type, &Factory::type); row != table.end())
      return VORNRepresentation::LoadRepresentation(row->library, row->function, document, out);
  // The handle is cleared so that a caller who reuses one does not keep an earlier representation
  // after RepNotSupported.
  out = nullptr;
  return VORNResult::RepNotSupported;
}

// The option is read under both names in turn, the plain one first. Readers get here through
// takeReaderOptions and writers through ProcessCommonWriterOptions.
void takeHiddenEntitiesOption(const VORNDocument& document) {
  for (const char* name : {"TranslateHiddenEntities", "*.Reader.TranslateHiddenEntities"})
    Options::_translateHiddenEntities.set(document.GetUserOption(name));
}

// The targets are static members of Ps_OptionDoc, shared by all documents, so processing the
// options of another reader writes over what this one stored.
void takeReaderOptions(const VORNDocument& document) {
  // The user's name and the member's name need not agree: TranslateFreePoints, for instance, fills
  // _exportFreePoints. Look for both when tracing an option.
  const std::pair<const char*, VORNOption*> rows[] = {
      {"TranslateFreePoints", Options::_exportFreePoints},
      {"TranslateFreeCurves", Options::_exportFreeCurves},
      {"TranslateSheetBodies", Options::_translateSheetBodies},
      {"TranslateSolidBodies", Options::_translateSolidBodies},
      {"TranslateAssemblies", Options::_translateAssemblies},
      {"PreservePcurveAsPcurve", Options::_pPreservePcurveAsPcurve},
      {"*.Graphical.BRepTessellation2DSagValue", Options::_p2DSagValue},
      {"*.Graphical.BRepTessellation3DSagValue", Options::_p3DSagValue},
  };
  for (const auto& [name, option] : rows) option->SetValue(document.GetUserOption(name));
  takeHiddenEntitiesOption(document);
}

void takeWriterOptions(const VORNDocument& document) {
  // SaveVersion is looked up with the "*.Writer." prefix but SaveMode by its bare name, so the two
  // keys cannot be built the same way.
  Options::SaveVersion.set(document.GetUserOption(std::string("*.Writer.") + Name::SaveVersion));
  Options::SaveMode.set(document.GetUserOption(Name::SaveMode));
  // Outside an exchange system _pDecorateModel is left as it was.
  if (!isExchangeSystem()) return;
  const std::string preserveMisc = std::string("Miscellaneous.Writer.") + Name::PreserveMiscMode;
  // An option that is not set is stored as an explicit false, so that a value left by an earlier
  // document does not linger in the shared option.
  Options::_pDecorateModel.set(document.IsUserOptionSet(preserveMisc) ? document.GetUserOption(preserveMisc)
                                                                      : false);
}

}  // namespace

// ---- representations

VORNResult Ps_DocumentTag::GetVornelExportRep(Type type, VORNExporterHandle& out) {
  // This runs before the type is looked at, so the layer tables are restored even when the request
  // then turns out to be unsupported.
  restoreLayerTables();
  // Two empty tables make load() clear the handle and answer RepNotSupported, the same outcome as
  // for a type without a row.
  if (type == Type::Visualization && !IsVisualizationSupported()) return load({}, {}, type, this, out);
  return load(exporters, exchangeExporters, type, this, out);
}

// Assemblies have up to three sources, tried in this order: the part definition importer when a
// qualification name is set, the process pool when SetInputDocumentOptions has switched it on, and
// the ordinary importer from the table. Other types go straight to the table.
VORNResult Ps_DocumentTag::GetVornelImportRep(Type type, VORNImporterHandle& out) {
  if (type == Type::Assembly) {
    if (IsUserOptionSet(Name::QualificationName))
      return VORNRepresentation::LoadRepresentation(
          "VORNAssemblyRep", "VORNCreateDefaultAssemblyPartDefinitionImporter", this, out);
    // The pool is optional: a failure to load it is not reported but leads on to the ordinary
    // importer.
    if (Options::_importPartsMP &&
        VORNRepresentation::LoadRepresentation("VORNParasolidAssemProcPool",
                                               "VORNCreateParasolidAssemblyImporterProcPool", this, out)
            .IsSuccess())
      return {};
    // The flag and the process mode were switched on together in SetInputDocumentOptions and have
    // to be switched off together, or the rest of the import would still act as if parts were read
    // in several processes.
    Options::_importPartsMP = false;
    VORNMProcSystemBase::SetMultiProcessMode(false);
  }
  return load(importers, exchangeImporters, type, this, out);
}

// Either source is enough: the document's own user option or the shared one that SetInternalOption
// writes. A user option that is missing or not a boolean counts as false, so it cannot veto the
// shared one.
bool Ps_DocumentTag::ExportsFreePartsInAssembly() const {
  return GetUserOption("AddTopNodeForFreeParts").asBool().value_or(false) ||
         Options::AddTopNodeForFreeParts();
}

// Example: a document with bodies only, not nested, with free parts exported under a top node, is
// structured and offers Assembly and BRep. With TranslatePartAsAssembly on, Assembly drops out;
// with a qualification name set, BRep drops out. Types are appended, so the caller's list is not
// cleared first.
VORNResult Ps_DocumentTag::GetSupportedExportRepTypes(VORNRepTypes& types) {
  const VORNConverter* context = GetTranslationContext();
  // A reader that is itself loaded as part of an assembly must not wrap its free parts in another
  // top node, so the option for that is disregarded when nested.
  const bool nested = IsReader() && context && context->GetAssemblyContext();
  const bool structured = !assemblies_.empty() || (!nested && ExportsFreePartsInAssembly());
  const bool partAsAssembly =
      context && context->GetOption(Name::TranslatePartAsAssembly).asBool().value_or(false);
  // Real assemblies are offered whatever the options say; TranslatePartAsAssembly only holds back
  // the structure that would be made up for free parts.
  if (!assemblies_.empty() || (structured && !partAsAssembly)) types.push_back(Type::Assembly);
  // BRep is left out in just one case: a document that is not nested, is structured and has a
  // qualification name set.
  if (nested || !structured || !IsUserOptionSet(Name::QualificationName)) types.push_back(Type::BRep);
  types.insert(types.end(), {Type::Header, Type::DocumentFeature});
  if (IsVisualizationSupported()) types.push_back(Type::Visualization);
  return {};
}

// The answer follows the order of this list, not that of the request, and names a type once even
// if it was requested twice. Header is never among the answers.
VORNResult Ps_DocumentTag::GetSupportedImportRepTypes(const VORNRepTypes& requested,
                                                      VORNRepTypes& supported) {
  for (Type type : {Type::BRep, Type::DocumentFeature, Type::Assembly, Type::PMI, Type::Manufacturing,
                    Type::ProceduralBody})
    if (holds(requested, type)) supported.push_back(type);
  // Visualization is accepted only when it is the sole representation of the whole translation,
  // which is asked of the context and not of the requested list.
  if (holds(requested, Type::Visualization) && isVisualizationOnly())
    supported.push_back(Type::Visualization);
  return {};
}

// The comparison is with the complete list, so a context that asks for Visualization and BRep does
// not match. Without a context the answer is false.
bool Ps_DocumentTag::isVisualizationOnly() const {
  return GetTranslationContext() &&
         GetTranslationContext()->GetRepresentations() == VORNRepTypes{Type::Visualization};
}

// The order is the preference: structure first, then exact geometry, then visualization. Unlike
// the supported types, Assembly depends on real assemblies alone, not on the option for free
// parts.
VORNResult Ps_DocumentTag::GetPreferredExportRepTypes(VORNRepTypes& types) {
  if (!assemblies_.empty()) types.push_back(Type::Assembly);
  types.push_back(Type::BRep);
  if (IsVisualizationSupported()) types.push_back(Type::Visualization);
  return {};
}

// ---- options for the other side

VORNResult Ps_DocumentTag::GetRequiredOptions(VORNOptions& options) {
  // The value types matter here: 1000.0 is passed as a double, 2 as an integer and true as a
  // boolean, so keep the form of a literal when changing it.
  const NamedValues always = {
      {"WriteProcessor", "GENERIC/IGES 3.0"},
      {"WriteTolInMm", 1e-5},
      {"DefaultWriteScaleFactor", 1000.0},
      {"WriteTrimCurvePreference", 2},
      {"WriteTrim2DCurvePreference", 1},
      {"CloseParametricLoop", true},
      {"Import/Mode/Solid/Tplgy!XNorva", false},
      {"Import/Mode/Solid/Tplgy.false/Trim!XNorva", true},
      {"Import/Mode/Solid/Tplgy.false/Wire!XNorva", false},
      {Name::HealBodyPostProcess_XNorva, true},
      {Name::XBrask_HealBodyPostProcess_XNorva, true},
      {"Import/Repair", false},
      {Name::CreateIntCurve, true},
      {"CreateExactCurve", true},
      {"SetSpherePoleAndUVDir", true},
      {Name::FixNullEdgeAtApex, false},
      {Name::NewPCurveFit, true},
      {Name::FixNegativeFaceAreaProblem, true},
      {Name::UseNewApi, true},
      {Name::CheckConeAxisDirection, true},
      {"OverridePCurvesOnScarEdges", true},
      {Name::MakeG13dCrvAlways, false},
      {"ImportSingleFace2DShellAsTopology", true},
      {"PSBR_ExportPcurveAsPcurve", true},
      {Name::DefaultUnitFactor, 1000.0},
      {"RemoveSmallEdges", true},
      {"Import/Mode/Solid/Point", true},
  };
  for (const auto& [name, value] : always) options.AddOption(name, value);
  // These three go together and are added only when the analytic option is on; otherwise they are
  // not mentioned at all, which is not the same as sending false.
  if (Options::UseAnalyticInPStoBirch())
    for (const char* name : {Name::SplitPeriodic, "ManageExoticTopology", "UseAnalyticPSBirch"})
      options.AddOption(name, true);
  return {};
}

// The exporter is told the type of this document as its ReadProcessor; the rest of the table is
// fixed. A null exporter is refused before anything is read.
VORNResult Ps_DocumentTag::SetExporterOptions(VORNExportRepresentation* exporter) {
  if (!exporter) return VORNResult::Failure;
  VORNString processor;
  GetType(processor);
  const NamedValues wanted = {
      {"LoopCorrection", false},
      {"ReadProcessor", processor},
      {"FixCurveDegeneracy", true},
      {"Export/FixSameSensePartnerCoedgesEvenIfNonmanifold", false},
      {"Export/Mode/SolidViaTrimStitch", true},
      {"PreprocessBodyPreProcess/XNorva", true},
      {Name::NewPCurveFit, true},
      {"TranslateOldBraskGenericAttributes", true},
      {"Import/Explode/Class2Wires", true},
      {"Import/Explode/Class3Wires", true},
      {"Read/DoSubset", false},
      {"Read/PropagateColDownwards", true},
      {Name::UseOldGeometry, true},
      {Name::PreserveParameterRange, true},
      {Name::DisallowOrientedFaces, true},
      {Name::SurfaceFitTol, 0.001},
      {Name::CurveFitTol, 0.001},
      {Name::PreserveSurfaceParameterization, false},
      {"RemoveSmallEdges", true},
      {"UsePCurvesOnSurfaceType", 2},
      {"SupportsFaceShellSense", 0},
      {Name::Export_LumpSupported, 0},
  };
  for (const auto& [name, value] : wanted) exporter->SetOption(name, value);
  return {};
}

// ---- the user's options

VORNResult Ps_DocumentTag::ProcessUserOptions() {
  IsReader() ? takeReaderOptions(*this) : takeWriterOptions(*this);
  Options::EnableWideCharacter.set(GetUserOption(Name::EnableWideCharacter));
  Options::ReplaceInvalidCharactersInName.set(GetUserOption("ReplaceInvalidCharactersInName"));
  Options::_pTopologicalEntityInspectorMode.set(GetUserOption("*.Writer.TopologicalEntityInspectorMode"));
  if (VORNDocument* input = GetTranslationContext() ? GetTranslationContext()->GetInputDocument() : nullptr)
    input->SetInternalOption(Name::TopologicalEntityInspectorMode,
                             Options::_pTopologicalEntityInspectorMode());
  return {};
}

void Ps_DocumentTag::ProcessCommonWriterOptions() {
  takeHiddenEntitiesOption(*this);
  Options::TransferAttribute.set(GetUserOption("TranslateAttributes"));
}

// The two factors work in opposite directions: an ImportScaleFactor of 4 gives a unit of 1 / 4 =
// 0.25, an ExportScaleFactor of 4 gives 4. If both are set, the export factor is applied second
// and its value is the one left in PsUnit.
void Ps_DocumentTag::ProcessScaleOptions() {
  const auto useUnit = [&](double millimetres) {
    Options::PsUnit.set(millimetres);
    if (!SetUnitOfFactor(millimetres))
      VORNWarningEvent::Fire(
          "\nWrong value set as Scaling Factor!\n"
          "Please refer to the Documentation for valid values of scale factor\n"
          "Ignoring the invalid value for scale factor and default scaling will be done\n");
  };
  if (const auto factor = GetUserOption("ImportScaleFactor").asDouble()) useUnit(1 / *factor);
  if (const auto factor = GetUserOption("ExportScaleFactor").asDouble()) useUnit(*factor);
}

// Success means that the input document has a boolean ImportPartsMP option, not that several
// processes will be used: an input that offers false also gives success. This has to run before
// GetVornelImportRep, which reads the flag set here.
VORNResult Ps_DocumentTag::SetInputDocumentOptions(VORNDocument* input) {
  constexpr char inProcesses[] = "ImportPartsMP";
  VORNMProcSystemBase::AllowNonWindowsPlatform();
  if (!input || VORNHaloSystem::IsActivated()) return VORNResult::Failure;
  const std::optional<bool> offered = input->GetOptions().GetValue(inProcesses).asBool();
  VORNString type;
  input->GetType(type);
  // The input has to offer it and must not be of type UG in any letter case. The user need not
  // agree explicitly: an unset option counts as yes, and only an explicit false declines.
  if (offered.value_or(false) && !type.equalsIgnoreCase("UG") &&
      GetUserOption(inProcesses).asBool().value_or(true)) {
    Options::_importPartsMP = true;
    VORNMProcSystemBase::SetMultiProcessMode(true);
  }
  return VORNResult::Of(offered.has_value());
}

// Names other than this one are accepted without effect.
VORNResult Ps_DocumentTag::SetInternalOption(const VORNString& name, const VORNValue& value) {
  if (name != "AddTopNodeForFreeParts") return {};
  const bool onlyBodies = assemblies_.empty() && !bodies_.empty();
  // The condition groups as (onlyBodies && activated) ? false : value. In an activated system a
  // document with bodies and no assemblies therefore gets false whatever value was passed.
  Options::AddTopNodeForFreeParts.set(onlyBodies && VORNHaloSystem::IsActivated() ? false : value);
  return {};
}

// Only a second call settles the units.
VORNResult Ps_DocumentTag::SetTranslationContext(VORNConverter* context) {
  // This has to be read before the base class takes the new context, or the first call could not
  // be told from a later one.
  const bool hadContext = GetTranslationContext() != nullptr;
  const VORNResult result = VORNDocument::SetTranslationContext(context);
  if (!hadContext) return result;

  const bool application = Ps_System::Instance.IsApplication();
  VORNUnit unit = VORNUnit::None;
  if (!IsReader())
    set_receiving_system_unit(application ? VORNUnitValue::UserApplicationUnit
                                          : VORNUnitValue::UserWriteUnit);
  else if (!application)
    return GetUnit(unit);
  else if (VORNUnitValue::GetApplicationUnit() > VORNUnit::Unitless)
    SetUnit(VORNUnitValue::GetApplicationUnit());
  else if (GetUnit(unit).IsFailure() && GetDefaultUnit(unit).IsSuccess())
    SetUnit(unit);
  return result;
}
