/*
 * Checks how the words given as DEVICE are turned into modules, using made-up device lists so that
 * no hardware is needed. Entry builds the list items, Indexes reduces a selection to numbers that
 * can be compared in order, and ExpectFailure covers the calls that must throw, with their exit
 * code and message. The cases run from plain matches through unknown and ambiguous names to
 * devices that could not be opened.
 */
#include "cli/DeviceSelection.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CliError.h"
#include "hid/DeviceAccess.h"
#include "tests/support/ExitCodePrint.h"

namespace {

// The path follows from the index, so the entry with index 4 is /dev/hidraw4; the path selectors
// below rely on this.
TDeviceEntry Entry(int index, std::string serial, bool module,
                   TDeviceAccess access = TDeviceAccess::Open) {
    TDeviceEntry entry;
    entry.Index = index;
    entry.SerialNumber = std::move(serial);
    entry.Path = "/dev/hidraw" + std::to_string(index);
    entry.IsModule = module;
    entry.Access = access;
    return entry;
}

std::vector<int> Indexes(const std::vector<const TDeviceEntry*>& entries) {
    std::vector<int> indexes;
    for (const TDeviceEntry* entry : entries)
        indexes.push_back(entry->Index);
    return indexes;
}

class DeviceSelectionTest : public ::testing::Test {
protected:
    // A keyboard, three modules (one whose serial number reads like index 1)
    // and a mouse without a serial number.
    const std::vector<TDeviceEntry> m_devices = {
        Entry(0, "KB-1", false), Entry(1, "ZW-A", true), Entry(2, "ZW-B", true),
        Entry(3, "", false),     Entry(4, "1", true),
    };

    // The parts are searched for one by one, so their order and the text between them are left
    // free.
    void ExpectFailure(const std::vector<TDeviceEntry>& devices,
                       const std::vector<std::string>& selectors, TExitCode code,
                       const std::vector<std::string>& messageParts) {
        try {
            SelectModules(devices, selectors);
            ADD_FAILURE() << "selected";
        } catch (const ECliError& error) {
            EXPECT_EQ(error.Code(), code);
            for (const std::string& part : messageParts)
                EXPECT_NE(std::string(error.what()).find(part), std::string::npos) << error.what();
        }
    }
};

TEST_F(DeviceSelectionTest, SelectsByIndexSerialPathOrAllEachOnce) {
    struct TRow {
        const char* name;
        std::vector<std::string> selectors;
        std::vector<int> indexes;
    };
    // The last row shows the order kept: 2 is taken first, all then adds 1 and 4 without repeating
    // 2, and ZW-B, which is device 2 again, adds nothing.
    const std::vector<TRow> rows = {
        {"index", {"2"}, {2}},
        {"serial number", {"ZW-A"}, {1}},
        {"path", {"/dev/hidraw4"}, {4}},
        {"order as named", {"ZW-B", "ZW-A"}, {2, 1}},
        {"all modules", {"all"}, {1, 2, 4}},
        {"a module named twice counts once", {"2", "all", "ZW-B"}, {2, 1, 4}},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Indexes(SelectModules(m_devices, row.selectors)), row.indexes);
    }
}

TEST_F(DeviceSelectionTest, NamesTheCandidatesWhenADeviceIsUnknownOrAmbiguous) {
    ExpectFailure(m_devices, {"ZW-C"}, TExitCode::NoModule,
                  {"no module matches DEVICE 'ZW-C'", "modules present: 1 (serial ZW-A",
                   "2 (serial ZW-B", "4 (serial 1, /dev/hidraw4)"});
    ExpectFailure(m_devices, {"0"}, TExitCode::NoModule,
                  {"names device 0 (serial KB-1", "not a Zorvan Wi-Fi module"});
    // Here 1 is the index of ZW-A and also the serial number of the module at index 4. Neither
    // reading wins, so it is a usage error.
    ExpectFailure(m_devices, {"1"}, TExitCode::Usage,
                  {"matches several modules", "1 (serial ZW-A", "4 (serial 1"});
    // One unknown name fails the whole selection, even though ZW-A matches.
    ExpectFailure(m_devices, {"ZW-A", "nope"}, TExitCode::NoModule, {"'nope'"});
    ExpectFailure({Entry(0, "KB-1", false)}, {"all"}, TExitCode::NoModule,
                  {"no module found; no module is plugged in"});
}

TEST_F(DeviceSelectionTest, PointsAtTheUdevRuleWhenADeviceCannotBeOpened) {
    const std::vector<TDeviceEntry> devices = {
        Entry(0, "", false, TDeviceAccess::PermissionDenied),
        Entry(1, "KB-1", false),
    };
    ExpectFailure(devices, {"all"}, TExitCode::PermissionDenied,
                  {"permission denied opening /dev/hidraw0", DeviceAccessHint()});
    ExpectFailure(devices, {"/dev/hidraw0"}, TExitCode::PermissionDenied,
                  {"permission denied opening /dev/hidraw0", DeviceAccessHint()});
    // No entry has this serial number, but with a closed device in the list the answer is
    // permission denied rather than no module.
    ExpectFailure(devices, {"ZW-9"}, TExitCode::PermissionDenied, {DeviceAccessHint()});
    // A device that opened and is no module stays "no module", whatever else is closed.
    ExpectFailure(devices, {"1"}, TExitCode::NoModule, {"not a Zorvan Wi-Fi module"});
}

}  // namespace
