#pragma once

#include "ui/search/search_values.h"

#include <QCoroTask>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace tolvane {

class AppState;
class CategoryCombo;
class OnDemandList;
class ProgressLine;
class ResultCard;
class TextLabel;

// The store search page: the query box, the source and category choices, the search button,
// a thin running bar while a search goes on, and the results with a button each that adds the
// program to the list. Query, choices and results live in SearchValues and outlast the page;
// only `searching` is the page's own. A search given on the command line (pendingSearch) runs
// here by itself once winget has been located.
class SearchPage : public QWidget
{
    Q_OBJECT

public:
    explicit SearchPage(AppState &state, SearchValues &values = searchValues(),
                        QWidget *parent = nullptr);

    void refresh();
    // The page's search for the trimmed query: nothing for an empty query or without winget.
    // Started also while another search runs; each stores its results when it ends (while
    // the page exists), and the first to end clears `searching`.
    void search();
    bool isSearching() const { return m_searching; }

    QLineEdit *queryBox() const { return m_query; }
    QComboBox *sourceCombo() const { return m_source; }
    CategoryCombo *categoryChoice() const { return m_category; }
    QPushButton *searchButton() const { return m_searchButton; }
    ProgressLine *busyBar() const { return m_busy; }
    // The centred text shown instead of results; empty while results are shown.
    QString emptyText() const;
    // The cards in view (the list builds them only there), in result order.
    QList<ResultCard *> resultCards() const;
    OnDemandList *resultList() const { return m_list; }

private:
    QCoro::Task<> runSearch();
    QCoro::Task<> addResult(WingetPackage package);
    void takePendingSearch();

    AppState &m_state;
    SearchValues &m_values;
    bool m_searching = false;

    QLineEdit *m_query;
    QComboBox *m_source;
    CategoryCombo *m_category;
    QPushButton *m_searchButton;
    ProgressLine *m_busy;
    QStackedWidget *m_area;
    OnDemandList *m_list;
    TextLabel *m_emptyText;
};

} // namespace tolvane
