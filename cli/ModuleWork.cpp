#include "cli/ModuleWork.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>

#include "cli/DeviceSelection.h"
#include "cli/TraceText.h"
#include "device/ConfigurationWrite.h"
#include "device/DeviceText.h"
#include "device/ExchangeFailureText.h"
#include "device/ExchangeRecorder.h"
#include "hid/DeviceAccess.h"
#include "hid/uHidDevice.h"

namespace {

// Threads for one run: enough that fifty modules arriving together are all
// written in one round (the time of a few), few enough that a mistaken "all"
// over a crowded bus does not flood the machine. Each mostly sleeps in its
// exchange's wait.
constexpr size_t kMaxWorkers = 64;

// Runs work(i) for i = 0 .. count - 1, on up to kMaxWorkers threads when
// parallel. work must not throw.
template <typename TWork>
void ForEachModule(size_t count, bool parallel, TWork work) {
    if (!parallel || count < 2) {
        for (size_t i = 0; i < count; ++i)
            work(i);
        return;
    }
    std::atomic<size_t> next{0};
    std::vector<std::jthread> workers;
    const size_t threads = std::min(count, kMaxWorkers);
    for (size_t t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                work(i);
        });
    }
}

// Why a module that could not be opened for reading and writing is left
// alone: its reports could not go out, and "failed" would not say what to do.
std::string AccessFailure(TDeviceAccess access) {
    switch (access) {
        case TDeviceAccess::InUse:
            return "another program has the module open (sharing violation): close the other "
                   "program, then try again";
        case TDeviceAccess::PermissionDenied:
        case TDeviceAccess::SystemHeld:
            return std::string("permission denied opening the module: ") + DeviceAccessHint();
        case TDeviceAccess::Open:
        case TDeviceAccess::OpenFailed:
            break;
    }
    return "the module could not be opened";
}

// The shared step of every verb that talks to a module: a link of its own
// attached to the module, the trace when asked for, and an outcome that
// holds any exception the exchange raised (a damaged frame ends only this
// module's turn).
template <typename TOperation>
TModuleOutcome WithLink(const TDeviceEntry& entry, const TModuleWork& work, TOperation operation) {
    TModuleOutcome outcome;
    outcome.Device = &entry;
    if (entry.Access != TDeviceAccess::Open) {
        outcome.Message = AccessFailure(entry.Access);
        return outcome;
    }
    TTraceText trace;
    TExchangeRecorder recorder(work.Trace ? &trace : nullptr);
    const TExchangeOptions options = recorder.Watching(work.Exchange);
    try {
        THidDevice link;
        link.SetDevice(entry.Device);
        operation(link, options, recorder, outcome);
    } catch (const std::exception& error) {
        outcome.Result = TModuleResult::Failed;
        outcome.Message = error.what();
    }
    outcome.Trace = trace.TakeLines();
    return outcome;
}

// Tells progress, when there is one, that a module is being written for as
// long as it lives.
class TWritingMark {
public:
    TWritingMark(TRunProgress* progress, std::string label)
        : m_progress(progress), m_label(std::move(label)) {
        if (m_progress != nullptr)
            m_progress->BeginWriting(m_label);
    }
    ~TWritingMark() {
        if (m_progress != nullptr)
            m_progress->EndWriting(m_label);
    }
    TWritingMark(const TWritingMark&) = delete;
    TWritingMark& operator=(const TWritingMark&) = delete;

private:
    TRunProgress* m_progress;
    std::string m_label;
};

// A load that failed: busy, when another program kept the module, is an
// outcome of its own, since nothing was sent and trying again is safe. A lock
// the system denies says why, since only the user can end it.
void JudgeFailedLoad(const TExchangeRecorder& recorder, TModuleOutcome& outcome) {
    if (recorder.Last().Failure == TExchangeFailure::Busy) {
        outcome.Result = TModuleResult::Busy;
        outcome.Message = "busy: " + FailureCause(recorder.Last());
        return;
    }
    if (recorder.Last().Failure == TExchangeFailure::LockDenied) {
        outcome.Message = "not loaded: " + FailureCause(recorder.Last());
        return;
    }
    outcome.Message = kLoadFailedMessage;
}

void Load(THidDevice& link, const TExchangeOptions& options, const TExchangeRecorder& recorder,
          TModuleOutcome& outcome) {
    TZorvanWifiConfiguration configuration;
    if (!LoadConfiguration(&link, configuration, options)) {
        JudgeFailedLoad(recorder, outcome);
        return;
    }
    outcome.Result = TModuleResult::Loaded;
    outcome.Message = "loaded";
    outcome.Configuration = configuration;
}

// The module's outcome of the shared write-and-verify step, in the tool's words.
void JudgeWrite(const TWriteOutcome& write, TModuleOutcome& outcome) {
    outcome.Stored = Stored(write.Result);
    switch (write.Result) {
        case TWriteResult::Verified:
            outcome.Result = TModuleResult::Verified;
            outcome.Message = "saved and verified";
            return;
        case TWriteResult::Saved:
            outcome.Result = TModuleResult::Saved;
            outcome.Message = "saved, not verified";
            return;
        case TWriteResult::Mismatch:
            outcome.Result = TModuleResult::Mismatch;
            outcome.DifferingFields = FieldKeys(write.DifferingFields);
            outcome.Message = "saved, but these fields differ when loaded back:";
            for (const std::string& field : outcome.DifferingFields)
                outcome.Message += " " + field;
            return;
        case TWriteResult::VerifyFailed:
            outcome.Result = TModuleResult::Unverified;
            outcome.Message =
                "saved, but loading it back to verify failed: " + FailureCause(write.LoadBack);
            return;
        case TWriteResult::NotSent:
            outcome.Message = "not saved: " + FailureCause(write.Save) +
                              " (the request went out in part or not at all)";
            return;
        case TWriteResult::Unacknowledged:
            outcome.Result = TModuleResult::Unacknowledged;
            outcome.Message = "saved, but the module did not acknowledge it";
            return;
        case TWriteResult::NotSaved:
            outcome.Message =
                "not saved: no acknowledgement, and the module loaded back holds "
                "other settings";
            return;
        case TWriteResult::Busy:
            outcome.Result = TModuleResult::Busy;
            outcome.Message = "busy: " + FailureCause(write.Save);
            return;
        case TWriteResult::Unknown:
            break;
    }
    outcome.Result = TModuleResult::Unknown;
    outcome.Message =
        "may be saved: no acknowledgement, and loading the module back failed; load it to "
        "see what it holds";
}

void Write(THidDevice& link, const TExchangeOptions& options, const TExchangeRecorder& recorder,
           const TSettingsChange& change, const TModuleWork& work, TModuleOutcome& outcome) {
    // One turn from the load the change starts from to the load back, so
    // that another program's save cannot land in between and be written
    // over with what was loaded here.
    TModuleTurn turn;
    TExchangeOptions inTurn = options;
    inTurn.Turn = &turn;
    TZorvanWifiConfiguration written;
    if (!LoadConfiguration(&link, written, inTurn)) {
        JudgeFailedLoad(recorder, outcome);
        return;
    }
    ApplySettings(change, written);
    // The rest was judged before any module was contacted.
    if (const std::optional<std::string> why = WhyNotWritten(
            JudgeValues(written, change.GivenFields(), TRuleScope::HeldFieldsToo, change.CodePages),
            work.Force)) {
        outcome.Message = "not saved: " + *why;
        return;
    }
    JudgeWrite(WriteConfiguration(link, written, work.Verify, inTurn), outcome);
}

}  // namespace

TModuleWork CommandLineWork(bool trace, bool verify, bool force, TRunProgress* progress) {
    TModuleWork work;
    work.Trace = trace;
    work.Parallel = true;
    work.Verify = verify;
    work.Force = force;
    work.Progress = progress;
    return work;
}

std::vector<TModuleOutcome> LoadModules(const std::vector<const TDeviceEntry*>& modules,
                                        const TModuleWork& work) {
    std::vector<TModuleOutcome> outcomes(modules.size());
    ForEachModule(modules.size(), work.Parallel,
                  [&](size_t i) { outcomes[i] = WithLink(*modules[i], work, Load); });
    return outcomes;
}

std::vector<TModuleOutcome> WriteModules(const std::vector<const TDeviceEntry*>& modules,
                                         const std::vector<TModuleChange>& changes,
                                         const TModuleWork& work) {
    std::vector<TModuleOutcome> outcomes(modules.size());
    ForEachModule(modules.size(), work.Parallel, [&](size_t i) {
        if (!changes[i].Change) {
            outcomes[i].Device = modules[i];
            outcomes[i].Message = changes[i].Skipped;
            return;
        }
        const TWritingMark writing(work.Progress, ModuleLabel(*modules[i]));
        outcomes[i] =
            WithLink(*modules[i], work,
                     [&](THidDevice& link, const TExchangeOptions& options,
                         const TExchangeRecorder& recorder, TModuleOutcome& outcome) {
                         Write(link, options, recorder, *changes[i].Change, work, outcome);
                     });
    });
    return outcomes;
}
