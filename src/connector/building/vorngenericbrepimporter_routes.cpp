// The route that each source body takes.
#include "building/ps_trimstitchcntl.h"
#include "building/vorngenericbrepcreator.h"
#include "building/vorngenericbrepimporter.h"
#include "building/vorngenericwirecreator.h"
#include "checks/faults.h"
#include "model/ps_shelltag.h"
#include "session/ps_optiondoc.h"
#include "vorn/events.h"

using Importer = VORNGenericBRepImporter;
using Exporter = VORNBRepExporter;
using Machine = Gk_ImportMachine;
using Id = const VORNIdentifier&;

namespace {

// Source types whose bodies may be copied into this connector although the two types differ;
// CanCopyBody consults the list.
constexpr std::string_view connectorsOnOurKernel[] = {"XMelo", "XLoddar", "XBerrin", "XHarn"};

bool isForModeller() { return VORNHaloSystem::GetSystemType() == VORNHaloSystem::SystemType::Modeller; }

// A missing cocoon counts as one without bodies, so the routes can pass on whatever a creator
// returns without testing it.
Ps_Bodies bodiesOf(const Ps_CocoonTag* cocoon) { return cocoon ? cocoon->extractSolids() : Ps_Bodies(); }

// Splits a solid into one body for each separate lump, unless lumps are to become regions of one
// body. A solid of three lumps yields three bodies, or one with MapLumpToRegion set; sheets and
// wires are returned as they are.
Ps_Bodies lumpsOf(Ps_BodyTag body) {
  const bool apart = !Ps_OptionDoc::MapLumpToRegion() && body.getBodyType() == Ps_BodyType::Solid;
  return apart ? handlesOf<Ps_BodyTag>(ask(VORNMILBodyDisjoin, body)) : Ps_Bodies{body};
}

// True when the source has lumps, and so describes a solid, yet a sheet is among the bodies made.
// Callers add the result to unclosedSolids_ as 0 or 1, so a source body counts once however many
// sheets it left.
bool cameOutOpen(Exporter& exporter, Id source, const Ps_Bodies& made) {
  return holdsSheet(made) && !exporter.lumpsOfBody(source).empty();
}

// With several source shells there is no telling which built shell belongs to which, so a name is
// carried only from a single one. All shells of the built body then receive it.
void nameShells(Exporter& exporter, Id source, Ps_BodyTag body) {
  const VORNIdentifiers shells = exporter.shellsOfBody(source);
  VORNString name;
  if (shells.size() != 1 || !exporter.attributes() ||
      exporter.attributes()->GetName(shells[0], name).IsFailure() || name.empty())
    return;
  for (int i = 0; i < body.getNumberOfShells(); ++i) Ps_AttribTransfer::setAttLabel(body.getShellAt(i), name);
}

}  // namespace

VORNResult Importer::ImportBodies(Source source, int count) {
  const VORNIdentifiers bodies = source.exporter.bodies();
  const std::string target = source.context.getTarget()->GetXType(),
                    origin = source.context.getSource()->GetXType();
  // Both flags live outside the loop because importEach keeps failures to itself as losses and
  // returns nothing.
  bool anyRoute = false, tooLarge = false;
  importEach("Body", count, [&](int i) {
    const VORNIdentifier body = elementAt(bodies, i);
    // This comes before the choice of route, so that copying and building both see the body after
    // preprocessing.
    source.exporter.PreProcessBody(body);
    const VORNResult result = CanCopyBody(source.exporter, body, target, origin)
                                  ? copyBody(source.exporter, body)
                                  : buildBody(source, body);
    anyRoute |= result != VORNResult::NothingToDo;
    tooLarge |= result == VORNResult::TooLarge;
    return !result.IsFailure();
  });
  // One body that is too large decides the result for the whole stage, even if others were built.
  // Other failures have been reported as losses and still give Success here; NothingToDo remains
  // when no body reported anything else.
  return tooLarge ? VORNResult::TooLarge : anyRoute ? VORNResult::Success : VORNResult::NothingToDo;
}

// ---- copying

bool Importer::CanCopyBody(Exporter& exporter, Id body, const std::string& target,
                           const std::string& source) {
  // Without both types nothing can be said about a common kernel, so the body is built instead.
  if (target.empty() || source.empty()) return false;
  if (target == source) return true;
  if (target != Ps_DocumentTag::connectorId || !holds(connectorsOnOurKernel, source)) return false;
  // This one can copy only if it refuses an empty identifier in the usual way.
  VORNIdentifier scratch;
  if (source == "XHarn" &&
      exporter.CopyToTarget({0, "", body.GetRepresentation()}, nullptr, scratch) != VORNResult::Failure)
    return false;
  // Between different types, a body with neither lumps nor shells, such as one of wires alone, is
  // left to the building routes. Equal types have returned before this test.
  return !exporter.lumpsOfBody(body).empty() || !exporter.shellsOfBody(body).empty();
}

// Drops the attributes that the kernel finds invalid. No other fault is acted on, so none is looked for.
VORNResult Importer::CheckCopiedBody(Id copy) {
  constexpr int everyFault = 100000;
  // The fault gives the attribute as its first entity and the owner as its second. Deletion goes
  // by the attribute's definition, which is therefore looked up first.
  for (const VORNMILCheckError& fault : bodyFaults(copy.GetTag(), checkOnly(Ps_Tests::None, everyFault)))
    ignore(VORNMILEntityDeleteAttribs(fault.entity2, askOr(VORNMILAttribGetAttribDef, fault.entity)),
           Dropped::Cleanup);
  return {};
}

VORNResult Importer::copyBody(Exporter& exporter, Id body) {
  constexpr int steps = 2;
  const VORNStage stage("CopyData", steps, 1.0, true);
  VORNIdentifier copy;
  VORNResult result = exporter.CopyToTarget(body, this, copy);
  if (copy.IsValid()) {
    // Invalid attributes go first, and layers are transferred while the copy is still one body
    // under its own tag; only then is it scaled and split.
    CheckCopiedBody(copy);
    if (Ps_OptionDoc::TransferLayer()) layers_.TransferLayersOfCopy(copy.GetTag(), exporter.attributes());
    VORNUnit unit = VORNUnit::Metre;
    document_->GetUnit(unit);
    // The copy is in metres. For a document in millimetres the factor is 1000, so a length of 0.05
    // becomes 50. If the document supplies no unit, metres are assumed and the body is left alone.
    if (const double scale = VORNUnitValue::GetScalingFactor(VORNUnit::Metre, unit); scale != 1)
      Ps_BodyTag(copy.GetTag()).apply(VORNMorph3D(scale));
    // The pieces are first made manifold and then split into lumps. Each goes to the document
    // directly and not to cocoon_, so GetSolidAt does not list it.
    for (int piece : Ps_DocumentTag::GetManifoldBodies(copy.GetTag()))
      for (Ps_BodyTag lump : lumpsOf(Ps_BodyTag(piece))) AddBody(lump);
  }
  // A copy without a valid identifier is a failure, whatever CopyToTarget returned. The events
  // below are fired in either case.
  result &= VORNResult::Of(copy.IsValid());
  for (int step = 1; step <= steps; ++step) VORNStartTranslateEntityEvent::Fire("CopyData", "BRep", step);
  VORNEndTranslateEntityEvent::Fire(result, body, copy);
  return result;
}

// ---- building

// NothingToDo when the options admit none of the body's content.
VORNResult Importer::buildBody(Source source, Id body) {
  // A body may take several routes, one each for its lumps, its shells and its wires or points,
  // and their results are combined.
  Exporter& exporter = source.exporter;
  const std::string target = source.context.getTarget()->GetXType(),
                    origin = source.context.getSource()->GetXType();
  const auto has = [&](auto count) { return exporter.ask(count, body) > 0; };
  // Stays empty until a route has run, which keeps "no route admitted" apart from "a route
  // succeeded".
  std::optional<VORNResult> result;
  const auto took = [&](VORNResult route) { result = result.value_or(VORNResult()) &= route; };

  const bool hasShells = has(&Exporter::GetNumberOfShellsFromBody);
  // Faces outside any shell are treated like lumps; when there are shells, the faces are left to
  // the shell route below.
  if (has(&Exporter::GetNumberOfLumpsFromBody) || (!hasShells && has(&Exporter::GetNumberOfFacesFromBody)))
    took(ImportLumps(source, body));
  if (hasShells && Machine::filterForTrim(target, origin))
    took(isForModeller() || Ps_OptionDoc::ImportSingleFace2DShellAsTopology()
             ? ImportShellAsTopology(source, body)
             : ImportTrimRoute(source, body, Machine::flagForTrimStitch(target, origin), false, true));
  // Wires and single points are filtered separately but share one route, which runs once even if
  // both are admitted.
  if ((has(&Exporter::GetNumberOfWiresFromBody) && Machine::filterForWire(target, origin)) ||
      (has(&Exporter::GetNumberOfAcornsFromBody) && Machine::filterForPoint(target, origin)))
    took(ImportWireRoute(source, body, false));
  return result.value_or(VORNResult::NothingToDo);
}

VORNResult Importer::ImportLumps(Source source, Id body) {
  const std::string target = source.context.getTarget()->GetXType(),
                    origin = source.context.getSource()->GetXType();
  // The adapters are asked only when topology is not admitted, and sheets come before wires if
  // both would apply.
  if (Machine::filterForTplgy(target, origin)) return ImportTopologyRoute(source, body);
  if (Machine::adapterForTplgyToTrim(target, origin)) {
    if (Ps_OptionDoc::ImportSolidAsSheetUsingTopolRoute()) return ImportTopologyRoute(source, body);
    return ImportTrimRoute(source, body, isForModeller() || Machine::flagForTplgyToTrimStitch(target, origin),
                           true, false);
  }
  return Machine::adapterForTplgyToWire(target, origin) ? ImportWireRoute(source, body, true) : VORNResult();
}

VORNResult Importer::ImportTopologyRoute(Source source, Id body) {
  // The result of create is a temporary that lasts until the end of this statement, so the bodies
  // are taken out of it here.
  const Ps_Bodies made =
      bodiesOf(VORNGenericBRepCreator(&source.exporter, this, &source.context, &layers_).create(body).get());
  if (VORNMorph3D placement; source.exporter.GetTransformFromBody(body, placement).IsCompleteSuccess()) {
    // The bodies are in our unit by now, and so must the translation be.
    placement.translation = placement.translation * source.context.getMorph().scaleFactor();
    for (Ps_BodyTag one : made) one.apply(placement);
  }
  // Sheets that were asked for through this option are not solids that failed to close, so they
  // are not counted.
  if (!Ps_OptionDoc::ImportSolidAsSheetUsingTopolRoute())
    unclosedSolids_ += cameOutOpen(source.exporter, body, made);
  return keep(made);
}

VORNResult Importer::ImportShellAsTopology(Source source, Id body) {
  return keep(bodiesOf(VORNGenericBRepCreator(&source.exporter, this, &source.context, &layers_)
                           .createFromShells(body)
                           .get()));
}

VORNResult Importer::ImportTrimAndStitch(Source source, Id body, bool sew, bool fromLumps, bool fromShells) {
  // The controller is given the address of this empty cocoon, so it is declared first and outlives
  // the controller.
  const Ps_CocoonTag none;
  Ps_TrimStitchCntl controller(&none, &source.exporter, &source.context, &layers_);
  if (controller.TrimShell(body, sew, fromLumps, true, fromShells) == VORNResult::SewingFailed)
    VORNWarningEvent::Fire("The faces of a body could not be sewn; they are kept as separate sheets.");
  const Ps_Bodies made = bodiesOf(controller.getCocoon());
  // Only a sewn solid was expected to close; without sewing, separate sheets are the normal
  // outcome.
  if (sew && fromLumps) unclosedSolids_ += cameOutOpen(source.exporter, body, made);
  for (Ps_BodyTag one : made) {
    carryOver(source, body, one);
    // What carryOver does is independent of this option; validation properties and shell names
    // depend on it.
    if (!Ps_OptionDoc::TransferAttribute()) continue;
    Ps_AttribTransfer::TransferValidationProperties(body, one, source.exporter.attributes(),
                                                    source.context.getMorph().scaleFactor());
    nameShells(source.exporter, body, one);
  }
  return keep(made);
}

VORNResult Importer::ImportWireBody(Source source, Id body, bool lumpsAsWires) {
  VORNGenericWireCreator creator(Ps_DocumentTag::createCocoon(), &source.exporter, &source.context, &layers_,
                                 this);
  const VORNResult built = creator.ImportBody(body, lumpsAsWires);
  // Bodies are kept before the creator's result is looked at, so wires built ahead of a failure
  // are not lost. That failure still outranks the result of keep.
  const VORNResult kept = keep(bodiesOf(creator.getCocoon().get()));
  return built.IsFailure() ? built : kept;
}
