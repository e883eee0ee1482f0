#pragma once

#include <string>
#include <vector>

#include "cli/DeviceInventory.h"

// The modules that DEVICE arguments name, each once, in the order first
// named. A DEVICE is "all" (every module), an index from `list`, a serial
// number or a device path, compared exactly; whichever of these it matches
// counts. Throws ECliError naming the candidates:
// - TExitCode::Usage when a DEVICE matches more than one module;
// - TExitCode::PermissionDenied when it names a device the user may not open,
//   or matches no module while some devices could not be opened for lack of
//   rights (a module among them cannot be recognised);
// - TExitCode::NoModule when it names no module otherwise.
std::vector<const TDeviceEntry*> SelectModules(const std::vector<TDeviceEntry>& devices,
                                               const std::vector<std::string>& selectors);

// "module 3 (serial ZW-000101, /dev/hidraw2)", or "module 3 (/dev/hidraw2)" when
// the device has no serial number.
std::string ModuleLabel(const TDeviceEntry& entry);

// The paths of the devices that could not be opened for lack of rights.
std::vector<std::string> DeniedPaths(const std::vector<TDeviceEntry>& devices);
