#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QScrollArea;
class QStackedWidget;

namespace tolvane {

struct AppEntry;
class AppState;
class PageHeader2;
class ProgressLine;
class QueueCard;
class TextLabel;

// The queue page: the current or last queue run as AppState has it. The header tells the mode
// and how far the run is (or how it ended) and offers to stop after the current program; under
// it the overall bar with the processed count, then one card per program in queue order. Keeps
// nothing of its own: each refresh reads AppState, and cards are made again only when the
// queue is another list of programs.
class QueuePage : public QWidget
{
    Q_OBJECT

public:
    explicit QueuePage(AppState &state, QWidget *parent = nullptr);

    void refresh();

    PageHeader2 *header() const { return m_header; }
    QPushButton *stopButton() const { return m_stop; }
    ProgressLine *overallBar() const { return m_overall; }
    TextLabel *overallText() const { return m_overallText; }
    bool showsOverall() const;
    // The hint shown for an empty queue; empty while the cards are shown.
    QString hintText() const;
    QList<QueueCard *> cards() const;
    QScrollArea *cardScroll() const { return m_scroll; }

private:
    void refreshHeader();
    void refreshCards();

    AppState &m_state;
    PageHeader2 *m_header;
    QPushButton *m_stop;
    QWidget *m_overallRow;
    ProgressLine *m_overall;
    TextLabel *m_overallText;
    QStackedWidget *m_area;
    TextLabel *m_hint;
    QScrollArea *m_scroll;
    QWidget *m_cardList;
    QList<AppEntry *> m_shownQueue; // the entries the cards were made for, in order
};

} // namespace tolvane
