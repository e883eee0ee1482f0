#pragma once

#include <QApplication>

// The application object. Its notify() is the program's default exception
// handler: an exception that leaves an event handler ends that handler only;
// its message is shown in a plain message box and the event loop carries on.
class TZorvanApplication : public QApplication {
    Q_OBJECT
public:
    TZorvanApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};
