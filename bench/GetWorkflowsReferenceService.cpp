// The reference of the GetWorkflows benchmark: a trivial D-Bus service whose one method answers a list of
// texts it read at start, one a line from a file, whatever the argument.
// Usage: quillet_getworkflows_reference_service BUS_NAME TITLES_FILE   Exits 1 when it cannot serve.
#include <cstdio>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>

class ReferenceService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.example.GetWorkflowsReference")

public:
    explicit ReferenceService(QStringList titles)
        : m_titles(std::move(titles)) {}

public slots:
    QStringList GetWorkflows(const QString&) const { return m_titles; }

private:
    const QStringList m_titles;
};

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: quillet_getworkflows_reference_service BUS_NAME TITLES_FILE\n");
        return 1;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "reference service: cannot read %s\n", argv[2]);
        return 1;
    }
    QStringList titles = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    titles.removeLast();
    ReferenceService service(std::move(titles));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/"), &service, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "reference service: cannot serve on the session bus\n");
        return 1;
    }
    return application.exec();
}

#include "GetWorkflowsReferenceService.moc"
