#pragma once

#include <memory>

#include "hid/DeviceChangeWatcher.h"

// A request to stop a long run, which the run waits on beside the device
// notices: a pipe on POSIX systems (StopNotice.cpp), an event object on
// Windows (StopNoticeWin.cpp). Raise is safe in a signal handler and in a
// console control handler.
class TStopNotice {
public:
    // nullptr when no pipe or event can be made; the run then cannot be stopped.
    static std::unique_ptr<TStopNotice> Create();
    ~TStopNotice();

    TStopNotice(const TStopNotice&) = delete;
    TStopNotice& operator=(const TStopNotice&) = delete;

    // Ready once Raise has been called, and from then on.
    TChangeWaitable Waitable() const { return m_waitable; }
    void Raise() const;

private:
    TStopNotice(TChangeWaitable waitable, TChangeWaitable raiser);

    TChangeWaitable m_waitable;
    // The pipe's writing end; on Windows the event itself.
    TChangeWaitable m_raiser;
};
