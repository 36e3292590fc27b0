/*
 * Keeps the main window's state in the ten values of the settings key, each under a control's
 * object name or a fixed name. Collect fills values from the live controls, which also gives each
 * entry its kind. Load overwrites the entries the registry holds, then Apply pushes them back into
 * the controls; Save collects and writes every entry. Controls are found by object name on the
 * main form, and a missing one throws logic_error, so Load and Save need the form built.
 */
#include "Settings.h"

#include "Application.h"
#include "OuterBounds.h"
#include "Registry.h"
#include "SkinManager.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QWidget>
#include <stdexcept>

namespace {

// Names for values that have no single control whose object name could serve.
const QString formStyleName = QStringLiteral("Form1-FormStyle");
const QString checkBoxName = QStringLiteral("Form1-sCheckBox1-Checked");
const QString widthName = QStringLiteral("Form1-Width");
const QString heightName = QStringLiteral("Form1-Height");
const QString leftName = QStringLiteral("Form1-Left");
const QString topName = QStringLiteral("Form1-Top");

// The main window and the controls whose state the store keeps.
struct MainWindowParts {
    QWidget* form;
    QLineEdit* word;
    QTabWidget* tabs;
    SkinManager* skins;
    QAction* allOnTop;
    QCheckBox* pieces;
};

// Searches the form's children recursively by object name. A missing control throws with its name.
template <typename Part> Part* partOf(QWidget* form, const char* name) {
    auto* part = form->findChild<Part*>(QString::fromLatin1(name));
    if (!part)
        throw std::logic_error(std::string("The main window has no ") + name);
    return part;
}

MainWindowParts mainWindow() {
    QWidget* form = Application::mainForm();
    if (!form)
        throw std::logic_error("There is no main window to keep the settings of");
    return {form,
            partOf<QLineEdit>(form, "sEdit1"),
            partOf<QTabWidget>(form, "sPageControl1"),
            partOf<SkinManager>(form, "sSkinManager1"),
            partOf<QAction>(form, "AllOnTop"),
            partOf<QCheckBox>(form, "sCheckBox1")};
}

// Shows a message with the kind's number for an entry that has no registry form; that entry is
// then neither read nor written.
void showUnknownKind(const Variant& entry) {
    showMessage(QStringLiteral("Неизвестный тип для сохранения: ") + QString::number(entry.kind()));
}

} // namespace

// Integers of every width count as one kind for storage, so all of them go through readInteger and
// writeInteger.
bool Variant::isInteger() const {
    switch (kind_) {
    case SmallInt:
    case Integer:
    case ShortInt:
    case Int64:
    case MachineInt:
    case MachineUInt:
        return true;
    default:
        return false;
    }
}

// For example, 4294967295 comes back as -1, and 2147483648 as -2147483648.
qint32 Variant::toInt() const {
    // Two's complement truncation, as a 32-bit register would hold the number.
    return static_cast<qint32>(static_cast<quint32>(value_.toLongLong()));
}

bool Variant::toBool() const {
    return value_.toBool();
}

QString Variant::toString() const {
    return value_.toString();
}

Settings::Settings(const QString& k) : key(k) {}

Settings::~Settings() = default;

// Entries are keyed by object name, so renaming a control renames the registry value it uses.
// Position and size come from OuterBounds, so the saved width and height include the frame.
void Settings::Collect() {
    const MainWindowParts window = mainWindow();
    values[window.word->objectName()] = Variant(window.word->text());
    values[window.tabs->objectName()] = Variant(static_cast<qint32>(window.tabs->currentIndex()));
    values[window.skins->objectName()] = Variant(window.skins->skinName());
    values[window.allOnTop->objectName()] = Variant(window.allOnTop->isChecked());
    values[formStyleName] = Variant(static_cast<qint32>(window.form->property("FormStyle").toInt()));
    values[checkBoxName] = Variant(window.pieces->isChecked());
    const QRect bounds = OuterBounds::of(window.form);
    values[widthName] = Variant(static_cast<qint32>(bounds.width()));
    values[heightName] = Variant(static_cast<qint32>(bounds.height()));
    values[leftName] = Variant(static_cast<qint32>(bounds.left()));
    values[topName] = Variant(static_cast<qint32>(bounds.top()));
}

void Settings::Apply() {
    const MainWindowParts window = mainWindow();

    // A different word raises the change handler at once.
    const QString word = values[window.word->objectName()].toString();
    if (window.word->text() != word)
        window.word->setText(word);

    // Tab 0 for an index no tab has, so the word always has a dictionary.
    const int tab = values[window.tabs->objectName()].toInt();
    // With three tabs, a saved 5 or -1 selects tab 0.
    window.tabs->setCurrentIndex(tab >= 0 && tab < window.tabs->count() ? tab : 0);

    window.skins->setSkinName(values[window.skins->objectName()].toString());
    // Only the mark: the command itself does not run, and the style is restored on its own.
    window.allOnTop->setChecked(values[window.allOnTop->objectName()].toBool());
    // FormStyle goes back as a plain integer property, with no check of its range.
    window.form->setProperty("FormStyle", values[formStyleName].toInt());
    // A change of state runs the change handler again, through the check box's toggle.
    window.pieces->setChecked(values[checkBoxName].toBool());

    // Width and height are set before left and top, and keepOnScreen runs last so it judges the
    // final bounds. While the frame is still unknown, OuterBounds::of reports the pending outer
    // size.
    OuterBounds::setWidth(window.form, values[widthName].toInt());
    OuterBounds::setHeight(window.form, values[heightName].toInt());
    OuterBounds::setLeft(window.form, values[leftName].toInt());
    OuterBounds::setTop(window.form, values[topName].toInt());
    OuterBounds::keepOnScreen(window.form);
}

// Collect runs first, so every entry has the kind of its control. A registry value is read as that
// kind, and an absent one keeps the control's current state. The key is opened with creation, so
// loading makes it if it is missing.
void Settings::Load() {
    Collect();
    {
        Registry registry;
        registry.openKey(key, true);
        for (auto entry = values.begin(); entry != values.end(); ++entry) {
            const QString& name = entry.key();
            if (entry->isInteger()) {
                if (registry.valueExists(name)) {
                    *entry = Variant();
                    *entry = Variant(registry.readInteger(name));
                }
            } else if (entry->kind() == Variant::Boolean) {
                // Booleans are stored as integers, and any nonzero value reads as true.
                if (registry.valueExists(name)) {
                    *entry = Variant();
                    *entry = Variant(registry.readInteger(name) != 0);
                }
            } else if (entry->kind() == Variant::UnicodeString) {
                if (registry.valueExists(name)) {
                    *entry = Variant();
                    *entry = Variant(registry.readString(name));
                }
            } else {
                showUnknownKind(*entry);
            }
        }
        // The block ends the Registry object's life before Apply runs the controls' change
        // handlers.
        registry.closeKey();
    }
    Apply();
}

// Every collected entry is written, changed or not, so all ten values are rewritten on each save.
void Settings::Save() {
    Collect();
    Registry registry;
    registry.openKey(key, true);
    for (auto entry = values.cbegin(); entry != values.cend(); ++entry) {
        const QString& name = entry.key();
        // Booleans are written as 1 or 0, the form Load reads back with its nonzero test.
        if (entry->isInteger())
            registry.writeInteger(name, entry->toInt());
        else if (entry->kind() == Variant::Boolean)
            registry.writeInteger(name, entry->toBool() ? 1 : 0);
        else if (entry->kind() == Variant::UnicodeString)
            registry.writeString(name, entry->toString());
        else
            showUnknownKind(*entry);
    }
    registry.closeKey();
}
