// The library's plain entry points, which a host finds by name. They live here, above the session, because
// creating a document needs the document.
#pragma once

#include "vornparasolid/export.h"

class VORNDocument;

extern "C" {
VORNPARASOLID_EXPORT int VORNParasolidLoader();
VORNPARASOLID_EXPORT int VORNParasolidUnloader();
// The caller takes the document over.
VORNPARASOLID_EXPORT int VORNParasolidCreateReaderDocument(VORNDocument** out);
VORNPARASOLID_EXPORT int VORNParasolidCreateWriterDocument(VORNDocument** out);
}
