#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

TMessageSink& Sink() {
    static TMessageSink sink;
    return sink;
}

TQuestionSink& QuestionSink() {
    static TQuestionSink sink;
    return sink;
}

}  // namespace

void ShowMessage(const QString& text, const QString& informativeText) {
    if (Sink()) {
        Sink()(text, informativeText);
        return;
    }
    // Left to the platform, the title would be the program's file name.
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, QApplication::activeWindow());
    box.setInformativeText(informativeText);
    box.exec();
}

TMessageSink SetMessageSink(TMessageSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

bool AskQuestion(const QString& text, const QString& informativeText) {
    if (QuestionSink())
        return QuestionSink()(text, informativeText);
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

TQuestionSink SetQuestionSink(TQuestionSink sink) {
    return std::exchange(QuestionSink(), std::move(sink));
}
