/*
 * Writes a single body to a file through a temporary document; partial success counts as failure.
 */
#include "model/seam.h"
#include "document/ps_documenttag.h"

bool dumpBody(Ps_BodyTag body, const VORNFilePath& path) {
  Ps_DocumentTag document(true, false);
  document.SetNativeDocumentCaptive(false);
  document.appendSolid(body);
  document.SetFileHandle(path);
  return document.save().IsCompleteSuccess();
}
