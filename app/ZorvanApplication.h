#pragma once

#include <QApplication>

#include <exception>

// The application object. Handlers catch what they raise at their own
// boundary and hand it to HandleException; notify() does the same for what
// still escapes an event handler, as the last resort.
class TZorvanApplication : public QApplication {
    Q_OBJECT
public:
    TZorvanApplication(int& argc, char** argv);

    // The program's default exception handler: shows error's message in a
    // plain message box and returns when the box is closed. The handler that
    // raised it has ended; the event loop carries on.
    static void HandleException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;
};
