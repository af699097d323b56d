// How the connector makes a plain kernel call.
#pragma once

#include <type_traits>

#include "vorn/containers.h"
#include "vorn/result.h"
#include "vornmil/vornmil.h"

using Ps_Class = VORNMILEntityClassEnm;
using Ps_BodyType = VORNMILBodyTypeEnm;
using Ps_FaultState = VORNMILCheckResultEnm;

// Why a kernel result is dropped. Results are [[nodiscard]]: each drop names its reason, so that a reader
// sees that it is meant, and a new call that forgets its result does not compile.
enum class Dropped {
  // A failing call leaves its outputs as they were, and that preset (tag 0, an empty list, a default) is what
  // the caller tests or goes on with.
  Preset,
  // Deleting what is no longer wanted. Only a tag already gone, or geometry still in use (which then goes
  // with its owner), is refused, and neither leaves anything behind that the result would show.
  Cleanup,
  // A repair or edit whose effect is judged afterwards, by the faults, a measure or the next rung of a
  // ladder. A failing call changes nothing, so there is nothing to undo.
  JudgedAfter,
  // An improvement, such as a tighter tolerance, periodicity or a kernel repair, which leaves the entity
  // as it was when it is refused.
  Refinement,
  // A call on an entity just made or read, or on a field of the connector's own definitions, which the kernel
  // refuses only for a dead tag or a wrong field.
  Known,
  // The session's switches, start and end, which a running session does not refuse.
  Session,
  // Saving for a developer to look at: failures are not reported.
  Debugging,
};
inline void ignore(VORNMILResult, Dropped) {}

// An asserted call: a failure raises Gk_Exception, which names the caller's file and line.
inline void asserted(VORNMILResult result, std::source_location where = std::source_location::current()) {
  Gk_ErrMgr::checkAbort();
  VORNAssert(ok(result), where);
}

// An asserted call with one input and one output, as in `ask(VORNMILBodyGetFaces, body)`.
template <class In, class Out>
Out ask(VORNMILResult (*query)(In, Out&), std::type_identity_t<In> input,
        std::source_location where = std::source_location::current()) {
  Out answer{};
  asserted(query(input, answer), where);
  return answer;
}

// The same where a failure is no error: it gives the preset.
template <class In, class Out>
Out askOr(VORNMILResult (*query)(In, Out&), std::type_identity_t<In> input,
          std::type_identity_t<Out> preset = {}) {
  ignore(query(input, preset), Dropped::Preset);
  return preset;
}

inline bool isEntity(int tag) { return askOr(VORNMILIsEntity, tag); }
// None for a tag that is no entity.
inline Ps_Class classOf(int tag) { return askOr(VORNMILEntityGetClass, tag, Ps_Class::None); }
inline int mapPKEntityClassToInt(Ps_Class entityClass) { return static_cast<int>(entityClass); }
