// The short names that the kernel uses inside, and the way its code gives up.
#pragma once

#include <string>

#include "vornmil/types.h"

namespace mil {

using Tag = int;
using Tags = VORNMILTags;
using Vec3 = VORNMILVector;
using UV = VORNMILUVPoint;
using Interval = VORNMILDomain;
using Span = VORNMILSpan;
using Box = VORNMILBox;
using Frame = VORNMILDualAxisDef;
using Morph = VORNMILMorphDef;
using ParamDef = VORNMILParamDef;
using Result = VORNMILResult;
using Class = VORNMILEntityClassEnm;
using BodyType = VORNMILBodyTypeEnm;
using LoopType = VORNMILLoopTypeEnm;
using FieldType = VORNMILFieldTypeEnm;
using FaultState = VORNMILCheckResultEnm;
using Fault = VORNMILCheckError;
using CheckOptions = VORNMILBodyCheckOpt;

inline constexpr double resolution = VORNMILLimits::linearResolution;
inline constexpr double pi = std::numbers::pi;
inline constexpr double twoPi = 2 * pi;

// Thrown inside the kernel; the public call undoes its work and answers `result`.
struct Failure {
  Result result;
  std::string reason = {};  // for the user, where the code alone does not tell enough
};

inline void require(bool condition, Result otherwise = Result::BadArgument) {
  if (!condition) throw Failure{otherwise};
}

}  // namespace mil
