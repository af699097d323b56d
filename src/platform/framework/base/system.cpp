/*
 * Puts process-wide services behind small calls: environment variables, file names and dates,
 * temporary files, units, locale and run modes. Unit conversions go through one table of lengths
 * in millimetres, searched by unit in one direction and by length in the other. The mode and
 * locale calls share one struct, so what one caller sets holds for the whole process.
 */
#include "vorn/system.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "vorn/options.h"

namespace {

struct UnitRow {
  VORNUnit unit;
  const char* name;
  double millimetres;
};

constexpr double millimetresPerMetre = 1000;
constexpr UnitRow units[] = {
    {VORNUnit::Unitless, "unitless", 0},
    {VORNUnit::Micrometre, "micrometer", 1e-3},
    {VORNUnit::Millimetre, "millimeter", 1},
    {VORNUnit::Centimetre, "centimeter", 10},
    {VORNUnit::Inch, "inch", 25.4},
    {VORNUnit::Foot, "foot", 304.8},
    {VORNUnit::Metre, "meter", millimetresPerMetre},
    {VORNUnit::Kilometre, "kilometer", 1e6},
};

VORNUnit unitOfLength(double millimetres) {
  constexpr double agreement = 1e-9;
  // The tolerance is relative to the row, so an inch accepts 25.4 mm give or take 2.54e-8 mm. The
  // Unitless row has length 0 and so a tolerance of 0, which the strict comparison cannot meet,
  // not even for a length of 0.
  for (const UnitRow& row : units)
    if (std::abs(row.millimetres - millimetres) < agreement * row.millimetres) return row.unit;
  return VORNUnit::None;
}

template <class T>
VORNResult readVariable(const char* name, std::optional<T> (VORNValue::*convert)() const, T& value) {
  const char* text = std::getenv(name);
  const std::optional<T> read = text ? (VORNValue::Parse(text).*convert)() : std::nullopt;
  // A missing variable and a text that does not convert both arrive here without a value, so a
  // default set by the caller survives.
  if (read) value = *read;
  return VORNResult::Of(read.has_value());
}

struct Modes {
  VORNHaloSystem::SystemType system = VORNHaloSystem::SystemType::None;
  bool subProcess = false, multiProcess = false, slave = false;
#ifdef _WIN32
  bool platformAllowed = true;
#else
  bool platformAllowed = false;
#endif
  // Empty until the classic locale is taken on; from then until the refresh it holds the name to
  // go back to.
  std::string hostLocale;
} modes;

}  // namespace

VORNResult VORNEnvironment::GetVariable(const char* name, std::string& value) {
  const char* text = std::getenv(name);
  if (text) value = text;
  return VORNResult::Of(text != nullptr);
}

VORNResult VORNEnvironment::GetVariable(const char* name, bool& value) {
  return readVariable(name, &VORNValue::asBool, value);
}

VORNResult VORNEnvironment::GetVariable(const char* name, double& value) {
  return readVariable(name, &VORNValue::asDouble, value);
}

std::string VORNFileExtension(const VORNFilePath& path) {
  std::string extension = path.extension().string();
  // Lowers ASCII letters only, whatever the locale, so "part.STEP" gives "step". The dot is
  // dropped below, and a name without an extension gives an empty string.
  std::ranges::transform(extension, extension.begin(),
                         [](char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; });
  return extension.empty() ? extension : extension.substr(1);
}

std::string VORNDate::FormatDate(std::filesystem::file_time_type time) {
  using namespace std::chrono;
  // Rounding down instead of towards zero keeps times before 1970 on the right day: one second
  // before the epoch becomes 1969-12-31 23:59:59. The result is in UTC.
  const auto moment = floor<seconds>(file_clock::to_sys(time));
  const year_month_day date(floor<days>(moment));
  const hh_mm_ss clock(moment - floor<days>(moment));
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d:%02d", int(date.year()), unsigned(date.month()),
                unsigned(date.day()), int(clock.hours().count()), int(clock.minutes().count()),
                int(clock.seconds().count()));
  return text;
}

VORNTemporaryFile::VORNTemporaryFile(const std::string& extension) {
  namespace fs = std::filesystem;
  std::random_device random;
  fs::path folder;
  // A folder that we did not make ourselves, or that was entered before it was closed, is never used.
  for (bool ours = false; !ours;) {
    folder = fs::temp_directory_path() / ("vorn-" + std::to_string(random()) + std::to_string(random()));
    // False means that the folder already exists, so another name is drawn. Any other failure
    // throws and ends the loop.
    if (!fs::create_directory(folder)) continue;
    fs::permissions(folder, fs::perms::owner_all);
    ours = fs::is_empty(folder);
  }
  // Only the name is settled here; the file itself is left for the user of the path to create.
  path_ = folder / ("part." + extension);
}

VORNTemporaryFile::~VORNTemporaryFile() {
  std::error_code ignored;
  // Takes the folder with whatever was put beside the file. The overload with an error code keeps
  // the destructor from throwing on a file system error.
  std::filesystem::remove_all(path_.parent_path(), ignored);
}

VORNResult GetGkUnitFromVORNUnit(VORNUnit unit, Gk_Unit& gkUnit) {
  const auto* row = std::ranges::find(units, unit, &UnitRow::unit);
  if (row == std::end(units)) return VORNResult::Failure;
  gkUnit = {row->name, row->millimetres};
  return {};
}

VORNResult GetVORNUnitFromGkUnit(const Gk_Unit& gkUnit, VORNUnit& unit) {
  const VORNUnit found = unitOfLength(gkUnit.factor);
  if (found != VORNUnit::None) unit = found;
  return VORNResult::Of(found != VORNUnit::None);
}

VORNResult GetUnitFromMeterScaleFactor(double metres, VORNUnit& unit) {
  // Unlike the lookup above, this reports success even without a match and then sets the unit to
  // None: 0.0254 gives 25.4 mm and so Inch, while 0.5 gives None.
  unit = unitOfLength(metres * millimetresPerMetre);
  return {};
}

VORNResult GetUnitToMeterScaleFactor(VORNUnit unit, double& metres) {
  if (unit == VORNUnit::None) return VORNResult::Failure;
  metres = VORNUnitValue::GetScalingFactor(unit, VORNUnit::Metre);
  return {};
}

VORNUnit VORNUnitValue::UserApplicationUnit = VORNUnit::None;
VORNUnit VORNUnitValue::UserWriteUnit = VORNUnit::Metre;

double VORNUnitValue::GetScalingFactor(VORNUnit from, VORNUnit to) {
  Gk_Unit source, target;
  GetGkUnitFromVORNUnit(from, source);
  GetGkUnitFromVORNUnit(to, target);
  return source.mapTo(target);
}

Gk_System Gk_System::Instance;

VORNHaloSystem::SystemType VORNHaloSystem::GetSystemType() { return modes.system; }
bool VORNHaloSystem::IsMPSubProcess() { return modes.subProcess; }

void VORNHaloSystem::Activate(SystemType type, bool subProcess) {
  modes.system = type;
  modes.subProcess = subProcess;
}

void VORNHaloSystem::UseClassicLocale() {
  // Saved only once, as a second call in a row would otherwise store "C" as the host's locale and
  // lose the real one.
  if (modes.hostLocale.empty()) modes.hostLocale = std::setlocale(LC_ALL, nullptr);
  std::setlocale(LC_ALL, "C");
}

void VORNHaloSystem::RefreshLocale() {
  if (!modes.hostLocale.empty()) std::setlocale(LC_ALL, modes.hostLocale.c_str());
  modes.hostLocale.clear();
}

void VORNMProcSystemBase::AllowNonWindowsPlatform() { modes.platformAllowed = true; }
// The permission is read at this moment, so outside Windows AllowNonWindowsPlatform has to be
// called before the mode is switched on; calling it later does not turn the mode on.
void VORNMProcSystemBase::SetMultiProcessMode(bool on) { modes.multiProcess = on && modes.platformAllowed; }
bool VORNMProcSystemBase::IsMultiProcessMode() { return modes.multiProcess; }
void VORNMProcSystemBase::SetSlaveProcess(bool slave) { modes.slave = slave; }
bool VORNMProcSystemBase::IsSlaveProcess() { return modes.slave; }
