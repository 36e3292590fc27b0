#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// Shows the comic-balloon hint: a rounded balloon with a tail pointing at a control, drawn in the
// colours of the active skin. The main window owns one, named "sHintManager1".
class HintManager : public QObject {
    Q_OBJECT
  public:
    explicit HintManager(QObject* parent = nullptr);
    ~HintManager() override;

    // Shows the balloon aimed at the control's horizontal middle, a third of its height below
    // its top; replaces a balloon that is showing.
    void ShowHint(QWidget* control, const QString& text);
    void HideHint();

    // The balloon window while one shows, else nullptr (for tests and screenshots).
    QWidget* balloon() const;

    // The global point a hint at the control aims at.
    static QPoint hintPoint(const QWidget* control);

  private:
    QPointer<QWidget> balloon_;
};
