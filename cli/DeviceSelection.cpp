/*
 * Turns the words given for devices into pointers to entries of a device list, or throws an
 * ECliError whose code and text say why it could not. SelectModules takes one word at a time: it
 * collects the matching entries, keeps those that are modules, and picks the error from what
 * remains. The result points into the caller's vector, which must stay alive and unchanged while
 * the pointers are used.
 */
#include "cli/DeviceSelection.h"

#include <algorithm>

#include "cli/CliError.h"
#include "cli/TextEncoding.h"
#include "hid/DeviceAccess.h"

namespace {

constexpr const char* kAllModules = "all";

// A DEVICE word as given, which may be a path: its backslashes stay. Built
// with append: g++ 12 at -O3 reports a false -Wrestrict for "'" + string.
std::string Quoted(const std::string& text) {
    std::string quoted(1, '\'');
    quoted += EscapePath(text);
    quoted += '\'';
    return quoted;
}

// The index is compared as text, so "3" matches index 3 but "03" does not. The serial number
// counts only when there is one, since an empty word would otherwise match each device that
// reports none.
bool Matches(const TDeviceEntry& entry, const std::string& selector) {
    return selector == std::to_string(entry.Index) || selector == entry.Path ||
           (!entry.SerialNumber.empty() && selector == entry.SerialNumber);
}

std::string Describe(const TDeviceEntry& entry) {
    std::string text = std::to_string(entry.Index);
    if (!entry.SerialNumber.empty())
        text +=
            " (serial " + EscapeControls(entry.SerialNumber) + ", " + EscapePath(entry.Path) + ")";
    else
        text += " (" + EscapePath(entry.Path) + ")";
    return text;
}

std::string JoinDescriptions(const std::vector<const TDeviceEntry*>& entries) {
    std::string text;
    for (const TDeviceEntry* entry : entries) {
        if (!text.empty())
            text += ", ";
        text += Describe(*entry);
    }
    return text;
}

std::vector<const TDeviceEntry*> Modules(const std::vector<TDeviceEntry>& devices) {
    std::vector<const TDeviceEntry*> modules;
    for (const TDeviceEntry& entry : devices)
        if (entry.IsModule)
            modules.push_back(&entry);
    return modules;
}

std::string JoinPaths(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        if (!text.empty())
            text += ", ";
        text += EscapePath(path);
    }
    return text;
}

// The tail of an error message; it brings its own semicolon, so callers append it directly.
std::string Candidates(const std::vector<TDeviceEntry>& devices) {
    const std::vector<const TDeviceEntry*> modules = Modules(devices);
    return modules.empty() ? "; no module is plugged in"
                           : "; modules present: " + JoinDescriptions(modules);
}

// Nothing matched: either no such module, or it may hide behind a device node
// the user cannot open.
[[noreturn]] void FailNotFound(const std::string& what, const std::vector<TDeviceEntry>& devices) {
    // Denied devices are looked for first: one of them might be the wanted module, so NoModule
    // would claim more than is known. SystemHeld entries are not in this list and leave the
    // outcome at NoModule.
    const std::vector<std::string> denied = DeniedPaths(devices);
    if (!denied.empty())
        throw ECliError(TExitCode::PermissionDenied,
                        what + "; permission denied opening " + JoinPaths(denied) +
                            ", so a module there cannot be recognised: " + kAccessHint);
    throw ECliError(TExitCode::NoModule, what + Candidates(devices));
}

}  // namespace

std::vector<const TDeviceEntry*> SelectModules(const std::vector<TDeviceEntry>& devices,
                                               const std::vector<std::string>& selectors) {
    std::vector<const TDeviceEntry*> selected;
    // Compares entries by address, so "all" followed by "2" gives module 2 once, at the place
    // "all" gave it.
    const auto add = [&selected](const TDeviceEntry* entry) {
        if (std::find(selected.begin(), selected.end(), entry) == selected.end())
            selected.push_back(entry);
    };
    for (const std::string& selector : selectors) {
        // Tested before any matching, so a device whose serial number is "all" cannot be singled
        // out by that word.
        if (selector == kAllModules) {
            const std::vector<const TDeviceEntry*> modules = Modules(devices);
            if (modules.empty())
                FailNotFound("no module found", devices);
            std::for_each(modules.begin(), modules.end(), add);
            continue;
        }
        std::vector<const TDeviceEntry*> matches;
        for (const TDeviceEntry& entry : devices)
            if (Matches(entry, selector))
                matches.push_back(&entry);
        // A word can match one device by index and another by serial number: "3" fits index 3 and
        // a serial number "3". Non-modules are dropped before counting, so the word is ambiguous
        // only if both are modules.
        std::vector<const TDeviceEntry*> modules;
        std::copy_if(matches.begin(), matches.end(), std::back_inserter(modules),
                     [](const TDeviceEntry* entry) { return entry->IsModule; });
        const std::string quoted = Quoted(selector);
        if (modules.size() > 1)
            throw ECliError(TExitCode::Usage, "DEVICE " + quoted + " matches several modules: " +
                                                  JoinDescriptions(modules) +
                                                  "; give an index or a path instead");
        // Only IsModule is tested, not Access: a module whose strings were readable but which
        // could not be opened is selected as well.
        if (modules.size() == 1) {
            add(modules.front());
            continue;
        }
        // From here on no match is a module. A denied match is reported ahead of the "not a
        // module" error, because its IsModule may be false merely for want of readable strings.
        const auto denied = std::find_if(matches.begin(), matches.end(), [](const TDeviceEntry* e) {
            return e->Access == TDeviceAccess::PermissionDenied;
        });
        if (denied != matches.end())
            throw ECliError(
                TExitCode::PermissionDenied,
                "permission denied opening " + EscapePath((*denied)->Path) + ": " + kAccessHint);
        if (!matches.empty())
            throw ECliError(TExitCode::NoModule,
                            "DEVICE " + quoted + " names device " + Describe(*matches.front()) +
                                ", which is not a Zorvan Wi-Fi module" + Candidates(devices));
        FailNotFound("no module matches DEVICE " + quoted, devices);
    }
    return selected;
}

std::string ModuleLabel(const TDeviceEntry& entry) {
    return "module " + Describe(entry);
}

std::vector<std::string> DeniedPaths(const std::vector<TDeviceEntry>& devices) {
    std::vector<std::string> paths;
    for (const TDeviceEntry& entry : devices)
        if (entry.Access == TDeviceAccess::PermissionDenied)
            paths.push_back(entry.Path);
    return paths;
}
