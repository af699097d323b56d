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
// A gap this small is rounding: the point is on the curve or surface, or at the place, as it is.
inline constexpr double roundingGap = resolution / 10;
inline constexpr double pi = std::numbers::pi;
inline constexpr double twoPi = 2 * pi;
// A tolerance is the radius of a ball or tube round the exact place. Two things that each keep within it,
// on opposite sides, may be this many tolerances apart: it is how far a vertex or an edge reaches.
inline constexpr double toleranceDiameter = 2;
// Of the length of a parameter range or period: parameters nearer than this are the same, and a step this
// long moves to one side of a place without leaving it.
inline constexpr double sameParameter = 1e-9;
// Of the resolution: an iteration whose step or miss has fallen below this has converged.
inline constexpr double convergedStep = 1e-3;
// Unit vectors whose cross product is shorter than this are parallel.
inline constexpr double parallelSine = 1e-6;

// Thrown inside the kernel; the public call undoes its work and answers `result`.
struct Failure {
  Result result;
  std::string reason = {};  // for the user, where the code alone does not tell enough
};

inline void require(bool condition, Result otherwise = Result::BadArgument) {
  if (!condition) throw Failure{otherwise};
}

}  // namespace mil
