#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Runs program with args (UTF-8; handed to a Windows program as UTF-16), its standard input read
// from in and its standard output and error written to out and err, and waits for it. The exit
// code; -1 when it could not be started or did not end by exiting. posix/ChildProcess.cpp is the
// POSIX form, windows/ChildProcess.cpp the Windows one.
int RunChildProcess(const std::string& program, const std::vector<std::string>& args,
                    const std::filesystem::path& in, const std::filesystem::path& out,
                    const std::filesystem::path& err);
