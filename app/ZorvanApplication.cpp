#include "ZorvanApplication.h"

#include <exception>

#include "MessageBox.h"

TZorvanApplication::TZorvanApplication(int& argc, char** argv) : QApplication(argc, argv) {}

void TZorvanApplication::HandleException(const std::exception& error) {
    ShowMessage(QString::fromLatin1(error.what()));
}

bool TZorvanApplication::notify(QObject* receiver, QEvent* event) {
    // An exception that reached exec() would end the program: stop it at the
    // event it came from. It has crossed Qt's frames on its way here, which
    // skips their clean-up, so handlers catch their own first.
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        HandleException(error);
        return false;
    }
}
