#pragma once

#include <utility>

#include "hid/HidApi.h"

// Owns one open hid_device of a THidApi backend and closes it through the same
// backend. Move-only; an empty handle (nullptr) closes nothing. The table it
// was opened with must outlive it.
class THidHandle {
public:
    THidHandle() = default;
    THidHandle(const THidApi& api, hid_device* device) : m_api(&api), m_device(device) {}
    ~THidHandle() { Reset(); }

    THidHandle(const THidHandle&) = delete;
    THidHandle& operator=(const THidHandle&) = delete;
    THidHandle(THidHandle&& other) noexcept
        : m_api(other.m_api), m_device(std::exchange(other.m_device, nullptr)) {}
    THidHandle& operator=(THidHandle&& other) noexcept {
        if (this != &other) {
            Reset();
            m_api = other.m_api;
            m_device = std::exchange(other.m_device, nullptr);
        }
        return *this;
    }

    hid_device* Get() const { return m_device; }
    explicit operator bool() const { return m_device != nullptr; }

    // Closes the device now; the handle is empty afterwards.
    void Reset() {
        if (m_device != nullptr)
            m_api->Close(std::exchange(m_device, nullptr));
    }

private:
    const THidApi* m_api = nullptr;
    hid_device* m_device = nullptr;
};
