#include "reproducible.h"

#include <Interface_EntityIterator.hxx>
#include <StepRepr_NextAssemblyUsageOccurrence.hxx>
#include <StepRepr_RepresentationContext.hxx>
#include <StepVisual_MechanicalDesignGeometricPresentationRepresentation.hxx>
#include <StepVisual_StyledItem.hxx>
#include <TCollection_HAsciiString.hxx>
#include <map>
#include <vector>

namespace step {
namespace {

using Presentation = StepVisual_MechanicalDesignGeometricPresentationRepresentation;

// Open CASCADE counts them through the life of the process.
void numberOccurrences(const StepData_StepModel& file) {
  int count = 0;
  for (int i = 1; i <= file.NbEntities(); ++i)
    if (const auto occurrence = Handle(StepRepr_NextAssemblyUsageOccurrence)::DownCast(file.Value(i)))
      occurrence->SetId(new TCollection_HAsciiString(++count));
}

// The numbers of its context and of what it colours.
std::vector<int> subjectsOf(const Presentation& presentation, const StepData_StepModel& file) {
  std::vector<int> numbers{file.Number(presentation.ContextOfItems())};
  for (int i = 1; i <= presentation.NbItems(); ++i)
    if (const auto styled = Handle(StepVisual_StyledItem)::DownCast(presentation.ItemsValue(i)))
      numbers.push_back(file.Number(styled->Item()));
  return numbers;
}

// The parts' colours come at the end of the file, in the order of the parts' addresses.
void orderPresentations(StepData_StepModel& file) {
  std::multimap<std::vector<int>, Handle(Presentation)> presentations;
  for (int i = 1; i <= file.NbEntities(); ++i)
    if (const auto presentation = Handle(Presentation)::DownCast(file.Value(i)))
      presentations.emplace(subjectsOf(*presentation, file), presentation);
  if (presentations.size() < 2) return;

  Interface_EntityIterator all = file.Entities();
  file.ClearEntities();
  for (all.Start(); !all.Value()->IsKind(STANDARD_TYPE(Presentation)); all.Next())
    file.AddEntity(all.Value());
  for (const auto& [subjects, presentation] : presentations) file.AddWithRefs(presentation);
  for (; all.More(); all.Next()) file.AddEntity(all.Value());
}

}  // namespace

void makeReproducible(StepData_StepModel& file) {
  numberOccurrences(file);
  orderPresentations(file);
}

}  // namespace step
