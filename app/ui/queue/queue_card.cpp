#include "ui/queue/queue_card.h"

#include "state/app_entry.h"
#include "ui/app_avatar.h"
#include "ui/progress_line.h"
#include "ui/queue/queue_texts.h"
#include "ui/queue/status_icon.h"
#include "ui/queue_status_pill.h"
#include "ui/set_shown.h"
#include "ui/text_label.h"
#include "ui/theme.h"
#include "ui/ui_texts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tolvane {

namespace {

constexpr int kAvatarSize = 32;

void setText(TextLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

QueueCard::QueueCard(QWidget *parent)
    : QWidget(parent)
    , m_icon(new StatusIcon)
    , m_avatar(new AppAvatar(QString(), kAvatarSize))
    , m_name(new TextLabel)
    , m_status(new TextLabel)
    , m_exitCode(new TextLabel)
    , m_pill(new QueueStatusPill)
    , m_bar(new ProgressLine(4))
{
    setObjectName(u"queueCard"_s);
    m_name->setObjectName(u"queueCardName"_s);
    m_name->setDirectionByContent(true);
    m_name->setAlignToInterface(true);
    m_name->setElided(true);
    m_status->setObjectName(u"queueCardStatus"_s);
    m_status->setDirectionByContent(true);
    m_status->setAlignToInterface(true);
    m_status->setPixelFont(kCaptionSize);
    m_status->setSecondary(true);
    m_status->setElided(true);
    m_exitCode->setObjectName(u"queueCardExitCode"_s);
    m_exitCode->setPixelFont(kCaptionSize);
    m_exitCode->setSecondary(true);
    m_bar->setObjectName(u"queueCardBar"_s);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(1);
    text->addWidget(m_name);
    text->addWidget(m_status);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(m_icon);
    row->addWidget(m_avatar);
    row->addLayout(text, 1);
    row->addWidget(m_exitCode);
    row->addWidget(m_pill, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(8);
    column->addLayout(row);
    column->addWidget(m_bar);
    QSizePolicy barPolicy = m_bar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(barPolicy);
    setShown(m_exitCode, false);
    setShown(m_bar, false);
    setFixedHeight(kHeight);
}

void QueueCard::refresh(const AppEntry &entry, const QString &queueMode)
{
    m_icon->setStatus(entry.status);
    if (m_avatar->text() != entry.name)
        m_avatar->setText(entry.name);
    setText(m_name, entry.name);
    setText(m_status, entry.statusText);
    if (entry.exitCode)
        setText(m_exitCode, uitext::exitCodePrefix + QString::number(*entry.exitCode));
    if (m_exitCode->isVisibleTo(this) != entry.exitCode.has_value())
        setShown(m_exitCode, entry.exitCode.has_value());
    m_pill->setEntry(entry, queueMode);
    const bool running = entry.status == InstallStatus::installing;
    if (running)
        m_bar->setFraction(entry.progress);
    if (m_bar->isVisibleTo(this) != running)
        setShown(m_bar, running);
}

void QueueCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(theme().cardBorder, 1));
    painter.setBrush(theme().card);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

} // namespace tolvane
