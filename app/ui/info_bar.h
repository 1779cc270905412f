#pragma once

#include <QWidget>

class QPushButton;

namespace tolvane {

class TextLabel;

// An error-severity information bar without a close button: the error glyph, the title in
// semi-bold, the message, and optionally action buttons at its end.
class InfoBar : public QWidget
{
    Q_OBJECT

public:
    InfoBar(const QString &title, const QString &message, QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString title() const;
    QString message() const;
    // Adds the action button (once) and returns it.
    QPushButton *addAction(const QString &text);
    // Adds a further button after the action.
    QPushButton *addSecondAction(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextLabel *m_title;
    TextLabel *m_message;
    QPushButton *m_action = nullptr;
};

} // namespace tolvane
