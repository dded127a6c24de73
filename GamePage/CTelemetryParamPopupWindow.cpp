/*
 * Lays out a fixed-size overlay whose panel holds a two-column table of telemetry parameter names,
 * a legend and two ways to close it. The constructor fills the table in index order and keeps the
 * cells in m_items in that same order. setSupportFlags() relies on this, as flag i goes to cell i.
 * Until it is called, the cells keep the supported look they are built with.
 */
#include "GamePage/CTelemetryParamPopupWindow.h"

#include "CommonWidget/CCloseButton.h"
#include "CommonWidget/COkCancelButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/CTelemetryParamWidget.h"
#include "common/CDpiPixmapWidget.h"
#include "core/GlobalI18n.h"
#include "core/TranslationKeys.h"

#include <QGridLayout>
#include <QLabel>

CTelemetryParamPopupWindow::CTelemetryParamPopupWindow(QWidget *parent)
    : QWidget(parent)
{
    namespace popup = kelto::widgets::popup;
    GlobalI18n *i18n = GlobalI18n::instance();
    setFixedSize(popup::kOverlayWidth, popup::kOverlayHeight);
    m_panel = new kelto::widgets::CDpiPixmapWidget(this);
    m_panel->setGeometry(399, 156, 501, 538);
    m_panel->setImage(
        QStringLiteral("://resource/image/GamePage/GameContentWidget/CTelemetryParamPopupWindow_popupUI_4x.png"),
        m_panel->size());

    m_titleLabel = new QLabel(i18n->tr(KeltoLumra_TeleParamPopup_Title_TeleParamTitle), m_panel);
    m_titleLabel->setGeometry(0, 0, 500, 50);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setStyleSheet(QStringLiteral("QLabel{font-weight: 440; font-family: \"%1\";"
                                               " font-size: 18px; color: rgba(255, 255, 255, 1);}")
                                    .arg(QLatin1String(kelto::widgets::look::kFontFamily)));

    m_closeButton = new CCloseButton(m_panel);
    m_closeButton->setGeometry(452, 13, 24, 24);
    connect(m_closeButton, &CCloseButton::signalClicked, this, &CTelemetryParamPopupWindow::slotOnClose);

    m_supportBar = new CSupportOptionBar(1, m_panel);
    // The legend's width depends on the language, so it is placed by its right edge, which meets
    // the table's at 21 + 459 = 480. A width of 118 puts it at x = 362, one of 222 at x = 258. Its
    // constructor has already set the size that width() returns.
    m_supportBar->move(480 - m_supportBar->width(), 71);

    m_container = new QWidget(m_panel);
    // The style sheet below selects by this name, so the two must stay the same. The selector also
    // keeps the picture off the cells, which would inherit an unqualified rule.
    m_container->setObjectName(QStringLiteral("containerWidget"));
    m_container->setGeometry(21, 103, 459, 351);
    m_container->setStyleSheet(QStringLiteral(
        "QWidget#containerWidget{image: url(://resource/image/GamePage/GameContentWidget/"
        "CTelemetryParamPopupWindow_containerWidget_background_4x.png);}"));
    m_grid = new QGridLayout(m_container);
    // Margins and gaps of 1 make the cells fill the container exactly: 1 + 228 + 1 + 228 + 1 = 459
    // across, and ten rows of 34 with nine gaps and two margins make 351 down.
    m_grid->setContentsMargins(1, 1, 1, 1);
    m_grid->setHorizontalSpacing(1);
    m_grid->setVerticalSpacing(1);
    m_grid->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    for (int j = 0; j < kelto::games::kTelemetryParamCount; ++j) {
        auto *cell = new CTelemetryParamGridItem(QSize(228, 34), i18n->tr(kelto::games::telemetryParamKey(j)),
                                                 m_container);
        // Cells run left to right, then down: index 5 goes to row 2, column 1.
        m_grid->addWidget(cell, j / 2, j % 2);
        m_items << cell;
    }

    m_okButton = new COkCancelButton(0, QSize(112, 36), m_panel);
    m_okButton->setGeometry(195, 478, 112, 36);
    connect(m_okButton, &COkCancelButton::signalClicked, this, &CTelemetryParamPopupWindow::slotOnClose);
}

void CTelemetryParamPopupWindow::setSupportFlags(const QList<bool> &flags)
{
    applySupportFlags(m_items, flags);
}

// The window hides at once, but it is deleted only from the event loop, so the button whose signal
// led here outlives its own click.
void CTelemetryParamPopupWindow::slotOnClose()
{
    close();
    deleteLater();
}

void CTelemetryParamPopupWindow::paintEvent(QPaintEvent *)
{
    kelto::widgets::popup::paintOverlay(this);
}
