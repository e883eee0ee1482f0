/*
 * Takes a TDeviceLock on a device path and hands it out wrapped as a THidDeviceLock, which owns it
 * until the caller destroys or resets the wrapper.
 */
#include <chrono>
#include <memory>
#include <utility>

#include "hid/HidApi.h"

namespace {

class TSystemDeviceLock final : public THidDeviceLock {
public:
    explicit TSystemDeviceLock(std::unique_ptr<TDeviceLock> lock) : m_lock(std::move(lock)) {}

private:
    std::unique_ptr<TDeviceLock> m_lock;
};

}  // namespace

TDeviceLock::TResult LockSystemDevice(const char* path, int milliseconds,
                                      std::unique_ptr<THidDeviceLock>& lock) {
    // Emptied before Take, so a lock passed in is given up first and stays null for every result
    // but Taken.
    lock.reset();
    std::unique_ptr<TDeviceLock> held;
    const TDeviceLock::TResult result =
        TDeviceLock::Take(path, std::chrono::milliseconds(milliseconds), held);
    if (result == TDeviceLock::TResult::Taken)
        lock = std::make_unique<TSystemDeviceLock>(std::move(held));
    return result;
}
