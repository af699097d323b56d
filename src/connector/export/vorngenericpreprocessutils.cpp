/*
 * The sequences take the bodies and assemblies out of the document, work on them and put the
 * results back, so the document is both input and output. Each one is a Sequence of optional steps
 * that run carries out: free bodies go through addPrepared, assemblies through addAssembly. A step
 * changes the body it is given and reports no failure to run, whose result tells only of a null
 * document or of one with nothing to work on. preProcessEntities chooses one sequence by the
 * options, and some steps read further options themselves.
 */
#include "export/vorngenericpreprocessutils.h"

#include "attributes/ps_attribtransfer.h"
#include "session/ps_optiondoc.h"
#include "vorn/converter.h"
#include "vorn/events.h"

namespace {

using Step = std::function<void(Ps_BodyTag)>;

constexpr int halves = 2;
constexpr double placementTolerance = 1e-8;

// What one target wants done. An empty step leaves its bodies as they are.
struct Sequence {
  // Holds for free bodies only: copies made by flattening are always divided, and bodies that a
  // kept assembly refers to never are.
  bool inManifoldPieces = true;
  Step freeBody;
  bool flatten = false;  // assemblies give way to copies of their bodies, in place
  Step placedBody;       // such a copy, or else each body that the assembly refers to
};

// The step runs on each piece before the document gets it. An empty step is tested for because
// calling an empty std::function throws.
void addPrepared(Ps_DocumentTag& document, int body, bool inManifoldPieces, const Step& step) {
  for (const int piece : inManifoldPieces ? Ps_DocumentTag::GetManifoldBodies(body) : VORNMILTags{body}) {
    if (step) step(Ps_BodyTag(piece));
    document.appendSolid(Ps_BodyTag(piece));
  }
}

// Each instance gets its own copy of its part, so a part placed three times is copied three times
// and each copy moved by its own transform. Without a transform the copy stays where it is.
void addFlattened(Ps_DocumentTag& document, Ps_AssemblyTag assembly, const Step& step) {
  const int flat = ask(VORNMILFlattenAssembly, assembly);
  for (const int instance : ask(VORNMILAssemblyGetInstances, flat)) {
    const VORNMILInstanceDef placed = ask(VORNMILInstanceGetData, instance);
    const int copy = askOr(VORNMILCopyEntity, placed.part);
    if (copy && (!placed.transform || ok(VORNMILBodyTransform(copy, placed.transform, placementTolerance))))
      addPrepared(document, copy, true, step);
    else
      VORNLossEvent::Fire(VORNLossKind::Component,
                          "A component of an assembly could not be copied into its place and was left out.");
  }
  asserted(VORNMILDeleteEntity(flat));
}

void addAssembly(Ps_DocumentTag& document, Ps_AssemblyTag assembly, const Sequence& sequence) {
  if (sequence.flatten) return addFlattened(document, assembly, sequence.placedBody);
  Ps_Bodies bodies;
  if (sequence.placedBody) assembly.fetchReferredBodies(bodies);
  // These bodies are changed where they are, since the assembly goes back whole and still refers
  // to them.
  for (const Ps_BodyTag body : bodies) sequence.placedBody(body);
  document.appendAssembly(assembly);
}

VORNResult run(Ps_DocumentTag* document, const Sequence& sequence) {
  if (!document) return VORNResult::NotFound;
  VORNMILTags entities;
  // This empties the document, so whatever the loop does not append is gone from it.
  const VORNResult result = VORNGenericPreprocessUtils::collectEntities(document, entities);
  for (const int entity : entities) {
    if (classOf(entity) == Ps_Class::Body)
      addPrepared(*document, entity, sequence.inManifoldPieces, sequence.freeBody);
    if (classOf(entity) == Ps_Class::Assembly) addAssembly(*document, Ps_AssemblyTag(entity), sequence);
  }
  return result;
}

void cleanIf(bool wanted, Ps_BodyTag body) {
  if (wanted) ignore(VORNMILDeleteRedundantTplgy(body), Dropped::Refinement);
}

void splitAndConvert(Ps_BodyTag body, bool rational) {
  body.splitPeriodics(true, halves);
  body.bspline(true, rational, false);
}

void removeRingsAndSlivers(Ps_BodyTag body) {
  ignore(body.SplitRingEdges(), Dropped::Refinement);
  body.DetectAndRemoveSliverFaces();
}

bool isUnboundedPlane(Ps_BodyTag body) {
  bool unbounded = false;
  return Ps_AttribTransfer::GetPlaneUnboundedness(body, unbounded) && unbounded;
}

bool flattenIsOn() { return Ps_OptionDoc::isOn(VORNOptionName::XNorva_Export_Mode_Assem_true_Flatten); }

}  // namespace

VORNResult VORNGenericPreprocessUtils::preProcessEntities(Ps_DocumentTag* document) {
  // The first row whose option is on wins, so Birch runs when both Birch and Halo are on. The last
  // row is always true, which keeps find_if from returning the end.
  const std::pair<bool, VORNResult (*)(Ps_DocumentTag*)> sequences[] = {
      {Ps_OptionDoc::PreprocessBodyPreProcessAlder(), preProcessEntitiesAlder},
      {Ps_OptionDoc::PreprocessBodyPreProcessBirch(), preProcessEntitiesBirch},
      {Ps_OptionDoc::PreprocessBodyPreProcessHalo(), preProcessEntitiesHalo},
      {Ps_OptionDoc::PreprocessBodyPreProcessRanda(), preProcessEntitiesRanda},
      {Ps_OptionDoc::PreprocessBodyPreProcessJorv(), preProcessEntitiesJorv},
      {Ps_OptionDoc::PreprocessBodyPreProcessWolm(), preProcessEntitiesWolm},
      {Ps_OptionDoc::PreprocessBodyPreProcessFesk(), preProcessEntitiesFesk},
      {true, PreProcessEntitiesDefault}};
  const VORNResult result =
      std::ranges::find_if(sequences, [](const auto& row) { return row.first; })->second(document);
  if (document) document->FillCache();
  return result;
}

VORNResult VORNGenericPreprocessUtils::collectEntities(Ps_DocumentTag* document, VORNMILTags& entities) {
  if (!document) return VORNResult::Failure;
  const VORNConverter* context = document->GetTranslationContext();
  // Points are left out only if the option has a value and it is false; with no context or no
  // value they stay.
  const bool freePoints = !context || context->GetOption("TranslateFreePoints").asBool().value_or(true);
  for (const Ps_BodyTag body : document->GetSolids())
    if (freePoints || !body.IsVertexBody()) entities.push_back(body);
  appendAll(entities, document->GetAssemblies());
  // Emptied so that run can append its results without doubling entities. A vertex body skipped
  // above is thereby dropped: a document that holds nothing else ends up empty.
  document->EmptyBodyVector();
  document->EmptyAssemblyVector();
  return VORNResult::Of(!entities.empty(), VORNResult::NothingToDo);
}

VORNResult VORNGenericPreprocessUtils::PreProcessEntitiesDefault(Ps_DocumentTag* document) {
  // Without conversion the document stays untouched. A null document goes on to run, which reports
  // it as NotFound.
  if (document && !Ps_OptionDoc::ConvertToSpline()) return {};
  return run(document,
             {.inManifoldPieces = false, .freeBody = [](Ps_BodyTag body) { splitAndConvert(body, false); }});
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesAlder(Ps_DocumentTag* document) {
  const auto step = [](Ps_BodyTag body) {
    ignore(VORNMILDeleteRedundantTplgy(body), Dropped::Refinement);
    splitAndConvert(body, false);
  };
  return run(document, {.freeBody = step, .flatten = true, .placedBody = step});
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesBirch(Ps_DocumentTag* document) {
  // The lambdas capture these by reference, which holds because run has finished with them before
  // this method returns.
  const bool analytic = Ps_OptionDoc::UseAnalyticInPStoBirch(), flatten = flattenIsOn();
  const auto freeBody = [&](Ps_BodyTag body) {
    cleanIf(Ps_OptionDoc::isOn(VORNOptionName::XNorva_Export_Preprocess_CleanModel), body);
    body.splitPeriodics(true, halves);
    // An unbounded plane is not converted, but addPrepared still appends its body.
    if (isUnboundedPlane(body)) return;
    body.bspline(true, false, analytic);
    removeRingsAndSlivers(body);
  };
  const auto placedBody = [&](Ps_BodyTag body) {
    cleanIf(analytic, body);
    // Only flattened copies are converted to splines; bodies that a kept assembly refers to are
    // not.
    body.splitPeriodics(flatten, halves);
    if (flatten) body.bspline(true, false, analytic);
    removeRingsAndSlivers(body);
  };
  return run(document, {.freeBody = freeBody, .flatten = flatten, .placedBody = placedBody});
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesHalo(Ps_DocumentTag* document) {
  const auto freeBody = [](Ps_BodyTag body) {
    cleanIf(Ps_OptionDoc::UseAnalyticInPStoBirch(), body);
    // Free bodies alone are unshared, and this sequence converts nothing to splines.
    body.UnshareSpecificSurfacesForLusk();
    if (!isUnboundedPlane(body)) ignore(body.SplitRingEdges(), Dropped::Refinement);
  };
  const auto placedBody = [](Ps_BodyTag body) {
    cleanIf(Ps_OptionDoc::UseAnalyticInPStoBirch(), body);
    ignore(body.SplitRingEdges(), Dropped::Refinement);
  };
  return run(document, {.freeBody = freeBody, .flatten = flattenIsOn(), .placedBody = placedBody});
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesRanda(Ps_DocumentTag* document) {
  // With no placedBody, assemblies go back with their bodies unchanged.
  return run(document, {.freeBody = &Ps_BodyTag::regionConverter});
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesJorv(Ps_DocumentTag* document) {
  const auto step = [](Ps_BodyTag body) { splitAndConvert(body, true); };
  return run(document, {.freeBody = step, .flatten = true, .placedBody = step});
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesWolm(Ps_DocumentTag* document) {
  const auto step = [](Ps_BodyTag body) {
    // Tested in the step and not around run, so free bodies are still divided into manifold pieces
    // when the option is off.
    if (!Ps_OptionDoc::UseNativeRegion()) return;
    body.splitPeriodics(false, halves);
    body.regionConverter();
  };
  const VORNResult result = run(document, {.freeBody = step, .placedBody = step});
  if (document) document->prepareForExport();
  return result;
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesFesk(Ps_DocumentTag* document) {
  const auto step = [](Ps_BodyTag body) { body.bspline(true, false, false); };
  const VORNResult result = run(document, {.inManifoldPieces = false, .freeBody = step, .placedBody = step});
  if (document) document->prepareForExport();
  return result;
}

VORNResult VORNGenericPreprocessUtils::preProcessEntitiesBrask(Ps_DocumentTag* document) {
  if (!document) return VORNResult::NotFound;
  if (Ps_OptionDoc::CheckBody()) document->Validate();
  if (Ps_OptionDoc::AttachFaceId()) document->attachFaceIDs(false);
  document->prepareForExport();
  // No step runs, but free bodies are still divided into manifold pieces, after validation and
  // face ids have dealt with them whole. The result is judged by what the document then holds, not
  // by what run returns.
  run(document, {});
  return VORNResult::Of(document->GetNumberOfSolids() + document->GetNumberOfAssemblies() > 0,
                        VORNResult::NothingToDo);
}
