#include "InstanceLink.h"

#include "CommandLine.h"

#include <QCryptographicHash>
#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

// A request is one line: "W " and the word in Base64 (a word may hold line breaks), or "C" for
// the clipboard's word. The answer is "OK\n" once the request is taken.
namespace {
constexpr int connectMilliseconds = 1000;
constexpr int answerMilliseconds = 5000;
// A request longer than any word the command line lets through is not a request of ours.
constexpr qsizetype longestRequest = 16 * 1024;
const QByteArray receipt = QByteArrayLiteral("OK\n");

QByteArray environment(const char* name) {
    return qEnvironmentVariable(name).toUtf8();
}
} // namespace

InstanceLink::InstanceLink(QObject* parent) : QObject(parent), server_(new QLocalServer(this)) {
#ifdef Q_OS_WIN
    // Named pipes are seen by every user of the machine: only this user may connect. Elsewhere
    // the socket lies in the user's own runtime folder.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
#endif
    connect(server_, &QLocalServer::newConnection, this, &InstanceLink::accept);
}

InstanceLink::~InstanceLink() = default;

QString InstanceLink::serverName() {
    QCryptographicHash who(QCryptographicHash::Sha256);
    for (const char* name : {"USER", "USERNAME", "USERDOMAIN", "SESSIONNAME", "DISPLAY", "WAYLAND_DISPLAY"}) {
        who.addData(environment(name));
        who.addData(QByteArrayView("\n"));
    }
    who.addData(QGuiApplication::platformName().toUtf8());
    who.addData(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8());
    const QString name = QStringLiteral("vyaznoslov-") + QString::fromLatin1(who.result().toHex().left(24));
#ifdef Q_OS_WIN
    return name;
#else
    // The user's runtime folder is private to the user and cleared at log-out. Without one
    // there is no hand-over: a socket in a shared folder would take words from anyone.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name);
#endif
}

bool InstanceLink::handOver(Request request, const QString& word) {
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(connectMilliseconds))
        return false;
    const QByteArray line = request == Request::Word
                                ? QByteArrayLiteral("W ") + word.toUtf8().toBase64() + '\n'
                                : QByteArrayLiteral("C\n");
    socket.write(line);
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return false;
    QByteArray answer;
    while (answer.size() < receipt.size() && socket.waitForReadyRead(answerMilliseconds))
        answer += socket.readAll();
    return answer.startsWith(receipt);
}

bool InstanceLink::listen() {
    const QString name = serverName();
    if (name.isEmpty())
        return false;
    // Asked before listening: Qt may put a new socket in place of a live one of the same name.
    QLocalSocket probe;
    probe.connectToServer(name);
    if (probe.waitForConnected(connectMilliseconds))
        return false; // another instance serves this user
    // Nobody answers: a socket left by a crashed instance, if any. It must never block a start.
    QLocalServer::removeServer(name);
    return server_->listen(name);
}

void InstanceLink::accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
    }
}

void InstanceLink::read(QLocalSocket* socket) {
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(longestRequest).trimmed();
    if (line == "C") {
        socket->write(receipt);
        socket->flush();
        emit clipboardWordRequested();
        return;
    }
    if (!line.startsWith("W ")) {
        socket->abort();
        return;
    }
    const auto decoded = QByteArray::fromBase64Encoding(line.mid(2), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        socket->abort();
        return;
    }
    const QString word = QString::fromUtf8(*decoded);
    if (word.isEmpty() || word.size() > CommandLine::maximumWordLength) {
        socket->abort();
        return;
    }
    socket->write(receipt);
    socket->flush();
    emit wordArrived(word);
}
