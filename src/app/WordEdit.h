#pragma once

#include <QLineEdit>

// The word field: a line edit that reports, besides its text changes, the events the main window
// handles as the old edit control raised them: a typed character before it is inserted (the
// handler may replace it by the null character to refuse it), the click, and the focus entering
// and leaving the field from another control of the window. Text that an input method commits
// passes the same key filter as typed characters; the field has no length limit. A key held with
// Alt types nothing: it is left to the menus.
class WordEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit WordEdit(QWidget* parent = nullptr);

  signals:
    void OnKeyPress(QChar& key);
    void OnClick();
    void OnEnter();
    void OnExit();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    // Reports each character and returns those the handler kept.
    QString filtered(const QString& typed);
};
