#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Hands a word from a second start of the program to the instance already running for the same
// user, desktop session and settings, so that one window with one copy of the dictionaries serves
// every request: over a local socket (InstanceLink.cpp), on Windows through window messages
// (InstanceLinkWin.cpp).
class InstanceLink : public QObject {
    Q_OBJECT
  public:
    // What a second start asks of the running instance.
    enum class Request { Word, ClipboardWord };

    explicit InstanceLink(QObject* parent = nullptr);
    ~InstanceLink() override;

    // The socket's name: one per user, desktop session and settings folder, so that two users,
    // two desktops (a test's private one among them) or two settings folders never meet.
    // Empty where the user has no private runtime folder: then starts hand nothing over.
    static QString serverName();

    // Sends the request to the running instance and waits for its receipt; false when no
    // instance answers (none runs, or a crashed one left its socket behind).
    static bool handOver(Request request, const QString& word = QString());

    // Starts answering requests. A socket left by a crashed instance is taken over; false when
    // another instance answers already (this one then serves no requests) or the name is unusable.
    bool listen();

  signals:
    void wordArrived(const QString& word);
    void clipboardWordRequested();

  private:
    void accept();
    void read(QLocalSocket* socket);

    QLocalServer* server_;
    void* window_ = nullptr; // Windows: the message-only window that takes the requests
};
