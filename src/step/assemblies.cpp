// The tree of products, out of a STEP file and into one.
#include <gp_Ax3.hxx>
#include <map>
#include <unordered_set>

#include "answers.h"
#include "document.h"
#include "vorn/assembly.h"
#include "vorn/events.h"

namespace step {
namespace {

using Id = VORNIdentifier;

const Component* component(const Id& id) {
  return entityOf<Component>(id, VORNAssemblyExporter::VORNAssemblyTypeComponentInstance);
}
const Definition* definition(const Id& id) {
  return entityOf<Definition>(id, VORNAssemblyExporter::VORNAssemblyTypeComponentDefinition);
}

const VORNComponentEntity* path(const Id& id) {
  return entityOf<VORNComponentEntity>(id, VORNAssemblyExporter::VORNAssemblyTypeComponentDefinitionPath);
}

// One path for each hidden component, from the definition that holds it.
std::vector<VORNComponentEntityHandle> hiddenComponentsOf(const std::vector<Component>& roots) {
  std::vector<VORNComponentEntityHandle> paths;
  std::unordered_set<const Definition*> walked;
  std::vector<const Definition*> pending;
  for (const Component& root : roots) pending.push_back(root.definition.get());
  while (!pending.empty()) {
    const Definition* definition = pending.back();
    pending.pop_back();
    // A definition placed many times is walked once, so each hidden component in it gives one
    // path, however often its holder is used.
    if (!definition || !walked.insert(definition).second) continue;
    for (const Component& component : definition->components) {
      pending.push_back(component.definition.get());
      // The children were queued before this test, so what is hidden inside a hidden component
      // gets its path too.
      if (component.look.hidden)
        paths.push_back(std::make_shared<VORNComponentEntity>(
            VORNComponentEntity{.visible = false,
                                .ownerDefinition = reinterpret_cast<std::intptr_t>(definition),
                                .instancePath = {reinterpret_cast<std::intptr_t>(&component)}}));
    }
  }
  return paths;
}

// Answers queries straight from the document's model. An identifier wraps the address of a
// component, a definition or a path, and its type says which, so a query about the wrong kind
// fails instead of misreading memory. The document must outlive this exporter, and its vectors of
// components must not change meanwhile, or the addresses in the identifiers and in `paths_`
// dangle.
class AssemblyExporter : public VORNAssemblyExporter {
 public:
  explicit AssemblyExporter(Document* document)
      : VORNAssemblyExporter(document),
        roots_(document->model.assemblies),
        paths_(hiddenComponentsOf(roots_)) {}

  VORNResult GetAttributeExporter(VORNAttributeExporter*& exporter) override {
    return give(exporter, &attributes_);
  }
  VORNResult GetComponentsCount(int& count) override { return give(count, countOf(roots_)); }
  VORNResult GetComponent(int index, VORNIdentifier& out) override { return componentAt(roots_, index, out); }
  VORNResult GetComponentsCount(const Id& id, int& count) override {
    return definition(id) ? give(count, countOf(definition(id)->components)) : failed;
  }
  VORNResult GetComponent(const Id& id, int index, VORNIdentifier& out) override {
    return definition(id) ? componentAt(definition(id)->components, index, out) : failed;
  }
  VORNResult GetInstanceName(const Id& id, VORNString& name) override {
    return component(id) ? give(name, component(id)->look.name) : failed;
  }
  VORNResult GetDefinition(const Id& id, VORNIdentifier& out) override {
    if (!component(id)) return failed;
    return give(out, Id(component(id)->definition.get(), VORNAssemblyTypeComponentDefinition, this));
  }
  VORNResult IsSubAssembly(const Id& id, bool& isAssembly) override {
    // Components alone decide this: a definition that has bodies beside them still counts as an
    // assembly.
    return definition(id) ? give(isAssembly, !definition(id)->components.empty()) : failed;
  }
  VORNResult GetDefinitionName(const Id& id, VORNString& name) override {
    return definition(id) ? give(name, definition(id)->look.name) : failed;
  }

  // Open CASCADE keeps a mirror as a negative scale.
  VORNResult GetTransform(const Id& id, VORNAssemblyComponentTransform& transform) override {
    if (!component(id)) return failed;
    const gp_Trsf& placement = component(id)->placement;
    // The scale goes in without its sign, and the matrix is divided by its size, so a mirror stays
    // in the matrix. With a scale of -2 and no rotation, Value(1, 1) is -2, which gives an element
    // of -1 beside a scale of 2. The translation is divided as well: 10 becomes 5.
    VORNMorph3D morph(std::abs(placement.ScaleFactor()));
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) morph.affine.SetElement(r, c, placement.Value(r + 1, c + 1) / morph.scale);
      morph.translation[r] = placement.Value(r + 1, 4) / morph.scale;
    }
    return give(transform, morph.toComponentTransform());
  }

  VORNResult GetComponentDefinitionPathCount(int& count) override { return give(count, countOf(paths_)); }
  VORNResult GetComponentDefinitionPath(int index, VORNIdentifier& out) override {
    if (index < 0 || index >= countOf(paths_)) return failed;
    return give(out, Id(paths_[index].get(), VORNAssemblyTypeComponentDefinitionPath, this));
  }
  VORNResult GetLength(const Id& id, int& length) override {
    return path(id) ? give(length, countOf(path(id)->instancePath)) : failed;
  }
  VORNResult GetComponentInstance(const Id& id, int index, VORNIdentifier& out) override {
    if (!path(id) || index < 0 || index >= countOf(path(id)->instancePath)) return failed;
    // The path's entries are the component addresses that `hiddenComponentsOf` stored, so they can
    // be wrapped again as component instances. Those paths have one entry each.
    return give(out, Id(path(id)->instancePath[index], VORNAssemblyTypeComponentInstance, this));
  }

  VORNResult LoadDefinitionDocument(const Id& id, VORNDocumentHandle& handle) override {
    auto* document = dynamic_cast<Document*>(handle.get());
    // Overwrites the bodies of the caller's document with a copy of the definition, so changes
    // made there do not reach this model.
    return document && definition(id) ? give(*document->model.freeBodies, *definition(id)) : failed;
  }

 private:
  VORNResult componentAt(const std::vector<Component>& components, int index, Id& out) {
    if (index < 0 || index >= countOf(components)) return failed;
    return give(out, Id(&components[index], VORNAssemblyTypeComponentInstance, this));
  }

  // Must stay declared before `paths_`, which is built from it: members are initialised in the
  // order of their declaration.
  const std::vector<Component>& roots_;
  const std::vector<VORNComponentEntityHandle> paths_;
  AttributeExporter attributes_{[](const Id& id) {
    return component(id) ? &component(id)->look : definition(id) ? &definition(id)->look : nullptr;
  }};
};

// A placement as a rigid one after a scaling about the origin, which is negative for a mirror.
struct SplitPlacement {
  gp_Trsf rigid;
  double scale = 1;
};

// Nothing for one that shears. `lengthFactor` applies to the translation.
std::optional<SplitPlacement> split(VORNMorph3D morph, double lengthFactor) {
  constexpr double rigidTolerance = 1e-5;
  morph.FixScaleFactor();
  // Negating all three columns flips the sign of the determinant, which turns a mirror into a
  // rotation and leaves the sign to `scale`. For example, diag(1, 1, -1) becomes diag(-1, -1, 1),
  // a half turn about z, with a scale of -1.
  const double handedness = morph.affine.Determinant() < 0 ? -1 : 1;
  std::array<gp_XYZ, 4> columns;
  // The fourth column is where the origin lands. It is not negated, because a scaling about the
  // origin leaves that point in place.
  for (int c = 0; c < 4; ++c) {
    const VORNPoint3D column =
        c < 3 ? morph.affine.GetColumn(c) * handedness : morph.mapPoint({}) * lengthFactor;
    columns[c] = {column[0], column[1], column[2]};
  }
  // The columns must have length 1 and be square to each other: `a == b` counts as 1 on the
  // diagonal and 0 off it. Written as a negated `<=`, the test also refuses NaN, which a plain `>`
  // would let through.
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b <= a; ++b)
      if (!(std::abs(columns[a].Dot(columns[b]) - (a == b)) <= rigidTolerance)) return {};
  // A scale within the tolerance of 1 becomes exactly 1, since `imported_` compares scales
  // exactly: 1.000001 would otherwise make a second copy of the whole definition.
  SplitPlacement placement{.scale =
                               handedness * (std::abs(morph.scale - 1) <= rigidTolerance ? 1 : morph.scale)};
  // The y axis is not passed. `gp_Ax3` makes a right-handed system from z and x, which agrees with
  // the second column only because the handedness was taken out above.
  placement.rigid.SetDisplacement(gp::XOY(), gp_Ax3(columns[3], columns[2], columns[0]));
  return placement;
}

// Builds the model's assemblies from the exporter's tree, depth first. A component holds only a
// rigid placement, so any scaling or mirroring is multiplied into the scale handed down and ends
// up in the geometry of the parts. `DoImport` has to set `source_` before the rest can run.
class AssemblyImporter : public VORNDefaultAssemblyImporter {
 public:
  explicit AssemblyImporter(Document* document)
      : VORNDefaultAssemblyImporter(document), model_(document->model) {}

  VORNResult DoImport(VORNExportRepresentation* exporter) override {
    source_ = dynamic_cast<VORNAssemblyExporter*>(exporter);
    if (!source_) return VORNResult::Failure;
    return source_->roots().empty() ? VORNResult::NothingToDo : ImportParts();
  }

  VORNResult ImportParts() override {
    const VORNIdentifiers roots = source_->roots();
    std::size_t parts = 0;
    for (const Id& root : roots) parts += source_->uniquePartsOf(source_->definitionOf(root)).size();
    const VORNStage stage(stageName, static_cast<int>(parts), 1, false);
    // A root starts with a scale of 1 and no placement; one that turns out empty is passed over.
    for (const Id& root : roots)
      if (const DefinitionPtr assembly = import(source_->definitionOf(root), 1))
        model_.assemblies.push_back({assembly, {}, {.hidden = IsHiddenRoot(root)}});
    GetSummary().AddItem("Assemblies", countOf(model_.assemblies));
    return {};
  }

 private:
  static constexpr char stageName[] = "Part";

  // Null for one with nothing in it.
  DefinitionPtr import(const Id& id, double scale) {
    // The scale belongs to the key because it is built into the geometry: a part placed both
    // plainly and mirrored is imported twice, at 1 and at -1.
    const std::pair key{id.GetEntity(), scale};
    if (const auto known = imported_.find(key); known != imported_.end()) return known->second;
    VORNString name;
    bool isAssembly = false;
    source_->GetDefinitionName(id, name);
    source_->IsSubAssembly(id, isAssembly);
    auto made = isAssembly ? importAssembly(id, scale) : importPart(id, scale, name);
    if (made) made->look = {name, lookOf(*source_, id).colour};
    if (made && made->bodies.empty() && made->components.empty()) made = nullptr;
    // Null is remembered too, so a part that failed is not converted and reported again at the
    // same scale.
    return imported_[key] = made;
  }

  std::shared_ptr<Definition> importAssembly(const Id& id, double scale) {
    const auto assembly = std::make_shared<Definition>();
    for (const Id& member : source_->componentsOf(id)) {
      Look look = lookOf(*source_, member);
      source_->GetInstanceName(member, look.name);
      // If the query fails, `hidden` stays as `lookOf` gave it.
      if (bool visible = true; GetInstanceVisibility(member, visible).IsSuccess()) look.hidden = !visible;
      VORNAssemblyComponentTransform transform;
      GetInstanceTransform(member, transform);
      // A uniform scale s passes through a rotation, s(Rx + t) = R(sx) + st, so here it touches
      // only the offset, and the member takes the rest. In a parent scaled by 2 with units of 25.4
      // mm, an offset of 3 becomes 3 * 2 * 25.4 = 152.4.
      const auto placement = split(VORNMorph3D(transform), scale * millimetresPerUnit(*source_));
      if (!placement)
        VORNLossEvent::Fire(VORNLossKind::Component, "Component \"" + look.name.utf8() +
                                                         "\" is left out: STEP cannot hold its placement");
      else if (const DefinitionPtr placed = import(source_->definitionOf(member), scale * placement->scale))
        assembly->components.push_back({placed, placement->rigid, look});
    }
    return assembly;
  }

  std::shared_ptr<Definition> importPart(const Id& id, double scale, const VORNString& name) {
    VORNOptions options;
    options.AddOption(partScaleOption, scale);
    VORNDocumentHandle source, target;
    const auto load = [&](VORNDocumentHandle& empty) { return source_->LoadDefinitionDocument(id, empty); };
    const VORNResult result = ConvertDefinition(load, source, target, options);
    // Comes before both returns, so that a failed conversion gives its source back as well.
    if (source) source_->ReleaseDefinitionDocument(id, source);
    VORNStartTranslateEntityEvent::Fire(stageName, "Assembly", ++partsDone_);
    // The definition is shared with the target document, so it outlives `target`, and `import` may
    // still set its look.
    if (target && !result.IsFailure()) return static_cast<Document&>(*target).model.freeBodies;
    VORNLossEvent::Fire(VORNLossKind::Component, "Part \"" + name.utf8() + "\" could not be converted");
    return nullptr;
  }

  Model& model_;
  std::map<std::pair<std::intptr_t, double>, DefinitionPtr> imported_;  // by definition and scale
  int partsDone_ = 0;
};

}  // namespace

VORNExporterHandle makeAssemblyExporter(Document* document) {
  return std::make_shared<AssemblyExporter>(document);
}
VORNImporterHandle makeAssemblyImporter(Document* document) {
  return std::make_shared<AssemblyImporter>(document);
}

}  // namespace step
