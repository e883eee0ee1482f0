#include "ZorvanApplication.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QIcon>

#include <cstdio>

#include "FileVersion.h"
#include "MessageBox.h"

namespace {

const QString kDesktopFileName = QStringLiteral("zorvan-wifi-configurator");
const QString kDescription =
    QStringLiteral("Reads and writes the Wi-Fi settings of Zorvan USB Wi-Fi modules.");

QString VersionText() {
    const std::optional<TFileVersion> version = ProgramFileVersion();
    return version ? QString::fromStdString(FormatFileVersion(*version)) : QString();
}

}  // namespace

// Outside any namespace: the resource's initialiser is declared where this is expanded.
static QIcon ProgramIcon() {
    // Compiled into a static library, where the linker drops it unless asked for.
    Q_INIT_RESOURCE(icons);
    // Every rendering the installed icon theme holds, so that the window shows
    // the picture of the desktop entry at whatever size it is asked for.
    QIcon icon;
    QDirIterator renderings(QStringLiteral(":/icons/hicolor"), {QStringLiteral("*.png")},
                            QDir::Files, QDirIterator::Subdirectories);
    while (renderings.hasNext())
        icon.addFile(renderings.next());
    return icon;
}

TZorvanApplication::TZorvanApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationVersion(VersionText());
    setDesktopFileName(kDesktopFileName);
    setWindowIcon(ProgramIcon());
}

std::optional<int> TZorvanApplication::AnswerInfoOptions(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    parser.setApplicationDescription(kDescription);
    // Qt's own options are single-dash words (-platform, -reverse): read as
    // one option each, they stay unknown here instead of spelling -v.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    // Whatever it does not know is left to the application object.
    static_cast<void>(parser.parse(arguments));
    if (!parser.isSet(help) && !parser.isSet(version))
        return std::nullopt;
    // One without a window system: it names the program in the usage line.
    const QCoreApplication application(argc, argv);
    const QString answer =
        parser.isSet(help)
            ? parser.helpText()
            : QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), VersionText());
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return 0;
}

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
