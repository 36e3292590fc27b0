// The hand-over on Windows, through window messages: the running instance owns a message-only
// window of a class named per user and settings, and a later start sends it the request as
// WM_COPYDATA. Windows keeps such windows to their session, and they go with their process, so
// a crash leaves nothing behind. (Qt's local sockets are in its network module, which the
// program's Qt for Windows leaves out.)
#include "InstanceLink.h"

#include "CommandLine.h"

#include <QCryptographicHash>
#include <QMetaObject>
#include <QStandardPaths>

#include <windows.h>

namespace {
// The request's mark: a message from anything else is refused.
constexpr ULONG_PTR requestMark = 0x565a4e31; // "VZN1"
constexpr UINT answerMilliseconds = 5000;

std::wstring className() {
    return InstanceLink::serverName().toStdWString();
}

HWND runningInstance() {
    return FindWindowExW(HWND_MESSAGE, nullptr, className().c_str(), nullptr);
}
} // namespace

struct InstanceLinkWindow {
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        auto* link = reinterpret_cast<InstanceLink*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message != WM_COPYDATA || !link)
            return DefWindowProcW(window, message, wParam, lParam);
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data->dwData != requestMark || data->cbData < 1 || data->cbData > 16 * 1024)
            return FALSE;
        const QByteArray request(static_cast<const char*>(data->lpData),
                                 static_cast<qsizetype>(data->cbData));
        // The sender waits for the answer only: the word is shown after it has gone back.
        if (request == "C") {
            QMetaObject::invokeMethod(link, &InstanceLink::clipboardWordRequested, Qt::QueuedConnection);
            return TRUE;
        }
        const QString word = QString::fromUtf8(request.mid(2));
        if (!request.startsWith("W ") || word.isEmpty() || word.size() > CommandLine::maximumWordLength)
            return FALSE;
        QMetaObject::invokeMethod(
            link, [link, word] { emit link->wordArrived(word); }, Qt::QueuedConnection);
        return TRUE;
    }
};

InstanceLink::InstanceLink(QObject* parent) : QObject(parent), server_(nullptr) {}

InstanceLink::~InstanceLink() {
    if (window_) {
        DestroyWindow(static_cast<HWND>(window_));
        UnregisterClassW(className().c_str(), GetModuleHandleW(nullptr));
    }
}

QString InstanceLink::serverName() {
    QCryptographicHash who(QCryptographicHash::Sha256);
    who.addData(qEnvironmentVariable("USERDOMAIN").toUtf8() + '\n' +
                qEnvironmentVariable("USERNAME").toUtf8());
    who.addData(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toUtf8());
    return QStringLiteral("Vyaznoslov.InstanceLink.") + QString::fromLatin1(who.result().toHex().left(24));
}

bool InstanceLink::handOver(Request request, const QString& word) {
    const HWND running = runningInstance();
    if (!running)
        return false;
    const QByteArray line =
        request == Request::Word ? QByteArrayLiteral("W ") + word.toUtf8() : QByteArrayLiteral("C");
    COPYDATASTRUCT data{};
    data.dwData = requestMark;
    data.cbData = static_cast<DWORD>(line.size());
    data.lpData = const_cast<char*>(line.constData());
    // The running instance may bring its window to the front: this start is the user's action.
    DWORD process = 0;
    GetWindowThreadProcessId(running, &process);
    AllowSetForegroundWindow(process);
    DWORD_PTR answer = FALSE;
    if (!SendMessageTimeoutW(running, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG,
                             answerMilliseconds, &answer))
        return false;
    return answer == TRUE;
}

bool InstanceLink::listen() {
    if (window_)
        return true;
    if (runningInstance())
        return false; // another instance serves this user
    const std::wstring name = className();
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &InstanceLinkWindow::procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = name.c_str();
    if (!RegisterClassExW(&windowClass) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return false;
    HWND window = CreateWindowExW(0, name.c_str(), L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
    if (!window)
        return false;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    window_ = window;
    return true;
}
