/*
 * Builds the confirmation dialogs shown before the queue installs or removes programs. A
 * QueueConfirmation's body is assembled from addText paragraphs and addLines blocks in the order
 * they are called. addAnswers then adds the confirm and cancel buttons, which close the dialog
 * with true or false, and bodyText reads the paragraphs back in body order. confirmInstall and
 * confirmUninstall each build a dialog, connect its finished signal so that a yes starts the
 * queue, open it and return at once. The connections use the state as their context object, so
 * they end with it.
 */
#include "ui/programs/install_confirmations.h"

#include "state/app_state.h"
#include "ui/programs/programs_texts.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Caps the width of the content; 640 below caps its height. Up to kLinesWithoutScrolling program
// lines sit directly in the body.
constexpr int kMaximumWidth = 368;
constexpr int kLinesWithoutScrolling = 12;

} // namespace

QueueConfirmation::QueueConfirmation(QWidget *anchor, const QString &title)
    : ContentDialog(anchor, title)
{
    setMaximumContentSize(kMaximumWidth, 640);
}

TextLabel *QueueConfirmation::addText(const QString &text, const QString &name,
                                      std::optional<QColor> color)
{
    // The label gets its parent from the body layout when added; the caller may keep the returned
    // pointer to change it later.
    auto *label = new TextLabel(text);
    label->setObjectName(name);
    label->setPixelFont(kBodySize);
    label->setWordWrap(true);
    // Without a colour the label keeps the palette it inherits, so only notes given a colour
    // differ from the body.
    if (color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, *color);
        label->setPalette(palette);
    }
    body()->addWidget(label);
    return label;
}

void QueueConfirmation::addLines(const QStringList &lines, const QString &name)
{
    // The lines go into one block widget, so bodyText and a scroll area can treat them as a unit;
    // an empty list still adds an empty block.
    auto *block = new QWidget;
    block->setObjectName(name);
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (const QString &line : lines) {
        auto *label = new TextLabel(line);
        label->setPixelFont(kBodySize);
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // Twelve lines are shown as they are; a thirteenth turns the block into a scroll area.
    if (lines.size() <= kLinesWithoutScrolling) {
        body()->addWidget(block);
        return;
    }
    // A long selection scrolls inside the card instead of pushing the buttons off the window.
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name + u"Scroll"_s);
    scroll->setWidget(block);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Both the viewport and the block stay unfilled, so the card's own background shows behind the
    // scrolled lines.
    scroll->viewport()->setAutoFillBackground(false);
    block->setAutoFillBackground(false);
    // The height is exactly twelve text lines: with a line spacing of 20 pixels, 240 pixels. A
    // line that wraps uses two of those rows, so the list starts scrolling before twelve entries
    // are shown.
    scroll->setFixedHeight(kLinesWithoutScrolling * QFontMetrics(uiFont(kBodySize)).lineSpacing());
    body()->addWidget(scroll);
}

QString QueueConfirmation::bodyText() const
{
    QStringList paragraphs;
    // A plain paragraph adds its own text. Any other item, either the lines block or its scroll
    // area, adds every TextLabel found inside it, searched recursively so the lines inside the
    // scroll viewport are found too.
    for (int i = 0; i < body()->count(); ++i) {
        QWidget *widget = body()->itemAt(i)->widget();
        if (auto *label = qobject_cast<TextLabel *>(widget)) {
            paragraphs.append(label->text());
            continue;
        }
        for (const TextLabel *line :
             widget->findChildren<TextLabel *>(QString(), Qt::FindChildrenRecursively))
            paragraphs.append(line->text());
    }
    return paragraphs.join(u'\n');
}

void QueueConfirmation::addAnswers(const QString &confirm, ButtonRole role)
{
    // Until addAnswers runs, confirmButton and cancelButton return nullptr.
    m_confirm = addButton(confirm, role);
    m_confirm->setObjectName(u"confirmButton"_s);
    m_cancel = addButton(uitext::cancel, ButtonRole::Standard);
    m_cancel->setObjectName(u"cancelButton"_s);
    // Removing programs cannot be undone: Enter and the first focus take the safe answer.
    if (role == ButtonRole::Danger) {
        setDefaultButton(m_cancel);
        setInitialFocus(m_cancel);
    }
    // done(false) and done(true) become the finished(bool) that the functions below connect to.
    connect(m_cancel, &QPushButton::clicked, this, [this] { done(false); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { done(true); });
}

QueueConfirmation *confirmInstall(QWidget *anchor, AppState &state)
{
    QStringList lines;
    // An entry whose installed state is unknown (nullopt) is not counted as installed.
    int installed = 0;
    for (const auto &entry : state.apps) {
        if (!entry->selected)
            continue;
        lines.append(uitext::bullet + entry->name);
        if (entry->installed.value_or(false))
            ++installed;
    }
    // The count in the title is the number of ticked entries gathered above. With none ticked, the
    // title shows 0 and the block is empty.
    auto *dialog = new QueueConfirmation(anchor, uitext::installTitle.arg(lines.size()));
    dialog->setObjectName(u"confirmInstall"_s);
    dialog->addLines(lines, u"programLines"_s);
    // For example, five ticked with two known to be installed adds "2" followed by
    // alreadyInstalled, in the warning colour.
    if (installed > 0) {
        dialog->addText(QString::number(installed) + uitext::alreadyInstalled,
                        u"alreadyInstalledNote"_s, QueueConfirmation::kWarning);
    }
    dialog->addText(uitext::installNote, u"silentNote"_s);
    dialog->addAnswers(uitext::installButton, ContentDialog::ButtonRole::Primary);
    // A no, or closing the dialog with false, starts nothing. The dialog's lines describe the
    // selection as it was when the dialog was built.
    QObject::connect(dialog, &ContentDialog::finished, &state, [&state](bool accepted) {
        if (accepted)
            state.queue.installSelected();
    });
    dialog->open();
    return dialog;
}

QueueConfirmation *confirmUninstall(QWidget *anchor, AppState &state,
                                    QList<std::shared_ptr<AppEntry>> entries)
{
    // Callers must handle the nullptr; no dialog is created or opened.
    if (entries.isEmpty())
        return nullptr;
    // One entry puts its name in the title; two or more put only the count there.
    const QString title = entries.size() == 1 ? uitext::uninstallOneTitle.arg(entries.first()->name)
                                              : uitext::uninstallManyTitle.arg(entries.size());
    QStringList lines;
    for (const auto &entry : entries) {
        // Each line reads bullet, name, two spaces, then the id in parentheses.
        lines.append(uitext::bullet + entry->name + u"  ("_s + entry->id + u")"_s);
    }
    auto *dialog = new QueueConfirmation(anchor, title);
    dialog->setObjectName(u"confirmUninstall"_s);
    dialog->addText(uitext::uninstallIntro, u"uninstallIntro"_s);
    dialog->addLines(lines, u"programLines"_s);
    dialog->addText(uitext::uninstallNote, u"silentNote"_s, QueueConfirmation::kWarning);
    dialog->addAnswers(uitext::removeButton, ContentDialog::ButtonRole::Danger);
    // The lambda captures the list by value, so the entries removed are the ones shown. Copying
    // the shared pointers keeps each entry alive until the dialog's connection goes.
    QObject::connect(dialog, &ContentDialog::finished, &state, [&state, entries](bool accepted) {
        if (accepted)
            state.queue.run(entries, QueueMode::uninstall);
    });
    dialog->open();
    return dialog;
}

} // namespace tolvane
