/*
 * Pairs a tab header, which keeps the current index and reports changes by signal, with the panel
 * that contains it and shows one game at a time. Until setGame is called the panel has no game and
 * supportFlags is empty.
 */
#pragma once

#include <QList>
#include <QVector>
#include <QWidget>

class CPhoneDashboard;
class CRightArrowTextButton;
class CSupportOptionBar;
class CTelemetryParamWidget;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The tab header of the function panel: one label per tab, the current one
// underlined.
class CFuncTopSideBar : public QWidget
{
    Q_OBJECT

public:
    explicit CFuncTopSideBar(QWidget *parent = nullptr);
    int currentIndex() const { return m_currentIndex; }
    QVector<QLabel *> labels() const { return m_labels; }

signals:
    // Sent only when the tab changes, after currentIndex already returns the new index.
    void signalClicked(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyStyles(QLabel *hovered);

    // The position in this vector is the tab index used by the signal. The labels are children of
    // the header, which deletes them.
    QVector<QLabel *> m_labels;
    int m_currentIndex = 0;
    // Space on each side of a tab's text, so a tab is 54 wider than its text.
    const int m_tabMargin = 27;
    const QString m_normalStyle;
    const QString m_activeStyle;
};

// Below the cover: the phone dashboard, the telemetry-parameter summary with
// its legend and full-table button, and the game-tutorial placeholder.
class CFuncWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CFuncWidget(QWidget *parent = nullptr);
    void setGame(const QString &key);

    CTelemetryParamWidget *paramWidget() const { return m_paramWidget; }
    CRightArrowTextButton *viewButton() const { return m_viewButton; }
    CPhoneDashboard *phoneDashboard() const { return m_phoneDashboard; }
    QList<bool> supportFlags() const { return m_supportFlags; }

public slots:
    void slotOnCheckTelemetryParamButtonClicked();
    void slotOnAllGameTutorialButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // These widgets are created once in the constructor as children of the panel, so Qt deletes
    // them with it.
    CFuncTopSideBar *m_topSideBar;
    CPhoneDashboard *m_phoneDashboard;
    QLabel *m_paramTitleLabel;
    CRightArrowTextButton *m_viewButton;
    CSupportOptionBar *m_supportBar;
    CTelemetryParamWidget *m_paramWidget;
    QLabel *m_tutorialLabel;
    CRightArrowTextButton *m_allTutorialButton;
    kelto::widgets::CDpiPixmapWidget *m_tutorialWaitImage;
    QLabel *m_tutorialWaitTip;
    // The whole list for the last game set, not just the part the summary shows.
    QList<bool> m_supportFlags;
};
