#include "NativeWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QWidget>

#include <windows.h>
// After windows.h, which it builds on.
#include <commctrl.h>

namespace {
// System-menu command ids must stay below 0xF000, where the system's own begin, and keep their
// low four bits clear, which the system uses.
constexpr UINT kFirstCommand = 0x1000;
constexpr UINT kCommandStep = 0x10;
constexpr UINT kLastCommand = 0xEFF0;

HWND nativeHandle(QWidget* window) {
    return window->windowHandle() ? reinterpret_cast<HWND>(window->winId()) : nullptr;
}

const wchar_t* wide(const QString& text) {
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

// Mirrors one QMenu as a submenu of a window's system menu. The window's own procedure is
// subclassed: the system sends the menu's commands straight to it, past Qt's event filters.
class SystemMenuHook : public QObject {
  public:
    SystemMenuHook(QWidget* window, QMenu* menu) : QObject(window), window_(window), menu_(menu) {
        window->installEventFilter(this);
        install();
    }
    ~SystemMenuHook() override {
        if (installedIn_ && IsWindow(installedIn_))
            RemoveWindowSubclass(installedIn_, &SystemMenuHook::procedure, kSubclassId);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange))
            install();
        return false;
    }

  private:
    static constexpr UINT_PTR kSubclassId = 0x565A4E; // any number unique to this hook

    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
        auto* hook = reinterpret_cast<SystemMenuHook*>(data);
        if (message == WM_INITMENUPOPUP && reinterpret_cast<HMENU>(wParam) == hook->popup_) {
            hook->rebuild();
        } else if (message == WM_SYSCOMMAND) {
            const UINT command = static_cast<UINT>(wParam) & 0xFFF0;
            if (command >= kFirstCommand && command <= kLastCommand) {
                hook->choose(static_cast<qsizetype>((command - kFirstCommand) / kCommandStep));
                return 0;
            }
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    void choose(qsizetype index) {
        const QList<QAction*> actions = menu_ ? menu_->actions() : QList<QAction*>();
        if (index < actions.size() && actions[index]->isEnabled())
            actions[index]->trigger();
    }

    void install() {
        const HWND window = nativeHandle(window_);
        if (!window || window == installedIn_ || !menu_)
            return;
        const HMENU systemMenu = GetSystemMenu(window, FALSE);
        if (!systemMenu)
            return;
        popup_ = CreatePopupMenu();
        const QString title = menu_->title();
        InsertMenuW(systemMenu, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup_),
                    wide(title));
        InsertMenuW(systemMenu, 1, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
        if (installedIn_ && IsWindow(installedIn_))
            RemoveWindowSubclass(installedIn_, &SystemMenuHook::procedure, kSubclassId);
        SetWindowSubclass(window, &SystemMenuHook::procedure, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
        installedIn_ = window;
        rebuild();
    }

    // The menu's owner refills it when it is about to show; the native copy follows.
    void rebuild() {
        if (!menu_)
            return;
        emit menu_->aboutToShow();
        while (GetMenuItemCount(popup_) > 0)
            DeleteMenu(popup_, 0, MF_BYPOSITION);
        const QList<QAction*> actions = menu_->actions();
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const UINT command = kFirstCommand + static_cast<UINT>(i) * kCommandStep;
            if (command > kLastCommand)
                break;
            const QAction* action = actions[i];
            if (action->isSeparator()) {
                AppendMenuW(popup_, MF_SEPARATOR, 0, nullptr);
                continue;
            }
            const QString text = action->text();
            MENUITEMINFOW item{};
            item.cbSize = sizeof item;
            item.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_STRING;
            item.fType = MFT_STRING;
            if (action->actionGroup() && action->actionGroup()->isExclusive())
                item.fType |= MFT_RADIOCHECK;
            item.fState = (action->isChecked() ? MFS_CHECKED : MFS_UNCHECKED) |
                          (action->isEnabled() ? MFS_ENABLED : MFS_DISABLED);
            item.wID = command;
            item.dwTypeData = const_cast<wchar_t*>(wide(text));
            InsertMenuItemW(popup_, static_cast<UINT>(GetMenuItemCount(popup_)), TRUE, &item);
        }
    }

    QWidget* window_;
    QPointer<QMenu> menu_;
    HMENU popup_ = nullptr;
    HWND installedIn_ = nullptr;
};
} // namespace

bool placeInSystemMenu(QWidget* window, QMenu* menu) {
    new SystemMenuHook(window, menu); // owned by the window
    return true;
}

void setNativeStaysOnTop(QWidget* window, bool on) {
    // The topmost style of the window itself, as Windows programs set it: no re-creation, no
    // move, no activation.
    if (const HWND handle = nativeHandle(window))
        SetWindowPos(handle, on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

// Windows draws translucent windows itself, and sends a window's changes as they are made.
bool compositingAvailable() {
    return true;
}

void sendWindowChanges() {}
