#include "geometry/vornpsdebugsaveutils.h"

#include "session/ps_rollback.h"
#include "vorn/strings.h"

void VORNPsDebugSaveUtils::SaveBody(int body, const char* file) {
  const Ps_GeometryChecksOff unchecked;
  VORNMILNativeSystemVersion version;
  VORNMILSessionGetNativeVersion(version);
  VORNMILSave({body}, VORNString(file).convertToUTF16(), {version.major * 10, VORNMILFileFormatEnm::Text});
}

void VORNPsDebugSaveUtils::SaveFace(int face, const char* file) {
  SaveBody(askOr(VORNMILFaceMakeSheetBody, {face}), file);
}

void VORNPsDebugSaveUtils::SaveSurface(int surface, const char* file) {
  int body = 0;
  VORNMILSurfaceMakeSheetBody(surface, askOr(VORNMILSurfaceGetSpan, surface), body);
  SaveBody(body, file);
}
