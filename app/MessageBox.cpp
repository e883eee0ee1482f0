#include "MessageBox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QStyle>

#include <utility>

namespace {

// Room beside a title for the title bar's icon and its buttons, in title-bar heights.
constexpr int kTitleBarButtonRoom = 4;

TMessageSink& Sink() {
    static TMessageSink sink;
    return sink;
}

TQuestionSink& QuestionSink() {
    static TQuestionSink sink;
    return sink;
}

int& OpenBoxes() {
    static int open = 0;
    return open;
}

// Counts a box as open for as long as it lives.
class TOpenBox {
public:
    TOpenBox() { ++OpenBoxes(); }
    ~TOpenBox() { --OpenBoxes(); }
    TOpenBox(const TOpenBox&) = delete;
    TOpenBox& operator=(const TOpenBox&) = delete;
};

QMessageBox::Icon IconOf(TMessageKind kind) {
    switch (kind) {
        case TMessageKind::Warning:
            return QMessageBox::Warning;
        case TMessageKind::Critical:
            return QMessageBox::Critical;
        case TMessageKind::Information:
            break;
    }
    return QMessageBox::Information;
}

// A box sizes itself to its texts and buttons; a short text under a longer
// title would leave the window manager to cut the title. The title bar's
// font is the window manager's: the box's own, bold, stands in for it.
void WidenForTitle(QMessageBox& box) {
    auto* const grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr)
        return;
    QFont font = box.font();
    font.setBold(true);
    const int width = QFontMetrics(font).horizontalAdvance(box.windowTitle()) +
                      kTitleBarButtonRoom * box.style()->pixelMetric(QStyle::PM_TitleBarHeight);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

void ShowMessage(TMessageKind kind, const QString& text, const QString& informativeText) {
    const TOpenBox open;
    if (Sink()) {
        Sink()(kind, text, informativeText);
        return;
    }
    // Left to the platform, the title would be the program's file name.
    QMessageBox box(IconOf(kind), QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setInformativeText(informativeText);
    WidenForTitle(box);
    box.exec();
}

TMessageSink SetMessageSink(TMessageSink sink) {
    return std::exchange(Sink(), std::move(sink));
}

bool AskQuestion(const QString& text, const QString& informativeText) {
    const TOpenBox open;
    if (QuestionSink())
        return QuestionSink()(text, informativeText);
    QMessageBox box(QMessageBox::Question, QGuiApplication::applicationDisplayName(), text,
                    QMessageBox::Yes | QMessageBox::No, QApplication::activeWindow());
    box.setInformativeText(informativeText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    WidenForTitle(box);
    return box.exec() == QMessageBox::Yes;
}

TQuestionSink SetQuestionSink(TQuestionSink sink) {
    return std::exchange(QuestionSink(), std::move(sink));
}

bool MessageBoxOpen() {
    return OpenBoxes() > 0;
}
