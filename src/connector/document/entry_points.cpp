/*
 * Starts Gk_System before Ps_System and stops them in reverse order, and makes documents that
 * either read or write, never both.
 */
#include "document/entry_points.h"

#include "document/ps_documenttag.h"
#include "session/ps_system.h"

namespace {

int createDocument(VORNDocument** out, bool reader) {
  *out = new (std::nothrow) Ps_DocumentTag(reader, !reader);
  return VORNResult::Of(*out != nullptr, VORNResult::NotFound).GetCode();
}

}  // namespace

int VORNParasolidLoader() {
  Gk_System::Instance.startEngine();
  Ps_System::Instance.startEngine();
  return 0;
}

int VORNParasolidUnloader() {
  Ps_System::Instance.stopEngine();
  Gk_System::Instance.stopEngine();
  return 0;
}

int VORNParasolidCreateReaderDocument(VORNDocument** out) { return createDocument(out, true); }
int VORNParasolidCreateWriterDocument(VORNDocument** out) { return createDocument(out, false); }
