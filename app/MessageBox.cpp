#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

TMessageSink& Sink() {
    static TMessageSink sink;
    return sink;
}

}  // namespace

void ShowMessage(const QString& text) {
    if (Sink()) {
        Sink()(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, QString(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

TMessageSink SetMessageSink(TMessageSink sink) {
    return std::exchange(Sink(), std::move(sink));
}
