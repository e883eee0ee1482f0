#pragma once

#include <string>

// The name of the mutex that locks the device at path (UTF-8), in the global
// namespace so that a program in another session (a service, a second user)
// sees it too.
std::wstring DeviceLockName(const std::string& path);

// The security descriptor the mutex is made with, in the system's SDDL:
// every program may wait on it and release it (SYNCHRONIZE and
// MUTEX_MODIFY_STATE for Everyone), and its low integrity label lets programs
// of any integrity level take their turn. Its maker gets no more than that.
extern const wchar_t kDeviceLockSecurity[];
