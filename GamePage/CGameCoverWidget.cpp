/*
 * Shows the selected game's cover and starts the game from the path chosen on it. setGame hands
 * the key and both paths to the radio widget, and the start slot asks that widget for path and
 * name at the moment of the click.
 */
#include "GamePage/CGameCoverWidget.h"

#include "CommonWidget/CErrorPopupWindow.h"
#include "CommonWidget/CRadioWidget.h"
#include "CommonWidget/CStartGameButton.h"
#include "CommonWidget/PopupOverlay.h"
#include "CommonWidget/WidgetLook.h"
#include "GamePage/games/FlightGames.h"
#include "GamePage/games/GameLaunch.h"
#include "common/CDpiPixmapWidget.h"
#include "core/GlobalI18n.h"
#include "core/TranslationKeys.h"

#include <QLabel>

CGameCoverWidget::CGameCoverWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(883, 297);
    m_coverImage = new kelto::widgets::CDpiPixmapWidget(this);
    // The fixed size is set before this, so rect() is already 883 x 297. The picture is created
    // first and therefore lies beneath the label, the radio widget and the button.
    m_coverImage->setGeometry(rect());

    m_launchPathLabel = new QLabel(GlobalI18n::instance()->tr(KeltoLumra_GameCoverWidget_Label_LaunchPath), this);
    m_launchPathLabel->setGeometry(24, 225, 164, 24);
    m_launchPathLabel->setStyleSheet(kelto::widgets::look::labelTextSheet(16, QStringLiteral("rgba(255, 255, 255, 0.4)")));
    m_launchPathLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    m_radio = new CRadioWidget(this);
    m_radio->move(24, 261);
    connect(m_radio, &CRadioWidget::signalUpdateCustomGamePath, this, &CGameCoverWidget::signalUpdateCustomGamePath);

    m_startButton = new CStartGameButton(this);
    // Keeps the right edge at 859, 24 from the cover's edge like the left margin: a button 200
    // wide would start at 659.
    m_startButton->move(859 - m_startButton->width(), 241);
    connect(m_startButton, &CStartGameButton::signalClicked, this, &CGameCoverWidget::slotOnStartGameButtonClicked);
}

void CGameCoverWidget::setGame(const QString &key, const QString &customGamePath, const QString &steamGamePath)
{
    // A key without a cover yields an empty path here.
    m_coverImage->setImage(kelto::games::kGameCoverImages.value(key), size());
    m_radio->setGameName(key);
    m_radio->setCustomGamePath(customGamePath);
    m_radio->setSteamGamePath(steamGamePath);
    update();
}

void CGameCoverWidget::slotOnStartGameButtonClicked()
{
    // The callback captures this, so the cover must still exist when launchGame runs it.
    kelto::games::launchGame(m_radio->getLaunchPath(), m_radio->getGameName(), kelto::games::kGamePageSource, this,
                             [this]() {
                                 auto *popup = new CStartGameErrorPopupWindow(window());
                                 popup->setGeometry(kelto::widgets::popup::kOverlayGeometry);
                                 popup->show();
                             });
}

void CGameCoverWidget::paintEvent(QPaintEvent *)
{
    // Qt does not draw a style-sheet background for a plain QWidget subclass by itself, so it is
    // painted here.
    kelto::widgets::look::paintStyleSheet(this);
}
