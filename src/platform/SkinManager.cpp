/*
 * Offers a fixed set of built-in skins, each a style sheet in the program's resources with its own
 * palette colours, plus user skins read from .qss files in the per-user configuration folder. A
 * skin is applied to the whole application at once as the Fusion style, one font, a palette and a
 * style sheet, in that order. setSkinName goes back to the default skin when a name is unknown or
 * its file cannot be read, and it emits skinChanged only when the applied skin really changes. A
 * skin menu is rebuilt each time it opens, and its check marks follow skinChanged.
 */
#include "SkinManager.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPalette>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace {

// Colours of a built-in skin for what its style sheet leaves to the palette (window faces, text
// in message boxes, links in rich text, disabled text).
struct SkinColours {
    const char* window;
    const char* windowText;
    const char* base;
    const char* text;
    const char* button;
    const char* highlight;
    const char* highlightedText;
    const char* link;
};

struct BuiltInSkin {
    QString name;
    QString resource;
    SkinColours colours;
};

// A function-local static built on the first call, so the pointers that builtInSkin returns stay
// valid for the life of the program.
const QList<BuiltInSkin>& builtInSkins() {
    static const QList<BuiltInSkin> skins{
        {QStringLiteral("Calcium (внутренний)"), QStringLiteral(":/skins/calcium.qss"),
         {"#f2f3f5", "#1f242b", "#ffffff", "#1f242b", "#e8ebef", "#3b7cc0", "#ffffff", "#2c6cb0"}},
        {QStringLiteral("Air (внутренний)"), QStringLiteral(":/skins/air.qss"),
         {"#eef6fc", "#1b3346", "#ffffff", "#1b3346", "#e2effa", "#48a2e0", "#ffffff", "#1d7dc4"}},
        {QStringLiteral("Winter2011 (внутренний)"), QStringLiteral(":/skins/winter2011.qss"),
         {"#e3ebf5", "#132a4c", "#fbfdff", "#132a4c", "#d5e2f0", "#2b5797", "#ffffff", "#1e56a0"}},
        {QStringLiteral("Beijing (внутренний)"), QStringLiteral(":/skins/beijing.qss"),
         {"#f5ead3", "#3a1a0e", "#fffaee", "#3a1a0e", "#ead5ab", "#b3261e", "#fff6dc", "#a3241a"}},
        {QStringLiteral("MacOS2 (внутренний)"), QStringLiteral(":/skins/macos2.qss"),
         {"#e6e6e6", "#000000", "#ffffff", "#000000", "#f4f4f4", "#3875d7", "#ffffff", "#1a5dc8"}},
        {QStringLiteral("HeroesStyle (внутренний)"), QStringLiteral(":/skins/heroesstyle.qss"),
         {"#2a2119", "#f0dfb4", "#1b150f", "#f0dfb4", "#3d3123", "#b8872b", "#1b150f", "#e8c15a"}},
        {QStringLiteral("Wood (внутренний)"), QStringLiteral(":/skins/wood.qss"),
         {"#dcc197", "#2e1b0c", "#fbf2e3", "#2e1b0c", "#caa06c", "#7a4a21", "#fff4e2", "#7a3b0c"}},
        {QStringLiteral("Garnet (внутренний)"), QStringLiteral(":/skins/garnet.qss"),
         {"#26191c", "#f1e4e6", "#1a1113", "#f1e4e6", "#3a242a", "#9e1b32", "#ffffff", "#f0788c"}},
    };
    return skins;
}

// An exact match that heeds case; nullptr for any user skin or unknown name.
const BuiltInSkin* builtInSkin(const QString& name) {
    const auto& skins = builtInSkins();
    const auto found = std::find_if(skins.begin(), skins.end(), [&name](const BuiltInSkin& skin) { return skin.name == name; });
    return found == skins.end() ? nullptr : &*found;
}

// Style sheets are a few kilobytes; anything far larger is not a skin.
constexpr qint64 maxUserSkinSize = 1024 * 1024;

// The user's skin files by name. Names come from the folder listing only, so a skin name (which
// the settings store hands over) never becomes a path of its own.
QList<QFileInfo> userSkinFiles() {
    QList<QFileInfo> files;
    const QDir folder(SkinManager::userSkinFolder());
    const auto entries = folder.entryInfoList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // A file named like a built-in skin is left out, so the built-in skin always wins that
        // name.
        if (entry.isFile() && !builtInSkin(entry.completeBaseName()))
            files.append(entry);
    }
    return files;
}

QString readSkinFile(const QString& path) {
    QFile file(path);
    // The size is checked before the file is opened, and the read is capped too. Too large,
    // missing or unopenable gives the empty string, which callers take as unreadable.
    if (file.size() > maxUserSkinSize || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(maxUserSkinSize));
}

QFont skinFont() {
    // Tahoma where it is installed. Elsewhere the usual substitute is a Verdana-like face, too
    // wide for the program's fixed layouts, so faces of Tahoma's width come first.
    QFont::insertSubstitutions(QStringLiteral("Tahoma"),
                               {QStringLiteral("Liberation Sans"), QStringLiteral("Arial"), QStringLiteral("Nimbus Sans")});
    QFont font;
    font.setFamilies({QStringLiteral("Tahoma")});
    font.setStyleHint(QFont::SansSerif);
    // A fixed size of 8 points for every skin.
    font.setPointSize(8);
    return font;
}

bool lessByName(const QString& left, const QString& right) {
    // Case is ignored first, and ties are settled by a comparison that heeds case, so the order is
    // strict: "Air" and "air" always sort as "Air", "air".
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : left < right;
}

// Marks the menu's own action group, so that a rebuild finds and deletes the previous group.
const char* const skinActionsName = "skinActions";

} // namespace

// The default skin is applied at construction, so the application is styled before any saved name
// arrives.
SkinManager::SkinManager(QObject* parent) : QObject(parent), skinName_(defaultSkinName()) {
    apply(skinName_, styleSheetOf(skinName_));
}

SkinManager::~SkinManager() = default;

QString SkinManager::defaultSkinName() { return QStringLiteral("Calcium (внутренний)"); }

QStringList SkinManager::internalSkinNames() {
    QStringList names;
    for (const BuiltInSkin& skin : builtInSkins())
        names.append(skin.name);
    return names;
}

QString SkinManager::userSkinFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Vyaznoslov_v2.0/skins");
}

// Built-in names are looked up first, then user files by exact base name. The result is empty when
// nothing matches and also when the file is empty or unreadable.
QString SkinManager::styleSheetOf(const QString& name) {
    if (const BuiltInSkin* skin = builtInSkin(name))
        return readSkinFile(skin->resource);
    for (const QFileInfo& file : userSkinFiles()) {
        if (file.completeBaseName() == name)
            return readSkinFile(file.filePath());
    }
    return QString();
}

QPalette SkinManager::paletteOf(const QString& name) {
    const BuiltInSkin* skin = builtInSkin(name);
    // The style object is made only to read Fusion's standard palette, then deleted. User skins
    // and unknown names get that palette unchanged and leave their colours to the style sheet.
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette palette = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    if (!skin)
        return palette;

    const SkinColours& c = skin->colours;
    const QColor window(QString::fromLatin1(c.window));
    const QColor windowText(QString::fromLatin1(c.windowText));
    const QColor button(QString::fromLatin1(c.button));
    // A lightness below 128 out of 255 counts as a dark skin.
    const bool dark = window.lightness() < 128;
    // The arguments run: window text, button, light, dark, mid, text, bright text, base, window.
    // Light is the button colour 30% lighter, and dark and mid are darker by the factors 160 and
    // 130. Bright text takes the highlighted-text colour.
    palette = QPalette(windowText, button, button.lighter(130), button.darker(160), button.darker(130),
                       QColor(QString::fromLatin1(c.text)), QColor(QString::fromLatin1(c.highlightedText)),
                       QColor(QString::fromLatin1(c.base)), window);
    palette.setColor(QPalette::ButtonText, windowText);
    palette.setColor(QPalette::Highlight, QColor(QString::fromLatin1(c.highlight)));
    palette.setColor(QPalette::HighlightedText, QColor(QString::fromLatin1(c.highlightedText)));
    palette.setColor(QPalette::Link, QColor(QString::fromLatin1(c.link)));
    palette.setColor(QPalette::LinkVisited, QColor(QString::fromLatin1(c.link)));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, QColor(QString::fromLatin1(c.base)));
    palette.setColor(QPalette::ToolTipText, QColor(QString::fromLatin1(c.text)));
    // Placeholder and disabled text move toward the background: dimmed on dark skins, lightened or
    // a fixed grey on light ones.
    palette.setColor(QPalette::PlaceholderText, dark ? windowText.darker(160) : windowText.lighter(300));
    const QColor disabled = dark ? windowText.darker(200) : QColor(0x8a, 0x8e, 0x94);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

QStringList SkinManager::skinNames() const {
    QStringList names = internalSkinNames();
    for (const QFileInfo& file : userSkinFiles())
        names.append(file.completeBaseName());
    // Built-in and user names are sorted together, not kept as two blocks.
    std::sort(names.begin(), names.end(), lessByName);
    return names;
}

QString SkinManager::skinName() const { return skinName_; }

void SkinManager::setSkinName(const QString& name) {
    if (name == skinName_)
        return;
    QString chosen = name;
    QString styleSheet = styleSheetOf(chosen);
    // A built-in skin whose resource reads empty is still accepted. Only unknown names and
    // unreadable user skins fall back.
    if (styleSheet.isEmpty() && !builtInSkin(chosen)) {
        // An unknown name, or a user skin that cannot be read: the program keeps a finished look.
        chosen = defaultSkinName();
        styleSheet = styleSheetOf(chosen);
    }
    // Falling back to the default while the default is already applied changes nothing and emits
    // nothing.
    if (chosen == skinName_)
        return;
    skinName_ = chosen;
    apply(skinName_, styleSheet);
    emit skinChanged(skinName_);
}

void SkinManager::apply(const QString& name, const QString& styleSheet) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a QApplication nothing is drawn, but the name is still recorded and announced.
    if (!app)
        return;
    // Style sheets draw most reliably on top of Fusion, whatever the desktop's own style is.
    if (app->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(skinFont());
    QApplication::setPalette(paletteOf(name));
    // The style sheet is set last, over the style, font and palette set before it.
    app->setStyleSheet(styleSheet);
}

void SkinManager::populateSkinMenu(QMenu* menu) {
    if (!menu)
        return;
    fillSkinMenu(menu);
    // A skin file dropped into the folder shows up the next time the menu opens.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu] { fillSkinMenu(menu); });
    // The connection's context is the menu, so it ends when the menu is destroyed. Actions are
    // matched by their data, not their text.
    connect(this, &SkinManager::skinChanged, menu, [menu](const QString& name) {
        const auto actions = menu->actions();
        for (QAction* action : actions)
            action->setChecked(action->data().toString() == name);
    });
}

void SkinManager::fillSkinMenu(QMenu* menu) {
    // Without this delete, each opening would add one more group under the menu. clear() then
    // deletes the old actions, which the menu owns.
    delete menu->findChild<QActionGroup*>(QLatin1String(skinActionsName), Qt::FindDirectChildrenOnly);
    menu->clear();
    auto* group = new QActionGroup(menu);
    group->setObjectName(QLatin1String(skinActionsName));
    group->setExclusive(true);
    const auto names = skinNames();
    for (const QString& name : names) {
        QAction* action = menu->addAction(name);
        action->setData(name);
        action->setCheckable(true);
        action->setChecked(name == skinName_);
        group->addAction(action);
    }
    // Queued: switching restyles every widget, the menu included, which should not happen
    // while the menu is still delivering the click.
    connect(group, &QActionGroup::triggered, this, [this](QAction* action) {
        // The name is read now because the action may be deleted by a rebuild before the queued
        // call runs.
        const QString name = action->data().toString();
        QMetaObject::invokeMethod(this, [this, name] { setSkinName(name); }, Qt::QueuedConnection);
    });
}
