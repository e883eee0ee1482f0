// The Windows device lock is a named mutex every program of the machine must
// be able to take its turn on, whoever made it first, and a mutex of the same
// name that shuts this program out is told, not waited on.
#include "os/DeviceLock.h"

#include <gtest/gtest.h>

#include <windows.h>
// Builds on windows.h.
#include <aclapi.h>
#include <sddl.h>

#include <chrono>
#include <memory>
#include <string>

#include "os/windows/DeviceLockName.h"

namespace {

using namespace std::chrono_literals;
using TResult = TDeviceLock::TResult;

constexpr char kPath[] = "\\\\?\\hid#vid_1234&pid_00ab#7&test-security#{4d1e55b2}";

// The mutex's DACL and label in SDDL, read through a handle of its own.
std::wstring SecurityOf(const std::wstring& name) {
    const HANDLE mutex = OpenMutexW(READ_CONTROL, FALSE, name.c_str());
    if (mutex == nullptr)
        return L"(cannot open: " + std::to_wstring(GetLastError()) + L")";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const SECURITY_INFORMATION wanted = DACL_SECURITY_INFORMATION | LABEL_SECURITY_INFORMATION;
    std::wstring text;
    if (GetSecurityInfo(mutex, SE_KERNEL_OBJECT, wanted, nullptr, nullptr, nullptr, nullptr,
                        &descriptor) == ERROR_SUCCESS) {
        wchar_t* sddl = nullptr;
        if (ConvertSecurityDescriptorToStringSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                 wanted, &sddl, nullptr)) {
            text = sddl;
            LocalFree(sddl);
        }
        LocalFree(descriptor);
    }
    CloseHandle(mutex);
    return text;
}

TEST(DeviceLockSecurityTest, EveryProgramMayTakeItsTurn) {
    std::unique_ptr<TDeviceLock> lock;
    ASSERT_EQ(TDeviceLock::Take(kPath, 0ms, lock), TResult::Taken);
    const std::wstring security = SecurityOf(DeviceLockName(kPath));
    EXPECT_NE(security.find(L"(A;;0x100001;;;WD)"), std::wstring::npos)
        << std::string(security.begin(), security.end());
}

TEST(DeviceLockSecurityTest, AMutexThatShutsThisProgramOutIsDeniedAtOnce) {
    // Made first, by someone who gave nobody any right to it.
    PSECURITY_DESCRIPTOR closed = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:", SDDL_REVISION_1,
                                                                     &closed, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, closed, FALSE};
    const HANDLE squatter = CreateMutexW(&attributes, FALSE, DeviceLockName(kPath).c_str());
    LocalFree(closed);
    ASSERT_NE(squatter, nullptr);

    std::unique_ptr<TDeviceLock> lock;
    EXPECT_EQ(TDeviceLock::Take(kPath, 10s, lock), TResult::Denied);
    EXPECT_EQ(lock, nullptr);

    // Gone with its maker: the next turn makes it anew, open to all.
    CloseHandle(squatter);
    EXPECT_EQ(TDeviceLock::Take(kPath, 0ms, lock), TResult::Taken);
}

}  // namespace
