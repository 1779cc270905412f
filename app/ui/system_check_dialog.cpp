/*
 * Runs the system checks as a coroutine and shows one row per result inside a ContentDialog, with
 * a busy row while a round runs. checkAgain starts a round only when none is running. runChecks
 * disables the buttons, awaits runSystemChecks, and then replaces every row through showChecks. A
 * failed check offering the ResetSources repair gets a button that runs resetSources; its outcome
 * is written to a text below the rows before a new round starts. Both coroutines hold a QPointer
 * to the dialog and stop after their await if it was destroyed.
 */
#include "ui/system_check_dialog.h"

#include "state/app_state.h"
#include "state/system_check_texts.h"
#include "state/system_checks.h"
#include "ui/glyph.h"
#include "ui/progress_ring.h"
#include "ui/set_shown.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

// Failed breaks out to the final return, which also serves any value the switch does not list.
GlyphWidget *outcomeGlyph(CheckOutcome outcome)
{
    switch (outcome) {
    case CheckOutcome::Passed:
        return new GlyphWidget(0xEC61, 16, QColor(0x107C10));
    case CheckOutcome::Warning:
        return new GlyphWidget(0xE7BA, 16, QColor(0x9D5D00));
    case CheckOutcome::Failed:
        break;
    }
    return new GlyphWidget(0xEB90, 16, QColor(0xC42B1C));
}

// Every text in the dialog is a word-wrapped TextLabel in a pixel-sized font. The returned label
// has no parent until it is added to a layout.
TextLabel *wrapped(const QString &text, double size, QFont::Weight weight = QFont::Normal)
{
    auto *label = new TextLabel(text);
    label->setPixelFont(size, weight);
    label->setWordWrap(true);
    return label;
}

} // namespace

SystemCheckDialog::SystemCheckDialog(QWidget *anchor, AppState &state)
    : ContentDialog(anchor, uitext::systemCheck)
    , m_state(state)
    , m_busy(new QWidget)
    , m_ring(new ProgressRing(16))
    , m_list(new QVBoxLayout)
    , m_repairText(wrapped(QString(), kCaptionSize))
{
    setObjectName(u"systemCheckDialog"_s);
    setMaximumContentSize(640, 720);
    // Wide from the start: the rows come only once the checks have run, after the card has
    // been fitted to the texts it had when it opened.
    card()->setMinimumWidth(600);
    // The busy row holds the ring and the checking text and is shown only while a round runs.
    auto *busyRow = new QHBoxLayout(m_busy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->setSpacing(8);
    busyRow->addWidget(m_ring);
    busyRow->addWidget(wrapped(uitext::systemChecking, kBodySize), 1);
    body()->addWidget(m_busy);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(8);
    // Rows go in their own layout, so showChecks can empty and refill it without touching the busy
    // row or the repair text.
    body()->addLayout(m_list);
    m_repairText->setObjectName(u"systemCheckRepairText"_s);
    // The repair text stays hidden until a repair has answered; repairText reads empty while it is
    // hidden.
    setShown(m_repairText, false);
    body()->addWidget(m_repairText);
    m_again = addButton(uitext::checkAgain, ButtonRole::Standard);
    m_again->setObjectName(u"systemCheckAgainButton"_s);
    m_close = addButton(uitext::close, ButtonRole::Primary);
    m_close->setObjectName(u"systemCheckCloseButton"_s);
    connect(m_again, &QPushButton::clicked, this, &SystemCheckDialog::checkAgain);
    connect(m_close, &QPushButton::clicked, this, [this] { done(true); });
    // The first round starts at once, in the constructor.
    checkAgain();
}

QList<QWidget *> SystemCheckDialog::rows() const
{
    QList<QWidget *> found;
    for (int i = 0; i < m_list->count(); ++i)
        found.append(m_list->itemAt(i)->widget());
    return found;
}

QString SystemCheckDialog::repairText() const
{
    return m_repairText->isHidden() ? QString() : m_repairText->text();
}

void SystemCheckDialog::checkAgain()
{
    // m_checking keeps a second round from starting while one runs. The returned task is not kept.
    if (!m_checking)
        runChecks(); // runs on by itself; the checks never throw
}

QCoro::Task<> SystemCheckDialog::runChecks()
{
    m_checking = true;
    // m_reset is null unless the last shown round had a failed sources check.
    m_again->setEnabled(false);
    if (m_reset)
        m_reset->setEnabled(false);
    // The old rows stay in view under the busy row until the new ones replace them.
    setShown(m_busy, true);
    // The dialog may be closed before the checks end: then nothing of it may be touched.
    const QPointer<SystemCheckDialog> dialog(this);
    QList<SystemCheck> checks = co_await runSystemChecks(m_state.dataDir, m_state.winget.timings());
    if (!dialog)
        co_return;
    // The flag is cleared only while the dialog still exists; a destroyed dialog needs no flag.
    m_checks = std::move(checks);
    m_checking = false;
    showChecks();
    // Emitted after the rows exist, so a listener can already read rows() and checks().
    Q_EMIT checked();
}

QCoro::Task<> SystemCheckDialog::resetSources()
{
    // m_reset is set here, because only its own button's click leads to this call.
    m_reset->setEnabled(false);
    m_again->setEnabled(false);
    const QPointer<SystemCheckDialog> dialog(this);
    const QString error = co_await resetWingetSources(m_state.winget.timings());
    if (!dialog)
        co_return;
    // An empty error means success; otherwise the error fills the failure text's placeholder.
    m_repairText->setText(error.isEmpty() ? system_check_texts::sourcesReset
                                          : system_check_texts::sourcesResetFailed.arg(error));
    setShown(m_repairText, true);
    m_again->setEnabled(true);
    // A new round shows whether the reset helped. Its rows replace this row, reset button
    // included.
    checkAgain();
}

void SystemCheckDialog::showChecks()
{
    // takeAt(0) until null empties the layout. Deleting each row also deletes any reset button
    // inside it, so m_reset is cleared just after.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_reset = nullptr;
    // std::as_const keeps the range-for from detaching the implicitly shared list.
    for (const SystemCheck &check : std::as_const(m_checks))
        m_list->addWidget(rowFor(check));
    setShown(m_busy, false);
    m_again->setEnabled(true);
}

QWidget *SystemCheckDialog::rowFor(const SystemCheck &check)
{
    auto *row = new QWidget;
    // Each row is named after its check's id, so it can be found by that id.
    row->setObjectName(u"systemCheck-"_s + check.id);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    // Top-aligned, so the glyph stays beside the title when the texts wrap over several lines.
    layout->addWidget(outcomeGlyph(check.outcome), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(wrapped(check.title, kBodySize, QFont::DemiBold));
    TextLabel *verdict = wrapped(check.verdict, kBodySize);
    verdict->setObjectName(u"systemCheckVerdict"_s);
    texts->addWidget(verdict);
    if (!check.detail.isEmpty()) {
        // A path: left to right whatever the interface's direction.
        TextLabel *detail = wrapped(check.detail, kCaptionSize);
        detail->setObjectName(u"systemCheckDetail"_s);
        detail->setDirectionByContent(true);
        detail->setSecondary(true);
        texts->addWidget(detail);
    }
    if (!check.nextStep.isEmpty()) {
        TextLabel *next = wrapped(check.nextStep, kCaptionSize);
        next->setObjectName(u"systemCheckNextStep"_s);
        next->setSecondary(true);
        texts->addWidget(next);
    }
    // Only a failed check gets the button; a warning with the same repair shows none.
    if (check.repair == CheckRepair::ResetSources && check.outcome == CheckOutcome::Failed) {
        m_reset = new QPushButton(system_check_texts::resetSources);
        m_reset->setObjectName(u"resetSourcesButton"_s);
        m_reset->setToolTip(uitext::resetSourcesNote);
        // What the repair does is its next step's text; said again where the button is.
        m_reset->setAccessibleDescription(uitext::resetSourcesNote);
        auto *repairRow = new QHBoxLayout;
        repairRow->addWidget(m_reset);
        repairRow->addStretch(1);
        texts->addLayout(repairRow);
        // The lambda drops the returned task; the repair keeps running after the click handler
        // returns.
        connect(m_reset, &QPushButton::clicked, this, [this] { resetSources(); });
    }
    layout->addLayout(texts, 1);
    // The row reads as one accessible item: the title, a colon and the verdict.
    row->setAccessibleName(check.title + u": "_s + check.verdict);
    return row;
}

SystemCheckDialog *systemCheckDialog(QWidget *anchor, AppState &state)
{
    // The constructor has already started the first round, so the checks are running when open is
    // called.
    auto *dialog = new SystemCheckDialog(anchor, state);
    dialog->open();
    return dialog;
}

} // namespace tolvane
