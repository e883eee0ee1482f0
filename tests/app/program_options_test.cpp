// The window programs' command lines, run as processes. The platform plugin
// they are given does not exist, so a run that made its application object
// (and would open the window) aborts instead of answering.

#include <QProcess>
#include <QTest>

namespace {

// The fixed int base lets int{stream} convert without narrowing, and lets the test compare the
// fetched column value directly with kStdout.
enum TStream : int { kStdout, kStderr };

}  // namespace

class TProgramOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutWindow_data();
    void answersWithoutWindow();
};

// Each row is one command line with the exit status it must give, the stream that must carry the
// answer, and the text, compared whole when exact is true and otherwise as a prefix.
void TProgramOptionsTest::answersWithoutWindow_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("stream");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exact");

    // The macros must expand to string literals, since QStringLiteral accepts nothing else.
    const QString configurator = QStringLiteral(ZORVAN_CONFIGURATOR);
    const QString demo = QStringLiteral(ZORVAN_DEMO);
    const QString version = QStringLiteral(ZORVAN_PROJECT_VERSION);
    const QString configuratorVersion =
        QStringLiteral("zorvan-wifi-configurator %1\n").arg(version);
    const QString usage = QStringLiteral("Usage: ");
    const auto row = [](const char* name, const QString& program, const QStringList& arguments,
                        int status, TStream stream, const QString& expected, bool exact) {
        // The values must follow the order and types of the columns above. Qt Test checks each
        // type when the row is built, so the enum has to go in as an int.
        QTest::newRow(name) << program << arguments << status << int{stream} << expected << exact;
    };
    row("--help", configurator, {"--help"}, 0, kStdout, usage, false);
    row("-h", configurator, {"-h"}, 0, kStdout, usage, false);
    row("--version", configurator, {"--version"}, 0, kStdout, configuratorVersion, true);
    row("-V", configurator, {"-V"}, 0, kStdout, configuratorVersion, true);
    row("-v", configurator, {"-v"}, 0, kStdout, configuratorVersion, true);
    // -reverse is Qt's, not a bundle of single letters holding v.
    row("help after Qt's option", configurator, {"-reverse", "--help"}, 0, kStdout, usage, false);
    // Values come both joined by = and as the next word. Were offscreen or none.qss not taken as a
    // value, it would be a stray argument and end in status 2, as settings.json does below.
    row("Qt's options with values", configurator,
        {"-style=fusion", "-platform", "offscreen", "--stylesheet", "none.qss", "-V"}, 0, kStdout,
        configuratorVersion, true);
    // The prefix runs past the message into the usage text, so both must come on stderr, in this
    // order.
    row("unknown option", configurator, {"--frobnicate"}, 2, kStderr,
        QStringLiteral("zorvan-wifi-configurator: Unknown option 'frobnicate'.\n"
                       "Usage: zorvan-wifi-configurator [options]\n"),
        false);
    row("unknown single-dash word", configurator, {"-verbose"}, 2, kStderr,
        QStringLiteral("zorvan-wifi-configurator: Unknown option 'verbose'."), false);
    row("argument that is no option", configurator, {"settings.json"}, 2, kStderr,
        QStringLiteral("zorvan-wifi-configurator: Unexpected argument 'settings.json'."), false);
    row("Qt's option without its value", configurator, {"-platform"}, 2, kStderr,
        QStringLiteral("zorvan-wifi-configurator: Missing value after '-platform'."), false);
    row("demo --help", demo, {"--help"}, 0, kStdout, usage, false);
    row("demo --version", demo, {"--version"}, 0, kStdout,
        QStringLiteral("zorvan-wifi-demo %1\n").arg(version), true);
    // The first option is valid, so the message must name only the second.
    row("demo unknown option", demo, {"--extra-modules=1", "--frobnicate"}, 2, kStderr,
        QStringLiteral("zorvan-wifi-demo: Unknown option 'frobnicate'."), false);
    row("demo bad count", demo, {"--extra-modules", "many"}, 2, kStderr,
        QStringLiteral("--extra-modules needs a count of 0 or more\n"), true);
}

void TProgramOptionsTest::answersWithoutWindow() {
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(int, stream);
    QFETCH(QString, expected);
    QFETCH(bool, exact);
    QProcess process;
    // Starting from the system environment keeps whatever else the program needs to run; only the
    // platform plugin is replaced.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    // False after the default 30 seconds, and also when the program could not be started.
    QVERIFY(process.waitForFinished());

    // A Windows program ends its lines with CR LF.
    const auto text = [](const QByteArray& bytes) {
        return QString::fromLocal8Bit(bytes).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    const QString out = text(process.readAllStandardOutput());
    const QString err = text(process.readAllStandardError());
    // The exit code means nothing after a crash, so a normal exit is required first.
    QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == status,
             qPrintable(err));
    const QString& answer = stream == kStdout ? out : err;
    // The other stream must stay silent: even a warning on stderr fails a help or version row.
    QVERIFY2((stream == kStdout ? err : out).isEmpty(), qPrintable(out + err));
    if (exact) {
        QCOMPARE(answer, expected);
    } else {
        QVERIFY2(answer.startsWith(expected), qPrintable(answer));
        // The rows with status 0 and a prefix are the help ones, where "Usage: " alone would not
        // show that the options are listed.
        if (status == 0)
            QVERIFY2(answer.contains(QStringLiteral("--version")), qPrintable(answer));
    }
}

// No GUI application object is needed, as the test only starts other processes.
QTEST_GUILESS_MAIN(TProgramOptionsTest)

#include "program_options_test.moc"
