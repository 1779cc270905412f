#pragma once

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;

namespace tolvane {

class TextLabel;

// A dialog drawn inside the window, as Fluent content dialogs are: the window is dimmed and
// the dialog's card stands in its middle. It is modal in effect: the smoke layer takes every
// click on the window, Tab stays inside the card, Escape closes it (answer no), Enter presses
// the primary button. Dialogs opened on top of one another stack. The dialog deletes itself
// once it has finished.
class ContentDialog : public QWidget
{
    Q_OBJECT

public:
    // `anchor`: any widget of the window the dialog belongs to.
    ContentDialog(QWidget *anchor, const QString &title);

    QString title() const;
    void setTitle(const QString &title);
    TextLabel *titleLabel() const { return m_title; }
    QWidget *card() const { return m_card; }
    // The content between the title and the buttons.
    QVBoxLayout *body() const { return m_body; }
    // The card's width is at most `width` (and its content at most `height` high).
    void setMaximumContentSize(int width, int height);

    enum class ButtonRole { Primary, Danger, Standard };
    // Buttons, in reading order; the primary (or danger) one answers to Enter.
    QPushButton *addButton(const QString &text, ButtonRole role);
    // The button Enter presses instead (a dialog that asks before something that cannot be
    // undone makes its safe answer the default).
    void setDefaultButton(QPushButton *button);
    // The control that has the focus when the dialog opens (else its first control).
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }

    // A click on the smoke beside the card closes the dialog (answer no).
    void setClosesOnOutsideClick(bool closes) { m_closesOnOutsideClick = closes; }

    // Shows the dialog over its window and focuses its first control.
    void open();
    // Ends the dialog: emits finished(accepted) once, then it goes away.
    void done(bool accepted);
    bool isFinished() const { return m_finished; }

    // What a click at `position` (in the dialog's coordinates) does; for the smoke layer.
    bool isOutsideCard(const QPoint &position) const;

Q_SIGNALS:
    void finished(bool accepted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<QWidget *> focusableControls() const;
    // Widens the card, up to its maximum, to the longest line of its wrapped texts.
    void fitCardToText();

    QWidget *m_card;
    TextLabel *m_title;
    QVBoxLayout *m_body;
    QHBoxLayout *m_buttons;
    QPointer<QPushButton> m_default;
    QPointer<QWidget> m_initialFocus;
    bool m_closesOnOutsideClick = false;
    bool m_finished = false;
};

} // namespace tolvane
