#pragma once

#include <QWidget>

#include <memory>

class QPushButton;
class QStackedWidget;

namespace tolvane {

struct AppEntry;
class AppState;
class OnDemandList;
class PageHeader;
class ProgressLine;
class QueueCard;
class TextLabel;

// The queue page: the current or last queue run as AppState has it. The header tells the mode
// and how far the run is (or how it ended) and offers to stop after the current program; under
// it the overall bar with the processed count, then one card per program in queue order, built
// only while in view. Keeps nothing of its own: each refresh reads AppState and touches only
// what changed; the list keeps its scroll position unless another run begins.
class QueuePage : public QWidget
{
    Q_OBJECT

public:
    explicit QueuePage(AppState &state, QWidget *parent = nullptr);

    void refresh();

    PageHeader *header() const { return m_header; }
    QPushButton *stopButton() const { return m_stop; }
    ProgressLine *overallBar() const { return m_overall; }
    TextLabel *overallText() const { return m_overallText; }
    bool showsOverall() const;
    // The hint shown for an empty queue; empty while the cards are shown.
    QString hintText() const;
    // The cards in view (the list builds them only there), in queue order.
    QList<QueueCard *> cards() const;
    OnDemandList *cardList() const { return m_list; }

private:
    void refreshHeader();
    void refreshCards();

    AppState &m_state;
    PageHeader *m_header;
    QPushButton *m_stop;
    QWidget *m_overallRow;
    ProgressLine *m_overall;
    TextLabel *m_overallText;
    QStackedWidget *m_area;
    TextLabel *m_hint;
    OnDemandList *m_list;
    QList<AppEntry *> m_shownQueue; // the entries of the run shown, in order
};

} // namespace tolvane
