/*
 * Saves a body as a text file, and wraps a single face or surface in a sheet body first so that it
 * can go the same way.
 */
#include "geometry/vornpsdebugsaveutils.h"

#include "session/ps_rollback.h"
#include "vorn/strings.h"

void VORNPsDebugSaveUtils::SaveBody(int body, const char* file) {
  const Ps_GeometryChecksOff unchecked;
  VORNMILNativeSystemVersion version;
  ignore(VORNMILSessionGetNativeVersion(version), Dropped::Debugging);
  // The file version is ten times the major version: 31 is passed as 310.
  ignore(VORNMILSave({body}, VORNString(file).convertToUTF16(),
                     {version.major * 10, VORNMILFileFormatEnm::Text}),
         Dropped::Debugging);
}

void VORNPsDebugSaveUtils::SaveFace(int face, const char* file) {
  SaveBody(askOr(VORNMILFaceMakeSheetBody, {face}), file);
}

void VORNPsDebugSaveUtils::SaveSurface(int surface, const char* file) {
  int body = 0;
  ignore(VORNMILSurfaceMakeSheetBody(surface, askOr(VORNMILSurfaceGetSpan, surface), body),
         Dropped::Debugging);
  SaveBody(body, file);
}
