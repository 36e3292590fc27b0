// The window system's own menu and style on a real Windows window: the skin choice at the top
// of the title-bar menu, and the topmost style of a window kept on top.
#include "NativeWindow.h"
#include "SkinManager.h"
#include "WindowStacking.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWidget>

#include <windows.h>

namespace {
QString itemText(HMENU menu, int position) {
    wchar_t text[256] = {};
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return QString::fromWCharArray(text);
}

MENUITEMINFOW itemInfo(HMENU menu, int position) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
    GetMenuItemInfoW(menu, static_cast<UINT>(position), TRUE, &info);
    return info;
}

HWND handleOf(QWidget& window) {
    return reinterpret_cast<HWND>(window.winId());
}

// The submenu's items as the user sees them once it opens: name, and "*" for the checked one.
QStringList openedSkinMenu(HWND window, HMENU popup) {
    SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(0, FALSE));
    QStringList items;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        const MENUITEMINFOW info = itemInfo(popup, i);
        if (!(info.fType & MFT_RADIOCHECK))
            return {QStringLiteral("not a radio item: ") + itemText(popup, i)};
        items.append(itemText(popup, i) + ((info.fState & MFS_CHECKED) ? QStringLiteral("*") : QString()));
    }
    return items;
}
} // namespace

class SystemMenuTest : public QObject {
    Q_OBJECT

  private slots:
    void skinChoiceHeadsTheSystemMenu() {
        QWidget window;
        SkinManager skins(&window);
        QMenu skinMenu(QStringLiteral("Доступные скины"), &window);
        skins.populateSkinMenu(&skinMenu);
        QVERIFY(placeInSystemMenu(&window, &skinMenu));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const HWND handle = handleOf(window);
        const HMENU systemMenu = GetSystemMenu(handle, FALSE);
        QVERIFY(systemMenu);
        QCOMPARE(itemText(systemMenu, 0), QStringLiteral("Доступные скины"));
        const HMENU popup = itemInfo(systemMenu, 0).hSubMenu;
        QVERIFY(popup);
        QVERIFY(itemInfo(systemMenu, 1).fType & MFT_SEPARATOR);
        QVERIFY(GetMenuItemCount(systemMenu) > 3); // the system's own commands follow

        QStringList expected = skins.skinNames();
        expected[expected.indexOf(SkinManager::defaultSkinName())] += QStringLiteral("*");
        QCOMPARE(openedSkinMenu(handle, popup), expected);

        // Choosing an item is a system command to the window.
        const QString wood = QStringLiteral("Wood (внутренний)");
        const auto index = static_cast<UINT>(skins.skinNames().indexOf(wood));
        SendMessageW(handle, WM_SYSCOMMAND, itemInfo(popup, static_cast<int>(index)).wID, 0);
        QTRY_COMPARE(skins.skinName(), wood);
        expected = skins.skinNames();
        expected[expected.indexOf(wood)] += QStringLiteral("*");
        QCOMPARE(openedSkinMenu(handle, popup), expected);

        // The system's own commands still reach the window.
        SendMessageW(handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        QTRY_VERIFY(!window.isVisible());
    }

    void stayOnTopIsTheTopmostStyle() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const HWND handle = handleOf(window);
        const auto topmost = [handle] {
            return (GetWindowLongPtrW(handle, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        };
        QVERIFY(!topmost());
        setStaysOnTop(&window, true);
        QTRY_VERIFY(topmost());
        QCOMPARE(handleOf(window), handle); // the same window, not a new one
        QVERIFY(window.isVisible());
        setStaysOnTop(&window, false);
        QTRY_VERIFY(!topmost());
        QCOMPARE(handleOf(window), handle);
    }
};

QTEST_MAIN(SystemMenuTest)
#include "tst_system_menu.moc"
