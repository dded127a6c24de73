// The local pipes' folder and peers: a runtime folder that is not this
// user's private one is not used, a folder of ours is made instead and one
// that someone else made is refused; a server of another user is never read
// from, and a server takes no connection of another user. The other user is
// real: a child process that drops root to "nobody".
#include "platform/LocalPipe.h"
#include "tests/support/MessageLog.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelto::platform;

namespace {
constexpr int kBoundMs = 10000;

uid_t nobody()
{
    const passwd *entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : uid_t(65534);
}

bool becomeNobody()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobody()) == 0 && ::setuid(nobody()) == 0;
}

sockaddr_un addressOf(const QString &path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    std::memcpy(address.sun_path, encoded.constData(), std::min<std::size_t>(encoded.size(), sizeof address.sun_path - 1));
    return address;
}

// Waits for a child without blocking the event loop (the parent's server
// has to take the child's connection meanwhile). Its exit code, or -1.
int waitForChild(pid_t child)
{
    int status = 0;
    const bool ended = QTest::qWaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, kBoundMs);
    if (!ended) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A runtime folder that another user can be let into: the test's own
// temporary folder lies under one only its user may enter, so this one is
// made in the system's temporary folder (mode 0700, like any runtime folder).
QString reachableRuntimeTemplate()
{
    return QStringLiteral("/tmp/kelto-localpipe-XXXXXX");
}

// Sets an environment variable for one test and puts the old value back.
struct ScopedEnv
{
    QByteArray name;
    QByteArray old;
    bool had;
    ScopedEnv(const char *variable, const QByteArray *value)
        : name(variable), old(qgetenv(variable)), had(qEnvironmentVariableIsSet(variable))
    {
        if (value)
            qputenv(variable, *value);
        else
            qunsetenv(variable);
    }
    ~ScopedEnv()
    {
        if (had)
            qputenv(name.constData(), old);
        else
            qunsetenv(name.constData());
    }
};
} // namespace

class TestLocalPipe : public QObject
{
    Q_OBJECT

private slots:
    void folder_data()
    {
        QTest::addColumn<QString>("runtime"); // what XDG_RUNTIME_DIR is: unset, private, open, link, file
        QTest::addColumn<bool>("runtimeUsed");
        QTest::newRow("private runtime folder") << "private" << true;
        QTest::newRow("unset") << "unset" << false;
        QTest::newRow("others may enter it") << "open" << false;
        QTest::newRow("a link to a private folder") << "link" << false;
        QTest::newRow("a file") << "file" << false;
    }

    // Wherever the pipes go, it is a folder no one else may enter, and never
    // the shared temporary folder itself.
    void folder()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, runtimeUsed);
        QTemporaryDir top;
        QVERIFY(top.isValid());
        const QString tmp = top.filePath("tmp");
        const QString given = top.filePath("runtime");
        QVERIFY(QDir().mkpath(tmp));
        QVERIFY(QDir().mkpath(top.filePath("real")));
        QFile::setPermissions(top.filePath("real"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (runtime == "private" || runtime == "open") {
            QVERIFY(QDir().mkpath(given));
            QCOMPARE(::chmod(QFile::encodeName(given).constData(), runtime == "open" ? 0755 : 0700), 0);
        } else if (runtime == "link") {
            QVERIFY(QFile::link(top.filePath("real"), given));
        } else if (runtime == "file") {
            QFile file(given);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QByteArray runtimeValue = QFile::encodeName(given);
        const QByteArray tmpValue = QFile::encodeName(tmp);
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", runtime == "unset" ? nullptr : &runtimeValue);
        const ScopedEnv tmpEnv("TMPDIR", &tmpValue);

        const QString folder = localPipeFolder();
        const QString own = QDir(tmp).filePath(QStringLiteral("kelto-lumra-%1").arg(::geteuid()));
        QCOMPARE(folder, runtimeUsed ? given : own);
        struct stat info{};
        QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_uid, ::geteuid());
        QCOMPARE(info.st_mode & 077, 0u);
        if (runtime == "open") // the session's folder is left as it was
            QCOMPARE(QFileInfo(given).permissions() & QFile::ReadOther, QFile::ReadOther);

        QLocalServer server;
        QString error;
        QVERIFY2(listenLocalPipe(server, "Kelto_Test_Pipe", &error), qPrintable(error));
        QCOMPARE(QFileInfo(server.fullServerName()).absolutePath(), folder);
        QLocalSocket client;
        QVERIFY2(connectLocalPipe(client, "Kelto_Test_Pipe", &error), qPrintable(error));
        QCOMPARE(client.state(), QLocalSocket::ConnectedState);
        QVERIFY(server.waitForNewConnection(kBoundMs));
        QLocalSocket *accepted = server.nextPendingConnection();
        accepted->write("hello");
        QVERIFY(QTest::qWaitFor([&] { return client.bytesAvailable() >= 5; }, kBoundMs));
        QCOMPARE(client.readAll(), QByteArray("hello"));
    }

    // Our folder in the temporary folder, made first by someone else: no
    // pipe at all rather than one that user can reach.
    void folderOfAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to make a folder that belongs to another user");
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        const QString own = tmp.filePath(QStringLiteral("kelto-lumra-%1").arg(::geteuid()));
        QVERIFY(QDir().mkpath(own));
        QCOMPARE(::chown(QFile::encodeName(own).constData(), nobody(), nobody()), 0);
        const QByteArray tmpValue = QFile::encodeName(tmp.path());
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", nullptr);
        const ScopedEnv tmpEnv("TMPDIR", &tmpValue);

        const kelto::test::MessageLog log;
        QString reason;
        QCOMPARE(localPipeFolder(&reason), QString());
        QVERIFY2(reason.contains(QStringLiteral("belongs to user %1").arg(nobody())), qPrintable(reason));
        QCOMPARE(localPipeAddress("Kelto_Test_Pipe"), QString());
        QLocalServer server;
        QString error;
        QVERIFY(!listenLocalPipe(server, "Kelto_Test_Pipe", &error));
        QCOMPARE(error, reason);
        QLocalSocket client;
        QVERIFY(!connectLocalPipe(client, "Kelto_Test_Pipe", &error));
        QCOMPARE(client.state(), QLocalSocket::UnconnectedState);
        // Logged once, however often the pipes are asked for.
        QCOMPARE(log.all().filter("no private folder for the local pipes").size(), 1);
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                 QStringList{QFileInfo(own).fileName()});
    }

    // A server of another user at the pipe's address (the folder was open
    // for a moment): the connection is dropped before a byte is read.
    void serverOfAnotherUserIsNotRead()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to run a server as another user");
        QTemporaryDir runtime(reachableRuntimeTemplate());
        QVERIFY(runtime.isValid());
        const QByteArray runtimeValue = QFile::encodeName(runtime.path());
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", &runtimeValue);
        const QString folder = localPipeFolder();
        QCOMPARE(folder, runtime.path());
        QVERIFY(!folder.isEmpty());
        const QString address = QDir(folder).filePath("Kelto_Test_Foreign");
        int ready[2];
        int done[2];
        QCOMPARE(::pipe(ready), 0);
        QCOMPARE(::pipe(done), 0);
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        const sockaddr_un target = addressOf(address);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (!becomeNobody() || fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0
                || ::listen(fd, 4) != 0)
                ::_exit(2);
            [[maybe_unused]] ssize_t n = ::write(ready[1], "r", 1);
            // Every connection gets something that looks like a frame.
            pollfd waits[2] = {{fd, POLLIN, 0}, {done[0], POLLIN, 0}};
            while (::poll(waits, 2, kBoundMs) > 0 && !(waits[1].revents & POLLIN)) {
                const int peer = ::accept(fd, nullptr, nullptr);
                if (peer >= 0)
                    n = ::write(peer, "TZQH", 4);
            }
            ::_exit(0);
        }
        char byte = 0;
        const bool childReady = ::read(ready[0], &byte, 1) == 1;
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        struct EndChild
        {
            pid_t pid;
            int done;
            ~EndChild()
            {
                [[maybe_unused]] ssize_t n = ::write(done, "d", 1);
                waitForChild(pid);
            }
        } endChild{child, done[1]};
        QVERIFY(childReady);

        const kelto::test::MessageLog log;
        for (int attempt = 0; attempt < 3; ++attempt) {
            QLocalSocket socket;
            QString error;
            QVERIFY(!connectLocalPipe(socket, "Kelto_Test_Foreign", &error));
            QVERIFY2(error.contains(QStringLiteral("served by user %1").arg(nobody())), qPrintable(error));
            QCOMPARE(socket.state(), QLocalSocket::UnconnectedState);
            QCOMPARE(socket.bytesAvailable(), qint64(0));
        }
        QCOMPARE(log.all().filter("served by user").size(), 1);
    }

    // A client of another user (the folder and socket opened for a moment):
    // the server closes it before handing it out, and says so once.
    void clientOfAnotherUserIsRefused()
    {
        if (::geteuid() != 0)
            QSKIP("needs root, to connect as another user");
        QTemporaryDir runtime(reachableRuntimeTemplate());
        QVERIFY(runtime.isValid());
        const QByteArray runtimeValue = QFile::encodeName(runtime.path());
        const ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", &runtimeValue);
        LocalPipeServer server;
        QString error;
        QVERIFY2(listenLocalPipe(server, "Kelto_Test_Guarded", &error), qPrintable(error));
        const QString folder = localPipeFolder();
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0711), 0);
        QCOMPARE(::chmod(QFile::encodeName(server.fullServerName()).constData(), 0666), 0);
        const sockaddr_un target = addressOf(server.fullServerName());
        const kelto::test::MessageLog log;
        QList<int> results;
        for (int attempt = 0; attempt < 2; ++attempt) {
            const pid_t child = ::fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // 0: refused (closed without an answer); 1: answered; 2: could not try.
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (!becomeNobody() || fd < 0
                    || ::connect(fd, reinterpret_cast<const sockaddr *>(&target), sizeof target) != 0)
                    ::_exit(2);
                [[maybe_unused]] ssize_t n = ::write(fd, "hello", 5);
                pollfd wait{fd, POLLIN, 0};
                char answer[8];
                if (::poll(&wait, 1, kBoundMs) != 1)
                    ::_exit(1);
                ::_exit(::read(fd, answer, sizeof answer) > 0 ? 1 : 0);
            }
            results << waitForChild(child);
        }
        ::chmod(QFile::encodeName(folder).constData(), 0700);
        QCOMPARE(results, QList<int>({0, 0}));
        QCOMPARE(server.refusedConnections(), 2);
        QVERIFY(!server.hasPendingConnections());
        QCOMPARE(log.all().filter("refused a connection of user").size(), 1);

        // This user's own connection is taken.
        QLocalSocket own;
        QVERIFY(connectLocalPipe(own, "Kelto_Test_Guarded", &error));
        QVERIFY(server.waitForNewConnection(kBoundMs));
        QVERIFY(server.nextPendingConnection());
    }
};

QTEST_GUILESS_MAIN(TestLocalPipe)
#include "tst_localpipe.moc"
