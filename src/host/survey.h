// What a model in the kernel holds.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "vornmil/types.h"

namespace host {

// Of a part with all that it places.
struct Totals {
  long long solids = 0, faces = 0;
  double volume = 0, area = 0;
  VORNMILVector areaMoment;  // the centre of area times the area

  void add(const Totals& other, const VORNMILMorphDef& placement = {});
  VORNMILVector centre() const { return area > 0 ? areaMoment / area : VORNMILVector{}; }
};

struct PartFacts {
  std::string name;
  bool isAssembly = false;
  Totals totals;

  // Of an assembly: each instance's name and part.
  std::vector<std::pair<std::string, int>> components;

  // Of a body.
  std::string type;
  std::size_t edges = 0, vertices = 0;
  std::vector<std::array<double, 3>> colours;
  std::vector<VORNMILCheckError> faults;
};

// Looks at each part once, however often it is placed. Throws std::runtime_error when the kernel fails.
class Survey {
 public:
  Survey(VORNMILTags roots, bool measure);

  const VORNMILTags& roots() const { return roots_; }
  const VORNMILTags& bodies() const { return bodies_; }
  const PartFacts& of(int part) const { return facts_.at(part); }
  const Totals& placed() const { return placed_; }
  bool measured() const { return measure_; }

 private:
  const PartFacts& visit(int part);
  PartFacts describeAssembly(int assembly);
  PartFacts describeBody(int body) const;

  VORNMILTags roots_, bodies_;
  bool measure_;
  std::map<int, PartFacts> facts_;
  Totals placed_;
};

}  // namespace host
