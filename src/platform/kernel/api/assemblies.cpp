/*
 * Creates, reads and flattens assemblies, in which an instance places a part, either a body or
 * another assembly, with an optional transform. An instance is reached from its assembly's
 * `instances` and from its part's `placedBy`, so both links must stay in step. Creating an
 * instance and replacing its part run the cycle check first, because flattening walks down the
 * structure recursively.
 */
#include "vornmil/assemblies.h"

#include "store/attributes.h"
#include "store/links.h"
#include "topology/assemble.h"

using namespace mil;

namespace {

// Maps the three unit axes and accepts the morph if their images still have length 1 and stand at
// right angles. A uniform scale of 2 gives lengths of 2 and is refused.
bool isRigid(const Morph& morph) {
  constexpr double tolerance = 1e-6;
  const std::array axes{morph.mapVector({1, 0, 0}), morph.mapVector({0, 1, 0}), morph.mapVector({0, 0, 1})};
  for (int i = 0; i < 3; ++i)
    if (std::abs(length(axes[i]) - 1) > tolerance || std::abs(dot(axes[i], axes[(i + 1) % 3])) > tolerance)
      return false;
  return true;
}

// Climbs from `assembly` through the assemblies that hold it; meeting `placed` on the way means it
// would end up inside itself. The list starts with `assembly`, so placing it in itself fails at
// once.
void requireNoCycle(Tag assembly, Tag placed) {
  if (!is<Assembly>(placed)) return;
  Tags above{assembly};
  std::unordered_set<Tag> seen{assembly};
  // Indexed because `above` grows during the walk; `seen` keeps an assembly reached by two routes
  // from being climbed twice.
  for (std::size_t i = 0; i < above.size(); ++i) {
    require(above[i] != placed);
    for (Tag instance : get<Assembly>(above[i]).placedBy)
      if (const Tag holder = get<Instance>(instance).assembly; seen.insert(holder).second)
        above.push_back(holder);
  }
}

void inheritMissingAttributes(Tag from, Tag to) {
  // Copied before anything is added, so two attributes of one definition on `from` both carry over
  // when `to` had none.
  const Tags own = entity(to).attributes;
  for (Tag tag : entity(from).attributes) {
    const auto& attribute = get<Attribute>(tag);
    if (std::ranges::none_of(own, [&](Tag has) { return answersTo(has, attribute.definition); }))
      addAttribute(to, attribute.definition).fields = attribute.fields;
  }
}

// Replaces nested assemblies by direct placements of their bodies in `flat_`. One object serves a
// whole flattening, so the visit count runs on across the top instances.
class Flattener {
 public:
  explicit Flattener(Tag flat) : flat_(flat) {}

  // Places the bodies below the instance, and appends the new instances to `placed`.
  void expand(Tag tag, std::optional<Morph> morph, Tags& placed) {
    // Sharing lets a small file describe more placements than memory holds.
    constexpr std::size_t mostVisits = 4'000'000, deepest = 1000;
    require(++visits_ <= mostVisits && path_.size() < deepest, Result::CannotDo);
    const auto& instance = get<Instance>(tag);
    // Stays empty until a transform is met, so a body with none on its path gets transform 0
    // rather than an identity.
    if (instance.transform) morph = morph.value_or(Morph{}) * get<Transform>(instance.transform).morph;
    path_.push_back(tag);
    if (const auto* assembly = find<Assembly>(instance.part)) {
      for (Tag below : assembly->instances) expand(below, morph, placed);
    } else {
      placed.push_back(makeInstance(flat_, instance.part, morph ? makeTransform(*morph) : 0));
      // Goes from the innermost instance outwards, so the nearest one wins: if both levels carry a
      // colour, the inner is copied first and the outer is then skipped.
      for (auto above = path_.rbegin(); above != path_.rend(); ++above)
        inheritMissingAttributes(*above, placed.back());
    }
    path_.pop_back();
  }

 private:
  Tag flat_;
  Tags path_;
  std::size_t visits_ = 0;
};

Tag flatten(Tag assembly) {
  const Tag flat = copyEntity(get<Assembly>(assembly).tag);
  Flattener flattener(flat);
  Tags inTreeOrder, expanded;
  // Walks a copy, since expanding makes new instances in `flat` meanwhile.
  for (Tag instance : Tags(get<Assembly>(flat).instances)) {
    if (is<Body>(get<Instance>(instance).part)) {
      inTreeOrder.push_back(instance);
    } else {
      flattener.expand(instance, {}, inTreeOrder);
      expanded.push_back(instance);
    }
  }
  destroyAll(expanded);
  // Puts new instances where their assembly stood: a, sub(b, c), d becomes a, b, c, d.
  edit<Assembly>(flat).instances = std::move(inTreeOrder);
  return flat;
}

}  // namespace

Result VORNMILCreateTransform(const Morph& morph, int& transform) {
  return call([&] {
    for (const auto& row : morph.matrix)
      for (double value : row) require(std::isfinite(value));
    // The bottom row has to be 0, 0, 0, w with w not zero.
    require(length(morph.row(3)) == 0 && morph.matrix[3][3] != 0);
    transform = makeTransform(morph);
  });
}

Result VORNMILTransformGetData(int transform, Morph& morph) {
  return call([&] { morph = get<Transform>(transform).morph; });
}

Result VORNMILCreateEmptyAssembly(int& assembly) {
  return call([&] { assembly = create<Assembly>().tag; });
}

Result VORNMILAssemblyGetInstances(int assembly, Tags& instances) {
  return call([&] { instances = get<Assembly>(assembly).instances; });
}

Result VORNMILAssemblyGetParts(int assembly, Tags& parts) {
  return call([&] {
    Tags placed = get<Assembly>(assembly).instances;
    for (Tag& tag : placed) tag = get<Instance>(tag).part;
    parts = withoutRepeats(placed);
  });
}

Result VORNMILFlattenAssembly(int assembly, int& flat) {
  return call([&] { flat = flatten(assembly); });
}

Result VORNMILInstanceCreate(const VORNMILInstanceDef& definition, int& instance) {
  return call([&] {
    Tag transform = definition.transform;
    if (transform) {
      const auto& given = get<Transform>(transform);
      require(isRigid(given.morph), Result::NotRigid);
      // A transform serves one instance, in the partition of its assembly; otherwise a copy is
      // used, and the instance then reports another tag than the caller passed.
      if (given.instance || given.partition != entity(definition.assembly).partition)
        transform = makeTransform(given.morph);
    }
    requireNoCycle(definition.assembly, definition.part);
    instance = makeInstance(definition.assembly, definition.part, transform);
  });
}

Result VORNMILInstanceGetData(int instance, VORNMILInstanceDef& definition) {
  return call([&] {
    const auto& record = get<Instance>(instance);
    definition = {record.part, record.transform, record.assembly};
  });
}

Result VORNMILInstanceReplacePart(int instance, int replacement) {
  return call([&] {
    auto& record = edit<Instance>(instance);
    // Checked before either `placedBy` list changes.
    requireNoCycle(record.assembly, replacement);
    Tags& placedBy = editPart(record.part).placedBy;
    // `base()` points one past the element found, hence the step back: in {5, 9, 12}, finding 9
    // gives a base at 12. The instance must be in the list.
    placedBy.erase(std::prev(std::find(placedBy.rbegin(), placedBy.rend(), instance).base()));
    editPart(replacement).placedBy.push_back(instance);
    record.part = replacement;
  });
}

Result VORNMILPartGetReferringInstances(int tag, Tags& instances) {
  return call([&] { instances = inCreationOrder(part(tag).placedBy); });
}

Result VORNMILGroupCreateFromEntities(int tag, Class memberClass, const Tags& members, int& group) {
  return call([&] {
    auto& made = create<Group>();
    made.part = partOf(tag);
    made.memberClass = memberClass;
    require(made.part != 0);
    editPart(made.part).groups.push_back(made.tag);
    for (Tag member : members) {
      // Members must lie in the part that `tag` belongs to and, unless the class is Any, be of
      // `memberClass`.
      require(partOf(member) == made.part && (memberClass == Class::Any || isOfClass(member, memberClass)));
      addToGroup(made.tag, member);
    }
    group = made.tag;
  });
}

Result VORNMILGroupGetPart(int group, int& owner) {
  return call([&] { owner = get<Group>(group).part; });
}

Result VORNMILPartGetGroups(int tag, Tags& groups) {
  return call([&] { groups = part(tag).groups; });
}
