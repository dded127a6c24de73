/*
 * Builds a scrolling column of update cards. setSoftwareUpdateInfo turns each record into a
 * CTextScrollItem, takes the program's own record out of the map first so that it leads, and then
 * walks the rest in key order. A card works out its layout once, in its constructor: the notes are
 * measured at a fixed width and the card's height follows from them.
 */
#include "CommonWidget/CTextScrollWidget.h"

#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/WidgetLook.h"
#include "core/AppConstants.h"
#include "core/CommonUtils.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString &kOwnPackageId = AppConstants::kAppUid;

QString textSheet(int weight, const QString &colour)
{
    // Each arg call fills the lowest marker left, so the calls must stay in the order family,
    // weight, colour.
    return QStringLiteral("QLabel{font-family: \"%1\"; font-weight: %2; font-size: 14px; color: %3;}")
        .arg(QString::fromLatin1(kelto::widgets::look::kFontFamily))
        .arg(weight)
        .arg(colour);
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(parent);
    // Server text: never interpreted as markup.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}
} // namespace

QString CTextScrollItem::notesFromRemark(const QString &remark)
{
    QString notes = remark;
    // One pass, without looking again at its own result: three line feeds in a row become two, and
    // four also become two.
    notes.replace(QStringLiteral("\n\n"), QStringLiteral("\n"));
    return notes;
}

CTextScrollItem::CTextScrollItem(SoftwareUpdateInfo info, QWidget *parent)
    : QWidget(parent)
    , m_itemSheet(QStringLiteral("CTextScrollItem{background-color: rgba(73, 74, 77, 0.2);}"))
    , m_nameSheet(textSheet(440, QStringLiteral("#FFFFFF")))
    , m_notesSheet(textSheet(400, QStringLiteral("rgba(255, 255, 255, 0.8)")))
{
    setFixedWidth(kWidth);
    setStyleSheet(m_itemSheet);

    m_name = plainLabel(info.versionName, this);
    m_name->setStyleSheet(m_nameSheet);
    m_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_name->setFixedHeight(18);
    m_name->adjustSize();
    m_name->move(12, 12);

    // The two-argument form of arg fills both markers at once, so a percent sign in the first
    // version is not taken for a marker.
    const QString step = QStringLiteral("V%1 → V%2").arg(kelto::utils::packageVersion(info.uid), info.to);
    m_versionStep = plainLabel(step, this);
    m_versionStep->setStyleSheet(m_nameSheet);
    m_versionStep->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The right edge is 300 + 163 = 463, which leaves the same 12 px margin as the name has on the
    // left.
    m_versionStep->setGeometry(300, 12, 163, 18);
    m_versionStep->setFixedHeight(18);

    m_notes = plainLabel(notesFromRemark(info.remark), this);
    m_notes->setStyleSheet(m_notesSheet);
    m_notes->setWordWrap(true);
    m_notes->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_notes->move(12, 42);
    m_notes->setFixedWidth(kWidth - 24);
    // Applies the style sheet's font now; otherwise the height below could be measured in the
    // default font and the notes be cut off.
    m_notes->ensurePolished();
    int notesHeight = m_notes->heightForWidth(kWidth - 24);
    if (notesHeight < 0) // no text to wrap
        notesHeight = m_notes->sizeHint().height();
    m_notes->setFixedHeight(notesHeight);
    // 54 is the 42 px above the notes plus 12 px below them: notes 60 px high give a card of 114
    // px.
    setFixedHeight(m_notes->height() + 54);
}

QString CTextScrollItem::nameText() const
{
    return m_name->text();
}

QString CTextScrollItem::versionStepText() const
{
    return m_versionStep->text();
}

QString CTextScrollItem::notesText() const
{
    return m_notes->text();
}

void CTextScrollItem::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}

CTextScrollWidget::CTextScrollWidget(QWidget *parent)
    : QWidget(parent)
    , m_sheet(QStringLiteral("CTextScrollWidget{background-color: #19191A;}"))
    , m_scrollArea(new QScrollArea(this))
    , m_content(new QWidget)
    , m_layout(new QVBoxLayout(m_content))
{
    setFixedSize(508, 246);
    setStyleSheet(m_sheet);

    m_scrollArea->setGeometry(12, 16, 487, 230);
    m_scrollArea->setMouseTracking(true);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setContentsMargins(0, 0, 0, 0);
    m_scrollArea->setStyleSheet(AppConstants::kTransparentScrollAreaStyle);
    m_scrollArea->setVerticalScrollBar(new CCustomScrollBar(6, 3, 1, m_scrollArea));
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_content->setStyleSheet(AppConstants::kTransparentWidgetStyle);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // m_content was created without a parent; from here on the scroll area owns and deletes it.
    // Cards added later still show, because the area resizes its widget.
    m_scrollArea->setWidget(m_content);
}

void CTextScrollWidget::setSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates)
{
    auto append = [this](const SoftwareUpdateInfo &info) {
        auto *item = new CTextScrollItem(info, m_content);
        m_layout->addWidget(item);
        m_items.append(item);
    };
    // The map is a by-value copy, so the erase below does not touch the caller's records. The card
    // is built before the erase because that invalidates the iterator.
    const auto own = updates.find(kOwnPackageId);
    if (own != updates.end()) {
        append(own.value());
        updates.erase(own);
    }
    for (auto it = updates.cbegin(); it != updates.cend(); ++it)
        append(it.value());
}

void CTextScrollWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}
