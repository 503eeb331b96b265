/*
 * Builds a small installation in the test's home and drives the program in it as a separate
 * process. The constructor links the binaries and writes Info.plist; the start methods then launch
 * the program, and one of them becomes the running application. Its error output is gathered piece
 * by piece, and the waits search that text for log lines, so readiness is judged by what the
 * program logs. Extra starts run to their end in a process of their own and leave the running one
 * alone.
 */
#include "RunningQuillet.h"

#include <algorithm>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include "Platform/PropertyList/PropertyList.h"
#include "TestSupport/TemporaryHome.h"

namespace {

constexpr int exitTimeoutMilliseconds = 20000;

// The test's own environment: its home, XDG folders, PATH with the fakes first, and its X display, whose
// platform plugin hands addresses to xdg-open.
QProcessEnvironment testEnvironment() {
    // Read afresh at each start, so it carries whatever the test's own process has set by then.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    // Windows are drawn in software: the OpenGL driver's own allocations would outlive LeakSanitizer's
    // look at the end of the program.
    environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    return environment;
}

// Puts a built file into the installation, hard-linked where the file system allows.
void installBuilt(const QString& built, const QString& place) {
    QDir().mkpath(QFileInfo(place).path());
    // Linking fails across file systems, for example, and a copy then takes its place.
    if (::link(QFile::encodeName(built).constData(), QFile::encodeName(place).constData()) != 0) {
        QFile::copy(built, place);
    }
}

} // namespace

RunningQuillet::RunningQuillet(const QString& shortcutsToolPath)
    : m_installation(TestSupport::currentHome().path() + QStringLiteral("/installation")) {
    QDir().mkpath(m_installation + QStringLiteral("/share/quillet"));
    // A hard link keeps the program's own path inside the installation, where it looks for Info.plist and
    // loads its application module from.
    installBuilt(QStringLiteral(QUILLET_APP_PATH), programPath());
    installBuilt(QStringLiteral(QUILLET_APPLICATION_MODULE_PATH),
                 QDir::cleanPath(m_installation + QStringLiteral("/bin/") +
                                 QStringLiteral(QUILLET_APPLICATION_MODULE)));
    // A property list that cannot be read gives an empty map, so only the values inserted here
    // would be written.
    m_info = Platform::PropertyList::readFile(QStringLiteral(QUILLET_INFO_PLIST))
                 .value.value_or(QVariant())
                 .toMap();
    m_info.insert(QStringLiteral("QuilletShortcutsToolPath"), shortcutsToolPath);
    writeInfo();
}

// Kills outright, for a test that left early; terminate() is the orderly end that yields an exit
// status.
RunningQuillet::~RunningQuillet() {
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(exitTimeoutMilliseconds);
    }
}

void RunningQuillet::installReleaseNotes(const QByteArray& markdown) const {
    QFile notes(m_installation + QStringLiteral("/share/quillet/Changelog-Production.md"));
    if (notes.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        notes.write(markdown);
    }
}

// The whole file is written again from the map, so values set earlier stay.
void RunningQuillet::setInfoValue(const QString& key, const QVariant& value) {
    m_info.insert(key, value);
    writeInfo();
}

void RunningQuillet::setEnvironmentValue(const QString& name, const QString& value) {
    m_environmentValues.insert(name, value);
}

void RunningQuillet::writeInfo() const {
    QFile plist(m_installation + QStringLiteral("/share/quillet/Info.plist"));
    if (plist.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        plist.write(Platform::PropertyList::serialize(m_info, Platform::PropertyList::Format::Xml)
                        .value_or(QByteArray()));
    }
}

QString RunningQuillet::programPath() const {
    return m_installation + QStringLiteral("/bin/quillet");
}

QProcessEnvironment RunningQuillet::startEnvironment() const {
    QProcessEnvironment environment = testEnvironment();
    // Inserted last, so these win over variables of the same name.
    environment.insert(m_environmentValues);
    return environment;
}

bool RunningQuillet::start(const QStringList& arguments) {
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(startEnvironment());
    m_process->start(programPath(), arguments);
    return m_process->waitForStarted(exitTimeoutMilliseconds) && waitForOutput("Menu-bar item ready");
}

bool RunningQuillet::startTwoAtOnce(const QStringList& arguments, int* endedStatus) {
    std::unique_ptr<QProcess> starts[2];
    for (auto& start : starts) {
        start = std::make_unique<QProcess>();
        start->setProcessEnvironment(startEnvironment());
        start->start(programPath(), arguments);
    }
    // Counts the starts that are no longer running: 1 is the wanted outcome, 0 means both still
    // run, 2 that both ended.
    const auto ended = [&starts] {
        return std::count_if(std::begin(starts), std::end(starts),
                             [](const auto& start) { return start->state() == QProcess::NotRunning; });
    };
    if (!QTest::qWaitFor([&] { return ended() > 0; }, exitTimeoutMilliseconds) || ended() != 1) {
        return false;
    }
    // If starts[0] ended, it is the loser and starts[1] becomes the running application; otherwise
    // the other way round. The status is -1 when the loser crashed.
    const bool firstEnded = starts[0]->state() == QProcess::NotRunning;
    const auto& loser = starts[firstEnded ? 0 : 1];
    *endedStatus = loser->exitStatus() == QProcess::NormalExit ? loser->exitCode() : -1;
    m_process = std::move(starts[firstEnded ? 1 : 0]);
    return waitForOutput("Menu-bar item ready");
}

// Uses the plain test environment, without the values from setEnvironmentValue().
int RunningQuillet::runAnotherStart(const QStringList& arguments, QByteArray* errorOutput) const {
    return runStart(arguments, testEnvironment(), errorOutput);
}

int RunningQuillet::runAnotherStartWithoutDisplay(const QStringList& arguments) const {
    QProcessEnvironment environment = testEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    // With the platform fixed to xcb and no display named, Qt cannot fall back on another plugin,
    // so building the GUI fails.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return runStart(arguments, environment, nullptr);
}

int RunningQuillet::runStart(const QStringList& arguments, const QProcessEnvironment& environment,
                             QByteArray* errorOutput) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(programPath(), arguments);
    // A crash and a timeout both give -1. The kill matters for the timeout, where the process
    // still runs.
    if (!process.waitForFinished(exitTimeoutMilliseconds) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    if (errorOutput) {
        *errorOutput = process.readAllStandardError();
    }
    return process.exitCode();
}

// Needs an earlier successful start, as do waitForEnd() and errorOutput(), which use the process
// unchecked.
int RunningQuillet::terminate() {
    m_process->terminate();
    return waitForEnd();
}

int RunningQuillet::waitForEnd() {
    if (!m_process->waitForFinished(exitTimeoutMilliseconds) ||
        m_process->exitStatus() != QProcess::NormalExit) {
        return -1;
    }
    // Collects what was written just before the end, so that later checks see it.
    errorOutput();
    return m_process->exitCode();
}

QByteArray RunningQuillet::errorOutput() {
    // Reading empties the process's buffer, so the text is kept here and each call returns all of
    // it.
    m_errorOutput += m_process->readAllStandardError();
    return m_errorOutput;
}

bool RunningQuillet::waitForOutput(const QByteArray& text, int timeoutMilliseconds) {
    // Text that came before the call matches too, and the wait then ends at once.
    return QTest::qWaitFor([&] { return errorOutput().contains(text); }, timeoutMilliseconds);
}
