#pragma once

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/CliError.h"
#include "cli/CliRunner.h"

// A JSON text with a pass phrase planted in it, from fuzz input: the first
// byte says how many of the following bytes come before the planted
// "password" member, the rest follow the pass phrase inside its string (so
// they may end it, break it, or leave it open).
inline std::string PlantedDocument(const uint8_t* data, size_t size, std::string_view passphrase) {
    if (size == 0)
        return {};
    const size_t before = std::min<size_t>(data[0], size - 1);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    return std::string(bytes.substr(0, before)) + "\"password\":\"" + std::string(passphrase) +
           std::string(bytes.substr(before));
}

// Runs the tool in-process on args with input as its standard input, up to
// where it would open the devices (every input is checked before that), and
// returns all it printed, standard output and standard error.
inline std::string RunUpToTheDevices(const std::vector<std::string>& args,
                                     const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    const TCliEnvironment environment{in,
                                      out,
                                      err,
                                      [](bool) -> TDeviceBackend {
                                          throw ECliError(TExitCode::NoModule,
                                                          "no devices in a fuzz run");
                                      },
                                      {}};
    RunCli(args, environment);
    return out.str() + err.str();
}
