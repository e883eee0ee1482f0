#pragma once

#include <vector>

#include "cli/DeviceInventory.h"
#include "cli/JsonDocument.h"
#include "cli/ModuleOutcome.h"
#include "device/Configuration.h"
#include "text/CodePage.h"

// The tool's JSON shapes. Member names and their order are part of the
// tool's interface (docs/cli.md); add members only at the end.

// The export file's format; import refuses a file of another.
constexpr int kExportFormatVersion = 1;

// {"index", "vendor", "product", "vidPid", "serialNumber", "path", "module",
//  "access": "ok" | "denied" | "failed", "vendorId", "productId"}
TJson DeviceJson(const TDeviceEntry& entry);

// The fields of device/ConfigurationFields.h in its order, each under its
// Key, then "mac" and "codePage": a name as a string (its bytes read in
// codePage); the pass phrase as "passwordSet" and, with withPassword,
// "password"; the security mode as its code, then "securityName" (item text,
// null for a code of 8 or more); a switch as true or false; an address as a
// string; "codePage" the number of codePage, which import reads the names
// back in. A new field's row, at the table's end, puts its member before
// "mac".
TJson ConfigurationJson(const TZorvanWifiConfiguration& configuration, bool withPassword,
                        const TCodePage& codePage);

// The export file: ConfigurationJson without the pass phrase, then
// "formatVersion".
TJson ExportJson(const TZorvanWifiConfiguration& configuration, const TCodePage& codePage);

// {"devices": [device...]}
TJson DeviceListJson(const std::vector<const TDeviceEntry*>& devices);

// {"device", "result", "message", ["differingFields" when withFields],
//  ["configuration" when loaded]}; result is "loaded", "verified", "saved",
// "mismatch", "unverified", "unacknowledged", "unknown", "busy" or "failed".
TJson OutcomeJson(const TModuleOutcome& outcome, bool withFields, bool withPassword,
                  const TCodePage& codePage);

// {"modules": [OutcomeJson...]}
TJson OutcomesJson(const std::vector<TModuleOutcome>& outcomes, bool withFields, bool withPassword,
                   const TCodePage& codePage);

// {"error": {"exitStatus", "message"}}: what --json prints when a run fails
// as a whole.
TJson ErrorJson(int exitStatus, const std::string& message);
