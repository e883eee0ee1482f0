#pragma once

#include <ostream>
#include <vector>

#include "cli/DeviceInventory.h"
#include "device/Configuration.h"
#include "text/CodePage.h"

// The tool's output for people. Device and module strings are escaped
// (EscapeControls), so nothing a device reports can steer the terminal.

// One line per device under a header: index, VID/PID, serial number, access,
// vendor, product, path; with withModuleColumn also whether it is a module.
void WriteDeviceTable(std::ostream& out, const std::vector<const TDeviceEntry*>& devices,
                      bool withModuleColumn);

// The module's label, then one indented line per field under the window's
// labels, names read in codePage. The pass phrase itself only with
// showPassword, else "set" or "not set".
void WriteConfigurationText(std::ostream& out, const TDeviceEntry& entry,
                            const TZorvanWifiConfiguration& configuration, bool showPassword,
                            const TCodePage& codePage);
