#pragma once

#include <QObject>
#include <QStringList>

class QMenu;
class QPalette;

// The skin engine of the program: eight built-in skins (one style sheet in the resources whose
// slots each skin's palette fills) and any *.qss found in the per-user skins folder. The active
// skin styles every window of the program. The main window owns one, named "sSkinManager1".
class SkinManager : public QObject {
    Q_OBJECT
  public:
    explicit SkinManager(QObject* parent = nullptr);
    ~SkinManager() override;

    // "Calcium (внутренний)", the skin at start and the fallback for an unknown name.
    static QString defaultSkinName();
    // The eight built-in names, in their historical order.
    static QStringList internalSkinNames();
    // <per-user configuration folder>/Vyaznoslov_v2.0/skins
    static QString userSkinFolder();
    // The style sheet of a skin, or an empty string when there is no such skin or its file
    // cannot be read.
    static QString styleSheetOf(const QString& name);
    // The colours a skin gives to everything its style sheet leaves alone.
    static QPalette paletteOf(const QString& name);

    // Built-in and user skins, sorted.
    QStringList skinNames() const;
    QString skinName() const;
    // Loads and applies the named skin to the whole program; an unknown name falls back to
    // defaultSkinName(), which skinName() then reports.
    void setSkinName(const QString& name);

    // Fills a menu with one radio item per skin (sorted, the active one checked); the menu
    // refreshes itself each time it is about to show.
    void populateSkinMenu(QMenu* menu);

  signals:
    void skinChanged(const QString& name);

  private:
    void fillSkinMenu(QMenu* menu);
    static void apply(const QString& name, const QString& styleSheet);

    QString skinName_;
};
