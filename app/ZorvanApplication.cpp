#include "ZorvanApplication.h"

#include <exception>

#include "MessageBox.h"

TZorvanApplication::TZorvanApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TZorvanApplication::notify(QObject* receiver, QEvent* event) {
    // An exception that reached exec() would end the program: stop it at the
    // event it came from.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowMessage(QString::fromLatin1(error.what()));
        return false;
    }
}
