#include "ZorvanApplication.h"

#include <QCommandLineParser>
#include <QDirIterator>
#include <QIcon>

#include <cstdio>

#include "FileVersion.h"
#include "MessageBox.h"

namespace {

const QString kDesktopFileName = QStringLiteral("zorvan-wifi-configurator");
const QString kDisplayName = QStringLiteral("Zorvan WiFi Configurator");
constexpr int kUsageStatus = 2;
const QString kDescription =
    QStringLiteral("Reads and writes the Wi-Fi settings of Zorvan USB Wi-Fi modules.");

// The options QGuiApplication, QApplication and the platform plugins take
// from the command line, with or without a value.
QList<QCommandLineOption> QtOwnOptions() {
    QList<QCommandLineOption> options;
    for (const char* name :
         {"platformpluginpath", "platform", "platformtheme", "plugin", "qwindowgeometry",
          "geometry", "qwindowtitle", "title", "qwindowicon", "icon", "session", "style",
          "stylesheet", "display", "name", "visual", "qmljsdebugger"})
        options.append(
            QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value")));
    for (const char* name :
         {"reverse", "testability", "widgetcount", "nograb", "dograb", "qdevel", "qdebug"})
        options.append(QCommandLineOption(QString::fromLatin1(name)));
    return options;
}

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
    setApplicationDisplayName(kDisplayName);
    setDesktopFileName(kDesktopFileName);
    setWindowIcon(ProgramIcon());
}

std::optional<int> TZorvanApplication::ReadCommandLine(int argc, char** argv,
                                                       QCommandLineParser& parser) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (parser.applicationDescription().isEmpty())
        parser.setApplicationDescription(kDescription);
    // Qt's own options are single-dash words (-platform, -reverse): read as
    // one option each, not as bundles of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version(
        {QStringLiteral("V"), QStringLiteral("v"), QStringLiteral("version")},
        QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    for (QCommandLineOption option : QtOwnOptions()) {
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    const bool parsed = parser.parse(arguments);
    const bool refused = !parsed || !parser.positionalArguments().isEmpty();
    if (!refused && !parser.isSet(help) && !parser.isSet(version))
        return std::nullopt;
    // One without a window system: it names the program in the texts.
    const QCoreApplication application(argc, argv);
    const QString name = QCoreApplication::applicationName();
    if (refused) {
        const QString error = parsed ? QStringLiteral("Unexpected argument '%1'.")
                                           .arg(parser.positionalArguments().constFirst())
                                     : parser.errorText();
        std::fputs(QStringLiteral("%1: %2\nUsage: %1 [options]\nTry '%1 --help' for more "
                                  "information.\n")
                       .arg(name, error)
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        return kUsageStatus;
    }
    const QString answer =
        parser.isSet(help) ? parser.helpText() : QStringLiteral("%1 %2\n").arg(name, VersionText());
    std::fputs(answer.toLocal8Bit().constData(), stdout);
    return 0;
}

void TZorvanApplication::HandleException(const std::exception& error) {
    ShowMessage(TMessageKind::Critical, QString::fromLatin1(error.what()));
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
