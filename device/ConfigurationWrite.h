#pragma once

#include <vector>

#include "device/Configuration.h"
#include "device/Exchange.h"
#include "device/ExchangeObserver.h"
#include "device/ValueRules.h"

class THidDevice;

// Writing a configuration to a module and finding out whether it holds it:
// the one write-and-verify step of the window and the command line.

enum class TWriteResult {
    Verified,        // acknowledged, and loaded back holding what was written
    Saved,           // acknowledged; not loaded back, as asked
    Mismatch,        // acknowledged, but loaded back with differing fields
    VerifyFailed,    // acknowledged, but loading it back failed
    Unacknowledged,  // not acknowledged, but loaded back holding what was written
    NotSaved,        // not acknowledged, and loaded back holding other settings
    Unknown,         // not acknowledged, and loading it back failed: it may be stored
    Busy,            // another program kept the module; nothing was sent
    // The request did not reach the module whole (a report could not be
    // sent), so the module cannot hold it; not loaded back.
    NotSent,
};

struct TWriteOutcome {
    TWriteResult Result = TWriteResult::Unknown;
    // How the save and the load back ended (a default summary for one not run).
    TExchangeSummary Save;
    TExchangeSummary LoadBack;
    // Mismatch and NotSaved: the written fields the module holds otherwise.
    std::vector<TConfigurationField> DifferingFields;
    // What the module held when loaded back, when it was.
    TZorvanWifiConfiguration Loaded;
};

// Saves written over link and, with verify, loads the module back and
// compares the written fields. A save without a good acknowledgement is
// loaded back whatever verify says: the module may hold it all the same (its
// reply lost or late), and only the module can tell; one whose request did
// not go out whole is not. options as for SaveConfiguration; its observer is
// told of every exchange, and with a turn both exchanges run in it. What the
// exchanges raise (a frame that validates but cannot be decoded) is not
// caught.
TWriteOutcome WriteConfiguration(THidDevice& link, const TZorvanWifiConfiguration& written,
                                 bool verify, const TExchangeOptions& options);

// True when the module is known to hold what was written: Verified, Saved
// (acknowledged), VerifyFailed (acknowledged, not seen) and Unacknowledged.
bool Stored(TWriteResult result);
