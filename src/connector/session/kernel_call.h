// How the connector makes a plain kernel call.
#pragma once

#include <type_traits>

#include "vorn/containers.h"
#include "vorn/result.h"
#include "vornmil/vornmil.h"

using Ps_Class = VORNMILEntityClassEnm;
using Ps_BodyType = VORNMILBodyTypeEnm;
using Ps_FaultState = VORNMILCheckResultEnm;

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
  query(input, preset);
  return preset;
}

inline bool isEntity(int tag) { return askOr(VORNMILIsEntity, tag); }
// None for a tag that is no entity.
inline Ps_Class classOf(int tag) { return askOr(VORNMILEntityGetClass, tag, Ps_Class::None); }
inline int mapPKEntityClassToInt(Ps_Class entityClass) { return static_cast<int>(entityClass); }
