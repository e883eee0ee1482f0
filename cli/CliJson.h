#pragma once

#include <vector>

#include "cli/DeviceInventory.h"
#include "cli/JsonValue.h"
#include "cli/ModuleOutcome.h"
#include "device/Configuration.h"

// The tool's JSON shapes. Member names and their order are part of the
// tool's interface (docs/cli.md); add members only at the end.

// {"index", "vendor", "product", "vidPid", "serialNumber", "path", "module",
//  "access": "ok" | "denied" | "failed"}
TJsonValue DeviceJson(const TDeviceEntry& entry);

// {"ssid", "passwordSet", ["password" when withPassword], "security" (code),
//  "securityName" (item text, null for a code of 8 or more), "dhcp", "ip",
//  "mask", "mac"}. Also the export file.
TJsonValue ConfigurationJson(const TZorvanWifiConfiguration& configuration, bool withPassword);

// {"devices": [device...]}
TJsonValue DeviceListJson(const std::vector<const TDeviceEntry*>& devices);

// {"modules": [{"device", "result", "message", ["differingFields" when
// withFields], ["configuration" when loaded]}...]}; result is "loaded",
// "verified", "saved", "mismatch" or "failed".
TJsonValue OutcomesJson(const std::vector<TModuleOutcome>& outcomes, bool withFields,
                        bool withPassword);
