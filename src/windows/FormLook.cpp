/*
 * Pins a control's look so that skins cannot change it: the text colour, background and font go
 * into both its palette and a style sheet of its own. It also reads the button-face colour from
 * the style itself.
 */
#include "FormLook.h"

#include <QApplication>
#include <QFontInfo>
#include <QPalette>
#include <QStyle>
#include <QWidget>

QColor buttonFaceColour() {
    // Reads standardPalette() from the style rather than the application palette.
    return QApplication::style()->standardPalette().color(QPalette::Button);
}

void keepOwnLook(QWidget* control, const QColor& text, const QColor& background, const QFont& font) {
    QPalette palette = control->palette();
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText})
        palette.setColor(role, text);
    for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, background);
    control->setPalette(palette);
    control->setFont(font);
    control->setProperty("keepsOwnLook", true);

    const QString weight = font.bold() ? QStringLiteral("bold") : QStringLiteral("normal");
    // The selector is the control's class name. For example, a bold 8.25-point QLabel gets "QLabel
    // { ... font-size: 8.25pt; font-weight: bold; }". QFontInfo supplies the family actually
    // matched, not the one asked for.
    control->setStyleSheet(QStringLiteral("%1 { color: %2; background-color: %3; border: none; "
                                          "font-family: \"%4\"; font-size: %5pt; font-weight: %6; }")
                               .arg(QString::fromLatin1(control->metaObject()->className()), text.name(),
                                    background.name(), QFontInfo(font).family(),
                                    QString::number(font.pointSizeF()), weight));
}
