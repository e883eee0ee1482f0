#pragma once

#include <memory>

#include "os/Waitable.h"

// A waitable that one side raises and a loop waits on: a non-blocking pipe on
// POSIX systems, a manual-reset event object on Windows. Raise never blocks
// and is safe in a signal handler and in a console control handler; once
// raised, the waitable stays ready until Clear, however often it was raised.
class TWakeUp {
public:
    // nullptr when the system gives no pipe or event.
    static std::unique_ptr<TWakeUp> Create();
    ~TWakeUp();

    TWakeUp(const TWakeUp&) = delete;
    TWakeUp& operator=(const TWakeUp&) = delete;

    // Stays valid, and the same, for the object's lifetime.
    TWaitable Waitable() const { return m_waitable; }
    void Raise() const;
    // Takes every raise so far. Never blocks.
    void Clear() const;

private:
    TWakeUp(TWaitable waitable, TWaitable raiser);

    TWaitable m_waitable;
    // The pipe's writing end; on Windows the event itself.
    TWaitable m_raiser;
};
