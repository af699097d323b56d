// The library's plain entry points, which a host finds by name. They live here, above the session, because
// creating a document needs the document.
#pragma once

class VORNDocument;

extern "C" {
int VORNParasolidLoader();
int VORNParasolidUnloader();
// The caller takes the document over.
int VORNParasolidCreateReaderDocument(VORNDocument** out);
int VORNParasolidCreateWriterDocument(VORNDocument** out);
}
