/*
 * Joins a button, a list and a prompt into one control. Toggling the button opens or closes the
 * list through slotOnPopup, a row click goes to slotOnItemClicked, and a confirmed prompt ends in
 * slotOnCommonPopupWindowOK. The button's label holds the current language, and both the mark set
 * on opening and the test for a changed choice read it. Between the row click and the confirmation
 * the choice waits in m_pendingChoice while the button still shows the old language.
 */
#include "CommonWidget/CLanguageComboBox.h"

#include "CommonWidget/CCommonPopupWindow.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"

#include <QLabel>
#include <QMargins>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString kChinese = QStringLiteral("简体中文");
const QString kEnglish = QStringLiteral("English");
const QString kButtonDefault =
    QStringLiteral("://resource/image/CommonWidget/ComboBoxWidget/cLanguageComboBoxButton_background_default_4x.png");
const QString kButtonHover =
    QStringLiteral("://resource/image/CommonWidget/ComboBoxWidget/cLanguageComboBoxButton_background_hover_4x.png");
const QString kButtonClicked =
    QStringLiteral("://resource/image/CommonWidget/ComboBoxWidget/cLanguageComboBoxButton_background_clicked_4x.png");
const QString kPopupBackground =
    QStringLiteral(":/resource/image/CommonWidget/ComboBoxWidget/cLanguageComboBoxPopup_background_4x.png");
const QSize kCollapsed(253, 36);
// The list is a child widget and is clipped to its parent, so the parent must grow to show it: 36
// for the button, a gap of 4 and 92 for the list make 132.
const QSize kExpanded(253, 132);
} // namespace

namespace look = kelto::widgets::look;
namespace combo = kelto::widgets::combo;

CLanguageComboBoxButton::CLanguageComboBoxButton(QSize size, QWidget *parent)
    : ToggleButton(parent)
{
    setFixedSize(size);
    m_label = new QLabel(kChinese, this);
    m_label->setGeometry(12, 8, 56, 20);
    const QString className = QStringLiteral("CLanguageComboBoxButton");
    // The label and the button each get default, hover and clicked sheets, in that order, so the
    // text colour and the background follow the same state.
    setLooks({look::StateSheets(m_label, look::labelTextSheet(14, QStringLiteral("rgba(255, 255, 255, 0.8)")),
                                look::labelTextSheet(14, QStringLiteral("#FFFFFF")),
                                look::labelTextSheet(14, QStringLiteral("#FF5500"))),
              look::StateSheets(this, look::selfImageSheet(className, kButtonDefault),
                                look::selfImageSheet(className, kButtonHover),
                                look::selfImageSheet(className, kButtonClicked))});
}

QString CLanguageComboBoxButton::text() const
{
    return m_label->text();
}

void CLanguageComboBoxButton::setText(const QString &text)
{
    m_label->setText(text);
}

CLanguageComboBoxItem::CLanguageComboBoxItem(QString text, QWidget *parent)
    : Row(text, QSize(251, 29), parent)
{
}

void CLanguageComboBoxItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    look::paintStyleSheet(this, painter);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    paintText(painter, QRect(10, 4, 100, 21), paintState(painter, look::white()));
}

CLanguageComboBoxPopup::CLanguageComboBoxPopup(QWidget *parent)
    : QWidget(parent)
    , m_names{kChinese, kEnglish}
    , m_sheet(look::selfImageSheet(QStringLiteral("CLanguageComboBoxPopup"), kPopupBackground))
{
    setFixedSize(253, 92);
    setStyleSheet(m_sheet);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setGeometry(0, 0, 253, 92);
    m_scrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_container = new QWidget;
    m_layout = combo::setUpList(m_scrollArea, m_container, 9, QMargins(1, 12, 1, 11));
    for (const QString &name : qAsConst(m_names)) {
        auto *item = new CLanguageComboBoxItem(name, m_container);
        connect(item, &CLanguageComboBoxItem::signalClicked, this, &CLanguageComboBoxPopup::signalClicked);
        m_layout->addWidget(item);
        m_items.append(item);
    }
    // The container was created without a parent; the scroll area takes ownership of it here,
    // after the rows are in.
    m_scrollArea->setWidget(m_container);
}

void CLanguageComboBoxPopup::setCurrentItem(const QString &name)
{
    combo::selectByText(m_items, name);
}

void CLanguageComboBoxPopup::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}

CLanguageComboBoxWidget::CLanguageComboBoxWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(kCollapsed);
    m_button = new CLanguageComboBoxButton(kCollapsed, this);
    m_button->setGeometry(0, 0, 253, 36);
    connect(m_button, &CLanguageComboBoxButton::signalClicked, this, &CLanguageComboBoxWidget::slotOnPopup);

    m_popup = new CLanguageComboBoxPopup(this);
    m_popup->setGeometry(0, 40, 253, 92);
    m_popup->hide();
    connect(m_popup, &CLanguageComboBoxPopup::signalClicked, this, &CLanguageComboBoxWidget::slotOnItemClicked);
}

// Shrinking back to the button's height frees the area below it for other widgets. Nothing is
// emitted, so signalPopup tells only of changes that come through slotOnPopup.
void CLanguageComboBoxWidget::collapse()
{
    m_popup->hide();
    setFixedSize(kCollapsed);
}

void CLanguageComboBoxWidget::slotOnPopup(bool open)
{
    if (open) {
        m_popup->show();
        // The mark is taken from the button's text on every opening, so it follows the language
        // shown and not a row whose prompt was never confirmed.
        m_popup->setCurrentItem(m_button->text());
        setFixedSize(kExpanded);
    } else {
        collapse();
    }
    emit signalPopup(open);
}

void CLanguageComboBoxWidget::slotOnItemClicked(QString name)
{
    // Stored before the comparison because slotOnCommonPopupWindowOK has no argument and reads the
    // choice from here. Clicking "English" while the button shows "English" opens no prompt and
    // just closes the list.
    m_pendingChoice = name;
    if (name != m_button->text()) {
        // The parent is the top-level window, so the overlay geometry is relative to that window
        // and the prompt is not clipped to this small widget.
        auto *prompt = new CCommonPopupWindow(6, window());
        connect(prompt, &CCommonPopupWindow::signalOK, this, &CLanguageComboBoxWidget::slotOnCommonPopupWindowOK);
        prompt->setGeometry(kelto::widgets::popup::kOverlayGeometry);
        prompt->show();
    }
    // The list closes here without a click on the button, so the toggle has to be reset as well.
    m_button->resetState();
    collapse();
}

void CLanguageComboBoxWidget::slotOnCommonPopupWindowOK()
{
    // A directly connected receiver runs while the button still shows the old language; the label
    // changes once it returns.
    emit signalItemClicked(m_pendingChoice);
    m_button->setText(m_pendingChoice);
}

void CLanguageComboBoxWidget::setCurrentText(const QString &name)
{
    const QStringList names = m_popup->names();
    // An unknown name such as "Deutsch" becomes the first entry, "简体中文", so the button never shows
    // a language that the list lacks.
    const QString shown = names.contains(name) ? name : names.value(0);
    m_button->resetState();
    m_button->setText(shown);
    m_popup->setCurrentItem(shown);
    collapse();
}

void CLanguageComboBoxWidget::closePopup()
{
    m_button->resetState();
    collapse();
}

void CLanguageComboBoxWidget::paintEvent(QPaintEvent *)
{
    look::paintStyleSheet(this);
}
