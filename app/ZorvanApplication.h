#pragma once

#include <QApplication>
#include <QCommandLineParser>

#include <exception>
#include <optional>

// The application object. Handlers catch what they raise at their own
// boundary and hand it to HandleException; notify() does the same for what
// still escapes an event handler, as the last resort. Debian's QtGui and
// QtWidgets are built without exception support, so an exception unwinding
// through Qt's frames skips Qt's own clean-up (seen: a clicked row focused but
// not selected, a list that lost auto-scroll, half a KiB leaked per
// exception). The window tests run under AddressSanitizer with no leak
// suppressions, so an exception that crosses Qt again shows as a leak.
class TZorvanApplication : public QApplication {
    Q_OBJECT
public:
    // Also gives the program its version, its display name ("Zorvan WiFi
    // Configurator", the title of its message boxes), its desktop file name
    // (zorvan-wifi-configurator, as the installed desktop entry) and that
    // entry's icon as the icon of every window.
    TZorvanApplication(int& argc, char** argv);

    // Reads the window program's command line into parser, which holds the
    // program's own options, before the application object exists: no
    // display is needed. Adds -h/--help and -V/--version (-v too) and
    // accepts Qt's own options (-platform, -style, -reverse, ...), which
    // the application object takes later. Returns nothing when the program
    // goes on; otherwise it has printed the answer (help and version on
    // standard output, exit status 0) or the error and a usage line (an
    // unknown option, a missing value or any argument that is no option, on
    // standard error, exit status 2), and returns that status.
    static std::optional<int> ReadCommandLine(int argc, char** argv, QCommandLineParser& parser);

    // The program's default exception handler: shows error's message in a
    // plain message box and returns when the box is closed. The handler that
    // raised it has ended; the event loop carries on.
    static void HandleException(const std::exception& error);

    bool notify(QObject* receiver, QEvent* event) override;
};
