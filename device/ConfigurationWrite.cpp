/*
 * Saves a configuration to a module, loads it back when that is asked for or needed, and sorts
 * what happened into one result. A single recorder watches both exchanges, so its last summary
 * must be taken after each one, before the next replaces it.
 */
#include "device/ConfigurationWrite.h"

#include "device/ExchangeRecorder.h"

TWriteOutcome WriteConfiguration(THidDevice& link, const TZorvanWifiConfiguration& written,
                                 bool verify, const TExchangeOptions& options) {
    TExchangeRecorder recorder(options.Observer);
    const TExchangeOptions watched = recorder.Watching(options);
    TWriteOutcome outcome;
    const bool acknowledged = SaveConfiguration(&link, written, watched);
    outcome.Save = recorder.Last();
    if (outcome.Save.Failure == TExchangeFailure::Busy) {
        outcome.Result = TWriteResult::Busy;
        return outcome;
    }
    // A request that was sent but not acknowledged may still have been stored, so that case goes
    // on to the load below even when verify is false.
    if (!acknowledged && !outcome.Save.RequestSent) {
        outcome.Result = TWriteResult::NotSent;
        return outcome;
    }
    if (acknowledged && !verify) {
        outcome.Result = TWriteResult::Saved;
        return outcome;
    }
    const bool loaded = LoadConfiguration(&link, outcome.Loaded, watched);
    outcome.LoadBack = recorder.Last();
    if (!loaded) {
        outcome.Result = acknowledged ? TWriteResult::VerifyFailed : TWriteResult::Unknown;
        return outcome;
    }
    outcome.DifferingFields = DifferingFields(written, outcome.Loaded);
    const bool same = outcome.DifferingFields.empty();
    // The same comparison means different things: after an acknowledgement a difference is a
    // Mismatch, without one it shows the write as NotSaved.
    if (acknowledged)
        outcome.Result = same ? TWriteResult::Verified : TWriteResult::Mismatch;
    else
        outcome.Result = same ? TWriteResult::Unacknowledged : TWriteResult::NotSaved;
    return outcome;
}

bool Stored(TWriteResult result) {
    switch (result) {
        case TWriteResult::Verified:
        case TWriteResult::Saved:
        // Counts as stored because the save was acknowledged and only the load back failed.
        // Unacknowledged counts because the loaded values matched.
        case TWriteResult::VerifyFailed:
        case TWriteResult::Unacknowledged:
            return true;
        case TWriteResult::Mismatch:
        case TWriteResult::NotSaved:
        case TWriteResult::Unknown:
        case TWriteResult::Busy:
        case TWriteResult::NotSent:
            break;
    }
    return false;
}
