// Text files of single entities, to look at while debugging. Failures are not reported.
// Part of the connector's interface, though nothing in the library calls them: `SaveFace`, `SaveSurface`.
#pragma once

struct VORNPsDebugSaveUtils {
  static void SaveBody(int body, const char* file);
  static void SaveFace(int face, const char* file);
  static void SaveSurface(int surface, const char* file);
};
