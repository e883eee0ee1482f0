// The window program's command line, run as a process. The platform plugin it
// is given does not exist, so a run that made its application object (and
// would open the window) fails instead of answering.

#include <QProcess>
#include <QTest>

class TProgramOptionsTest : public QObject {
    Q_OBJECT

private slots:
    void answersWithoutWindow_data();
    void answersWithoutWindow();
};

void TProgramOptionsTest::answersWithoutWindow_data() {
    const QString versionLine =
        QStringLiteral("zorvan-wifi-configurator %1\n").arg(QStringLiteral(ZORVAN_PROJECT_VERSION));
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exact");
    QTest::newRow("--help") << QStringList{"--help"} << QStringLiteral("Usage: ") << false;
    QTest::newRow("-h") << QStringList{"-h"} << QStringLiteral("Usage: ") << false;
    QTest::newRow("--version") << QStringList{"--version"} << versionLine << true;
    QTest::newRow("-v") << QStringList{"-v"} << versionLine << true;
    // -reverse is Qt's, not a bundle of single letters holding v.
    QTest::newRow("help after Qt's option")
        << QStringList{"-reverse", "--help"} << QStringLiteral("Usage: ") << false;
}

void TProgramOptionsTest::answersWithoutWindow() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QFETCH(bool, exact);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(ZORVAN_CONFIGURATOR), arguments);
    QVERIFY(program.waitForFinished());

    // A Windows program ends its lines with CR LF.
    const QString output = QString::fromLocal8Bit(program.readAllStandardOutput())
                               .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0,
             program.readAllStandardError().constData());
    if (exact) {
        QCOMPARE(output, expected);
    } else {
        QVERIFY2(output.startsWith(expected), qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("--version")), qPrintable(output));
    }
}

QTEST_GUILESS_MAIN(TProgramOptionsTest)

#include "program_options_test.moc"
