// The library's plain entry points, which a host finds by name, and the factories of its representations,
// which the framework finds by name for a document: all that the library shows. They live here, above the
// session, because creating a document needs the document.
#pragma once

#include "vornparasolid/export.h"

class VORNDocument;
class VORNRepresentation;

extern "C" {
VORNPARASOLID_EXPORT int VORNParasolidLoader();
VORNPARASOLID_EXPORT int VORNParasolidUnloader();
// The caller takes the document over.
VORNPARASOLID_EXPORT int VORNParasolidCreateReaderDocument(VORNDocument** out);
VORNPARASOLID_EXPORT int VORNParasolidCreateWriterDocument(VORNDocument** out);

// Each makes a representation on a document of ours, and the caller takes it over. The exporters serve a
// reader document, the importers a writer.
VORNPARASOLID_EXPORT int VORNCreateParasolidBRepExporter(VORNDocument*, VORNRepresentation**);
VORNPARASOLID_EXPORT int VORNCreateParasolidAssemblyExporter(VORNDocument*, VORNRepresentation**);
VORNPARASOLID_EXPORT int VORNCreateParasolidDocFeatureExporter(VORNDocument*, VORNRepresentation**);

VORNPARASOLID_EXPORT int VORNCreateParasolidBRepImporter(VORNDocument*, VORNRepresentation**);
VORNPARASOLID_EXPORT int VORNCreateParasolidAssemblyImporter(VORNDocument*, VORNRepresentation**);
VORNPARASOLID_EXPORT int VORNCreateParasolidDocFeatureImporter(VORNDocument*, VORNRepresentation**);
VORNPARASOLID_EXPORT int VORNCreateGenericProceduralBodyImporter(VORNDocument*, VORNRepresentation**);
}
