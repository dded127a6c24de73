/*
 * Stacks the cover above the function panel in one scroll column and passes a clicked game on to
 * both. The panel needs only the key; the paths go to the cover, whose own path changes leave
 * through this widget's signal.
 */
#include "GamePage/CGameContentWidget.h"

#include "GamePage/CFuncWidget.h"
#include "GamePage/CGameCoverWidget.h"
#include "GamePage/ScrollColumn.h"

#include <QDebug>
#include <QScrollArea>
#include <QVBoxLayout>

CGameContentWidget::CGameContentWidget(QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(903, 724);
    m_content = new QWidget;
    m_scrollArea = kelto::games::addScrollColumn(this, m_content);

    m_cover = new CGameCoverWidget(m_content);
    connect(m_cover, &CGameCoverWidget::signalUpdateCustomGamePath, this,
            &CGameContentWidget::signalUpdateCustomGamePath);
    m_func = new CFuncWidget(m_content);
    m_layout = new QVBoxLayout(m_content);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(12);
    m_layout->addWidget(m_cover);
    m_layout->addWidget(m_func);
    // The fixed heights add up to 297 + 12 + 485 = 794, more than this widget's 724, so the column
    // has to scroll.
    m_layout->addStretch();
}

void CGameContentWidget::slotOnItemClicked(QString gameName, QString customGamePath, QString steamGamePath)
{
    qDebug().noquote() << "gameName=" + gameName;
    qDebug().noquote() << "customGamePath=" + customGamePath;
    qDebug().noquote() << "steamGamePath=" + steamGamePath;
    m_cover->setGame(gameName, customGamePath, steamGamePath);
    m_func->setGame(gameName);
}
