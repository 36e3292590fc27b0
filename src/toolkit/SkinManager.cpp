#include "SkinManager.h"

#include "DesignFont.h"

#include <QActionGroup>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMenu>
#include <QPalette>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleFactory>

#include <algorithm>

namespace {

// A built-in skin: its name and its palette, the values of the template's slots and of the
// colours that the style sheet leaves to Qt's palette.
struct BuiltInSkin {
    QString name;
    QHash<QString, QString> palette;
};

// Style sheets and palettes are a few kilobytes; anything far larger is not a skin.
constexpr qint64 maxUserSkinSize = 1024 * 1024;

QString readSkinFile(const QString& path) {
    QFile file(path);
    if (file.size() > maxUserSkinSize || !file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(maxUserSkinSize));
}

const QString& sheetTemplate() {
    static const QString text = readSkinFile(QStringLiteral(":/skins/template.qss"));
    return text;
}

// A slot of the template: "@" and a name.
const QRegularExpression& slotPattern() {
    static const QRegularExpression pattern(QStringLiteral("@([A-Za-z][A-Za-z0-9]*)"));
    return pattern;
}

// Keys that are no slot of the template but colours of Qt's palette.
const QStringList paletteOnlyKeys{QStringLiteral("paletteBase"), QStringLiteral("paletteButton")};

// A value "@key" is the skin's own value of that key; chains are followed, a loop ends empty.
void resolveReferences(BuiltInSkin& skin) {
    for (auto it = skin.palette.begin(); it != skin.palette.end(); ++it) {
        QString value = it.value();
        for (qsizetype hops = 0; value.startsWith(QLatin1Char('@')) && hops <= skin.palette.size(); ++hops)
            value = skin.palette.value(value.mid(1));
        if (value.startsWith(QLatin1Char('@')) || value.isEmpty()) {
            qWarning("skin palette: %s: %s = %s leads nowhere", qPrintable(skin.name), qPrintable(it.key()),
                     qPrintable(it.value()));
            value.clear();
        }
        it.value() = value;
    }
}

// palettes.ini: "[name]" starts a skin, "key = value" fills it, "#" starts a comment line; the
// section [defaults] gives every skin the keys it leaves out.
QList<BuiltInSkin> readPalettes(const QString& text) {
    QStringList slotNames = paletteOnlyKeys;
    for (const auto& match : slotPattern().globalMatch(sheetTemplate()))
        slotNames.append(match.captured(1));

    QHash<QString, QString> defaults;
    QList<BuiltInSkin> skins;
    QHash<QString, QString>* section = nullptr;
    const auto lines = QStringView(text).split(QLatin1Char('\n'));
    for (QStringView line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            const QString name = line.mid(1, line.size() - 2).toString();
            if (name == QLatin1String("defaults")) {
                section = &defaults;
            } else {
                skins.append({name, {}});
                section = &skins.last().palette;
            }
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = line.left(equals).trimmed().toString();
        if (!section || equals < 0 || !slotNames.contains(key)) {
            qWarning("skin palette: cannot use the line \"%s\"", qPrintable(line.toString()));
            continue;
        }
        section->insert(key, line.mid(equals + 1).trimmed().toString());
    }
    for (BuiltInSkin& skin : skins) {
        for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
            skin.palette.insert(it.key(), skin.palette.value(it.key(), it.value()));
        resolveReferences(skin);
    }
    return skins;
}

const QList<BuiltInSkin>& builtInSkins() {
    static const QList<BuiltInSkin> skins =
        readPalettes(readSkinFile(QStringLiteral(":/skins/palettes.ini")));
    return skins;
}

const BuiltInSkin* builtInSkin(const QString& name) {
    const auto& skins = builtInSkins();
    const auto found = std::find_if(skins.begin(), skins.end(),
                                    [&name](const BuiltInSkin& skin) { return skin.name == name; });
    return found == skins.end() ? nullptr : &*found;
}

// The template with every slot filled from the skin's palette.
QString styleSheetFor(const BuiltInSkin& skin) {
    const QString& text = sheetTemplate();
    QString sheet;
    sheet.reserve(text.size());
    qsizetype done = 0;
    for (const auto& match : slotPattern().globalMatch(text)) {
        sheet += QStringView(text).mid(done, match.capturedStart() - done);
        const QString value = skin.palette.value(match.captured(1));
        if (value.isEmpty())
            qWarning("skin palette: %s has no %s", qPrintable(skin.name), qPrintable(match.captured(1)));
        sheet += value;
        done = match.capturedEnd();
    }
    sheet += QStringView(text).mid(done);
    return sheet;
}

QColor colourOf(const BuiltInSkin& skin, const char* key) {
    return QColor(skin.palette.value(QLatin1String(key)));
}

// The user's skin files by name. Names come from the folder listing only, so a skin name (which
// the settings store hands over) never becomes a path of its own.
QList<QFileInfo> userSkinFiles() {
    QList<QFileInfo> files;
    const QDir folder(SkinManager::userSkinFolder());
    const auto entries =
        folder.entryInfoList({QStringLiteral("*.qss")}, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && !builtInSkin(entry.completeBaseName()))
            files.append(entry);
    }
    return files;
}

bool lessByName(const QString& left, const QString& right) {
    const int folded = QString::compare(left, right, Qt::CaseInsensitive);
    return folded != 0 ? folded < 0 : left < right;
}

const char* const skinActionsName = "skinActions";

} // namespace

SkinManager::SkinManager(QObject* parent) : QObject(parent), skinName_(defaultSkinName()) {
    apply(skinName_, styleSheetOf(skinName_));
}

SkinManager::~SkinManager() = default;

QString SkinManager::defaultSkinName() {
    return QStringLiteral("Calcium (внутренний)");
}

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

QString SkinManager::styleSheetOf(const QString& name) {
    if (const BuiltInSkin* skin = builtInSkin(name))
        return styleSheetFor(*skin);
    for (const QFileInfo& file : userSkinFiles()) {
        if (file.completeBaseName() == name)
            return readSkinFile(file.filePath());
    }
    return QString();
}

QPalette SkinManager::paletteOf(const QString& name) {
    const BuiltInSkin* skin = builtInSkin(name);
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    QPalette palette = fusion ? fusion->standardPalette() : QPalette();
    delete fusion;
    if (!skin)
        return palette;

    const QColor window = colourOf(*skin, "face");
    const QColor text = colourOf(*skin, "text");
    const QColor button = colourOf(*skin, "paletteButton");
    const QColor base = colourOf(*skin, "paletteBase");
    const QColor highlightedText = colourOf(*skin, "accentText");
    const QColor link = colourOf(*skin, "link");
    const QColor windowText = text;
    const bool dark = window.lightness() < 128;
    palette = QPalette(windowText, button, button.lighter(130), button.darker(160), button.darker(130), text,
                       highlightedText, base, window);
    palette.setColor(QPalette::ButtonText, windowText);
    palette.setColor(QPalette::Highlight, colourOf(*skin, "accent"));
    palette.setColor(QPalette::HighlightedText, highlightedText);
    palette.setColor(QPalette::Link, link);
    palette.setColor(QPalette::LinkVisited, link);
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::ToolTipBase, base);
    palette.setColor(QPalette::ToolTipText, text);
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
    std::sort(names.begin(), names.end(), lessByName);
    return names;
}

QString SkinManager::skinName() const {
    return skinName_;
}

void SkinManager::setSkinName(const QString& name) {
    if (name == skinName_)
        return;
    QString chosen = name;
    QString styleSheet = styleSheetOf(chosen);
    if (styleSheet.isEmpty() && !builtInSkin(chosen)) {
        // An unknown name, or a user skin that cannot be read: the program keeps a finished look.
        chosen = defaultSkinName();
        styleSheet = styleSheetOf(chosen);
    }
    if (chosen == skinName_)
        return;
    skinName_ = chosen;
    apply(skinName_, styleSheet);
    emit skinChanged(skinName_);
}

void SkinManager::apply(const QString& name, const QString& styleSheet) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    // Style sheets draw most reliably on top of Fusion, whatever the desktop's own style is.
    if (app->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setFont(designFont());
    QApplication::setPalette(paletteOf(name));
    app->setStyleSheet(styleSheet);
}

void SkinManager::populateSkinMenu(QMenu* menu) {
    if (!menu)
        return;
    fillSkinMenu(menu);
    // A skin file dropped into the folder shows up the next time the menu opens.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu] { fillSkinMenu(menu); });
    connect(this, &SkinManager::skinChanged, menu, [menu](const QString& name) {
        const auto actions = menu->actions();
        for (QAction* action : actions)
            action->setChecked(action->data().toString() == name);
    });
}

void SkinManager::fillSkinMenu(QMenu* menu) {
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
        const QString name = action->data().toString();
        QMetaObject::invokeMethod(
            this, [this, name] { setSkinName(name); }, Qt::QueuedConnection);
    });
}
