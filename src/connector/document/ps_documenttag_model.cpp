// Work on the whole model: units, preparation for export, checks, and the end of a write.
#include "attributes/ps_attribtransfer.h"
#include "document/ps_documenttag.h"
#include "document/vorngenericpartitionmgr.h"
#include "session/ps_optiondoc.h"
#include "session/ps_rollback.h"
#include "vorn/converter.h"
#include "vorn/events.h"

namespace {

// The largest absolute coordinate, so the farthest distance from the origin along an axis and not
// the size of the box. Low (-3, 0, 0) and high (1, 2, 0) give 3, or 0.003 with a scale of 0.001. A
// scale of 0 means "do not scale".
double reachOf(const VORNMILBox& box, double scale = 0) {
  double reach = 0;
  for (int i = 0; i < 3; ++i) reach = std::max({reach, std::abs(box.low[i]), std::abs(box.high[i])});
  return scale != 0 ? reach * scale : reach;
}

// Nearly every model is so far from both limits that its exact box, which is dear, is not needed.
bool plainlyFits(int part, double scale) {
  VORNMILBox inner, outer;
  // The inner box must reach the lower limit and the outer box must stay within the upper one,
  // both before and after scaling. If the estimate fails or is not clear on either side, false
  // only sends the part on to the exact box.
  return ok(VORNMILEstimateBounds(part, inner, outer)) &&
         reachOf(inner, scale) >= VORNMILLimits::exactTolerance &&
         std::max(reachOf(outer), reachOf(outer, scale)) <= VORNMILLimits::sizeBox;
}

VORNResult judgeBox(int part, double scale) {
  constexpr double slack = 1e-6;
  if (plainlyFits(part, scale)) return {};
  VORNMILBox box;
  const VORNMILResult measured = VORNMILBounds(part, box);
  if (measured == VORNMILResult::TooLarge) return VORNResult::TooLarge;
  // A box that cannot be measured for another reason than size is no verdict against the part, so
  // it passes.
  if (!ok(measured)) return {};

  const double reach = reachOf(box, scale);
  // The slack widens the upper limit only: a reach 5e-7 above it still passes, one 2e-6 above it
  // does not.
  if (reach - slack > VORNMILLimits::sizeBox) return VORNResult::TooLarge;
  // A point at the origin has a reach of 0 and would be called too small, so vertex bodies are
  // exempt from the lower limit.
  const bool isPoint = classOf(part) == Ps_Class::Body && Ps_BodyTag(part).IsVertexBody();
  return reach < VORNMILLimits::exactTolerance && !isPoint ? VORNResult::TooSmall : VORNResult::Success;
}

// The comparison ignores case. DoPostProcess uses the answer to leave the entities where they are.
bool sharesOurKernel(const VORNDocument& document) {
  VORNString type;
  document.GetType(type);
  return type.equalsIgnoreCase("Parasolid") || type.equalsIgnoreCase("Generic");
}

}  // namespace

VORNResult IsBoxValid(const Ps_Bodies& bodies, const Ps_Assemblies& assemblies, double scale) {
  VORNMILTags parts = tagsOf(bodies);
  appendAll(parts, assemblies);
  VORNResult result;
  for (int part : parts) {
    // Each part is judged under its own guard. The verdict leaves through the captured variable,
    // as the lambda's return value only reports that it ran through.
    Ps_Rollback::guarded([&] {
      result = judgeBox(part, scale);
      return true;
    });
    // The first bad part decides the result; those after it are not measured.
    if (result.IsFailure()) break;
  }
  return result;
}

// ---- units

VORNResult Ps_DocumentTag::GetDefaultUnit(VORNUnit& unit) const {
  unit = VORNUnit::Metre;
  return {};
}

VORNResult Ps_DocumentTag::SetUnit(VORNUnit unit) {
  // When the system is activated the unit asked for is replaced by metres, so callers cannot rely
  // on getting what they passed.
  return VORNDocument::SetUnit(VORNHaloSystem::IsActivated() ? VORNUnit::Metre : unit);
}

bool Ps_DocumentTag::SetUnitOfFactor(double millimetres) {
  VORNUnit unit{};
  // A factor that matches no unit returns false and leaves the document's unit alone.
  if (GetVORNUnitFromGkUnit({"", millimetres}, unit).IsFailure()) return false;
  if (unit != VORNUnit::Metre) SetUnit(unit);
  return true;
}

void Ps_DocumentTag::UpdatePs_OptionDocUnit() const {
  VORNUnit unit{};
  Gk_Unit length;
  // Both conversions must succeed before an option is touched, so factor and name in the options
  // stay a matching pair.
  if (GetUnit(unit).IsFailure() || GetGkUnitFromVORNUnit(unit, length).IsFailure()) return;
  Ps_OptionDoc::PsUnit.set(length.factor);
  Ps_OptionDoc::PsUnitName = length.getName();
}

void Ps_DocumentTag::applyUnit(const Gk_Unit& target) {
  VORNUnit from{}, to{};
  // Equal units end here too, which saves a pass of transforms by a factor of 1.
  if (GetUnit(from).IsFailure() || GetVORNUnitFromGkUnit(target, to).IsFailure() || from == to) return;
  const VORNMorph3D scale(VORNUnitValue::GetScalingFactor(from, to));
  for (Ps_BodyTag body : bodies_) body.apply(scale);
  for (Ps_AssemblyTag assembly : assemblies_) assembly.apply(scale);
  // Calls the base method on purpose of effect: the override would turn the unit into metres when
  // the system is activated, while the geometry has just been scaled to the target.
  VORNDocument::SetUnit(to);
}

// ---- the end of a write

VORNResult Ps_DocumentTag::DoPostProcess() {
  const VORNConverter* context = GetTranslationContext();
  // A reader, or a document outside a translation, has nothing to finish, which counts as success.
  if (!IsWriter() || !context) return {};
  VORNDocument* pictured = isVisualizationOnly() ? context->GetInputDocument() : nullptr;
  // If no shared_ptr owns the input, weak_from_this().lock() yields null where shared_from_this
  // would throw.
  if (pictured) inputDocument_ = pictured->weak_from_this().lock();
  if (Ps_OptionDoc::CheckBody()) Validate();

  // Entities stay in their partition if an assembly context is present, or if this is a
  // visualization of a document from the same kernel.
  const bool stays = context->GetAssemblyContext() || (pictured && sharesOurKernel(*pictured));
  if (!stays && !TransferEntitiesToOldPartition()) return VORNResult::Failure;
  // Comes after the move, so the layer pass works on the bodies that the document holds from then
  // on.
  if (Ps_OptionDoc::TransferLayer()) CreateLayers();

  VORNUnit unit = VORNUnit::None;
  GetUnit(unit);
  // A slave process skips the size check; the steps above have still been done.
  if (VORNMProcSystemBase::IsSlaveProcess()) return {};
  // The factor converts the document's unit to metres, in which the limits are tested.
  return IsBoxValid(bodies_, assemblies_, VORNUnitValue::GetScalingFactor(unit, VORNUnit::Metre));
}

bool Ps_DocumentTag::TransferEntitiesToOldPartition() {
  VORNGenericPartitionMgr& partitions = VORNGenericPartitionMgr::GetInstance();
  if (partitions.GetRunCount() == 0) return true;  // moved already
  // The partition is reset only once the copy has succeeded, as the && stops at a failure;
  // resetting first would take the entities away before they were copied.
  return VORNGenericPartitionMgr::CopyEntitiesToPartition(partitions, this) &&
         partitions.ResetPartition(true);
}

// Each faulty body by its name, or else by its place among the document's bodies.
VORNResult Ps_DocumentTag::Validate(bool) const {
  std::vector<std::string> faulty;
  for (int i = 0; i < countOf(bodies_); ++i) {
    VORNMILCheckErrors faults;
    // One fault is enough to condemn a body, so the check stops there. A body whose check itself
    // fails is counted as faulty too.
    if (ok(VORNMILCheckBody(bodies_[i], {.maxFaults = 1}, faults)) && faults.empty()) continue;
    VORNString name;
    const bool named = bodies_[i] != 0 && Ps_AttribTransfer::getAttLabel(bodies_[i], name) && !name.empty();
    // Places count from 1. With five bodies, of which the unnamed third is faulty, the event gets
    // 5 in all, 4 good and "body 3".
    faulty.push_back(named ? '"' + name.utf8() + '"' : "body " + std::to_string(i + 1));
  }
  VORNConversionSummaryEvent::Fire(countOf(bodies_), countOf(bodies_) - countOf(faulty), connectorId, faulty);
  // Faults are told through the event alone; the result stays a success, so a faulty body does not
  // stop the write.
  return {};
}

// ---- preparation for export

bool Ps_DocumentTag::prepareForExport() {
  const int pieces = Ps_OptionDoc::SplitSpline() ? 1 : 2;
  for (Ps_BodyTag body : GetAllBodies()) {
    // Redundant topology goes before the split, so the pieces made by splitting are not themselves
    // offered for removal.
    if (Ps_OptionDoc::isOn(VORNOptionName::XNorva_Export_Preprocess_CleanModel))
      VORNMILDeleteRedundantTplgy(body);
    if (body.getBodyType() != Ps_BodyType::Wire) body.splitPeriodics(false, pieces);
  }
  return preparedForExport_ = true;
}

VORNMILTags Ps_DocumentTag::GetManifoldBodies(int body) {
  Ps_BodyType type{};
  // The empty list is returned only here, when the type cannot be read. In each other case the
  // caller gets at least the body itself.
  if (!ok(VORNMILBodyGetType(body, type))) return {};
  // A general body without edges has nothing to be non-manifold along, so it passes without a
  // warning.
  if (type != Ps_BodyType::General || ask(VORNMILBodyGetEdges, body).empty()) return {body};
  if (Ps_OptionDoc::_pFixNonManifoldTopology() == 0) {
    VORNWarningEvent::Fire(
        "Non-manifold or general body found. But no attempt will be made to fix non-manifold or general "
        "topology.");
    return {body};
  }
  VORNWarningEvent::Fire(
      "Non-manifold or general body found. Attempting to fix non-manifold or general topology.");
  const VORNMILTags pieces = askOr(VORNMILBodyExtractManifoldBodies, body);
  // If the extraction fails or finds nothing, the original body is used, so geometry is not lost.
  return pieces.empty() ? VORNMILTags{body} : pieces;
}

void Ps_DocumentTag::attachFaceIDs(bool continueNumbering) const {
  int counter = 0;
  for (Ps_BodyTag body : GetAllBodies()) {
    // Without continued numbering the counter starts afresh for each body, so the IDs are then
    // unique within a body only.
    if (!continueNumbering) counter = 0;
    body.attachFaceIDs(counter);
  }
}

// Appends to the list and does not clear it, so anything the caller left in sheets also makes the
// result true.
bool Ps_DocumentTag::selectedFaces(int body, VORNMILTags& sheets, const VORNHashList<int>& surfaceTypes) {
  // Callers name a class by its place here, from 1; 0 asks for the whole body.
  constexpr Ps_Class classes[] = {Ps_Class::Plane, Ps_Class::Cylinder, Ps_Class::Cone,  Ps_Class::Sphere,
                                  Ps_Class::Torus, Ps_Class::Spun,     Ps_Class::Swept, Ps_Class::Offset,
                                  Ps_Class::Blend, Ps_Class::BSurface};
  // Here the body itself goes into the list, whereas the loop below adds newly made sheet bodies.
  // A caller that deletes the entries afterwards must tell the two apart.
  if (surfaceTypes.contains(0)) {
    sheets.push_back(body);
    return true;
  }
  for (int face : askOr(VORNMILBodyGetFaces, body)) {
    const auto* found = std::ranges::find(classes, classOf(askOr(VORNMILFaceGetSurface, face)));
    // The place in the table plus 1 is the number asked for: a cylinder is found at index 1 and
    // matches 2. Faces on a surface outside the table are skipped.
    if (found == std::end(classes) || !surfaceTypes.contains(static_cast<int>(found - classes) + 1)) continue;
    // A face that cannot be made into a sheet gives 0 and is left out, without stopping the
    // others.
    if (const int sheet = askOr(VORNMILFaceMakeSheetBody, {face})) sheets.push_back(sheet);
  }
  return !sheets.empty();
}
