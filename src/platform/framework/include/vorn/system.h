// The world outside: environment, files, units, and the modes that a host may run in.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

#include "vorn/export.h"
#include "vorn/result.h"
#include "vorn/strings.h"

// An unset or unreadable variable is a failure, and leaves the value alone.
struct VORN_EXPORT VORNEnvironment {
  static VORNResult GetVariable(const char* name, std::string& value);
  static VORNResult GetVariable(const char* name, bool& value);
  static VORNResult GetVariable(const char* name, double& value);
};

using VORNFilePath = std::filesystem::path;

// Names a document's file; empty when it has none.
using VORNFileHandle = VORNFilePath;

// The last extension, in lower case and without its dot.
VORN_EXPORT std::string VORNFileExtension(const VORNFilePath& path);

struct VORN_EXPORT VORNDate {
  // "YYYY-MM-DD hh:mm:ss", in UTC.
  static std::string FormatDate(std::filesystem::file_time_type time);
};

// A path in a fresh folder that only this user can enter. The folder goes with the object.
class VORN_EXPORT VORNTemporaryFile {
 public:
  explicit VORNTemporaryFile(const std::string& extension);
  ~VORNTemporaryFile();
  VORNTemporaryFile(const VORNTemporaryFile&) = delete;
  VORNTemporaryFile& operator=(const VORNTemporaryFile&) = delete;
  const VORNFilePath& GetPath() const { return path_; }

 private:
  VORNFilePath path_;
};

enum class VORNUnit {
  None = 0,
  Unitless = 1,
  Micrometre = 2,
  Millimetre = 3,
  Centimetre = 4,
  Inch = 5,
  Foot = 6,
  Metre = 7,
  Kilometre = 8,
};

struct Gk_Unit {
  Gk_String name;
  double factor = 0;  // in millimetres; 0 for no length

  const Gk_String& getName() const { return name; }
  // What a length in this unit is multiplied by to be in the other.
  double mapTo(const Gk_Unit& other) const {
    return factor > 0 && other.factor > 0 ? factor / other.factor : 1;
  }
};

VORN_EXPORT VORNResult GetGkUnitFromVORNUnit(VORNUnit unit, Gk_Unit& gkUnit);
VORN_EXPORT VORNResult GetVORNUnitFromGkUnit(const Gk_Unit& gkUnit, VORNUnit& unit);
// Gives VORNUnit::None, with success, when no unit is that many metres long.
VORN_EXPORT VORNResult GetUnitFromMeterScaleFactor(double metres, VORNUnit& unit);
VORN_EXPORT VORNResult GetUnitToMeterScaleFactor(VORNUnit unit, double& metres);

struct VORN_EXPORT VORNUnitValue {
  static double GetScalingFactor(VORNUnit from, VORNUnit to);
  static VORNUnit GetApplicationUnit() { return UserApplicationUnit; }

  static VORNUnit UserApplicationUnit, UserWriteUnit;
};

// Counts the starts of the geometry system, which keeps no other state.
class VORN_EXPORT Gk_System {
 public:
  static Gk_System Instance;
  void startEngine() { ++starts_; }
  void stopEngine() { starts_ -= starts_ > 0; }
  bool isRunning() const { return starts_ > 0; }

 private:
  int starts_ = 0;
};

// The mode of a host that spreads a translation over processes. Ours never does: it is off by default.
struct VORN_EXPORT VORNHaloSystem {
  enum class SystemType { None = 0, Viewer = 1, Modeller = 2, Exchange = 3 };

  static bool IsActivated() { return GetSystemType() != SystemType::None; }
  static SystemType GetSystemType();
  static bool IsMPSubProcess();
  static void Activate(SystemType type, bool subProcess = false);

  // Makes the locale "C" until RefreshLocale restores the host's.
  static void UseClassicLocale();
  static void RefreshLocale();
};

struct VORN_EXPORT VORNMProcSystemBase {
  static void AllowNonWindowsPlatform();
  // Stays off on a platform that has not been allowed.
  static void SetMultiProcessMode(bool on);
  static bool IsMultiProcessMode();
  static void SetSlaveProcess(bool slave);
  static bool IsSlaveProcess();
};
