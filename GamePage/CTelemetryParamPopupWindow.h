#pragma once

#include <QList>
#include <QWidget>

class CCloseButton;
class COkCancelButton;
class CSupportOptionBar;
class CTelemetryParamGridItem;
class QGridLayout;
class QLabel;

namespace kelto::widgets {
class CDpiPixmapWidget;
}

// The full table of the 20 telemetry parameters, over the whole main window.
// Closing deletes it; each opening makes a new one.
class CTelemetryParamPopupWindow : public QWidget
{
    Q_OBJECT

public:
    explicit CTelemetryParamPopupWindow(QWidget *parent = nullptr);
    void setSupportFlags(const QList<bool> &flags);

    QList<CTelemetryParamGridItem *> items() const { return m_items; }
    CCloseButton *closeButton() const { return m_closeButton; }
    COkCancelButton *okButton() const { return m_okButton; }

public slots:
    void slotOnClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    kelto::widgets::CDpiPixmapWidget *m_panel;
    QLabel *m_titleLabel;
    CCloseButton *m_closeButton;
    CSupportOptionBar *m_supportBar;
    QWidget *m_container;
    QGridLayout *m_grid;
    COkCancelButton *m_okButton;
    QList<CTelemetryParamGridItem *> m_items;
};
