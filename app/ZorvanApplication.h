#pragma once

#include <QApplication>

#include <exception>
#include <optional>

// The application object. Handlers catch what they raise at their own
// boundary and hand it to HandleException; notify() does the same for what
// still escapes an event handler, as the last resort.
class TZorvanApplication : public QApplication {
    Q_OBJECT
public:
    // Also gives the program its version, its desktop file name
    // (zorvan-wifi-configurator, as the installed desktop entry) and that
    // entry's icon as the icon of every window.
    TZorvanApplication(int& argc, char** argv);

    // Answers -h/--help and -v/--version on standard output and returns the
    // exit status, 0; returns nothing for any other command line, which the
    // window program leaves to Qt. Call it before the application object
    // exists: it needs no display.
    static std::optional<int> AnswerInfoOptions(int& argc, char** argv);

    // The program's default exception handler: shows error's message in a
    // plain message box and returns when the box is closed. The handler that
    // raised it has ended; the event loop carries on.
    static void HandleException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;
};
