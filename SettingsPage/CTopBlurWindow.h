#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QMap>
#include <QString>
#include <QWidget>

class CAppUpdateWidget;
class CFeedbackWidget;

// The dimmed full-window overlay that hosts the feedback form (type 0) or
// the update dialog (type 1); any other type is an empty overlay. It closes
// and deletes itself when the hosted widget asks to close.
class CTopBlurWindow : public QWidget
{
    Q_OBJECT
public:
    enum Type { Feedback = 0, Update = 1 };

    CTopBlurWindow(int type, QWidget *parent = nullptr);

    int type() const { return m_type; }
    // The update overlay open over that window, if any. Every download
    // answers on one signal, so a second update dialog would take the first
    // one's files: openers raise this one instead.
    static CTopBlurWindow *openUpdateWindow(QWidget *window);
    // For an update overlay, hands the map to its dialog; otherwise nothing.
    void setUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates);
    CAppUpdateWidget *updateWidget() const { return m_updateWidget; }
    CFeedbackWidget *feedbackWidget() const { return m_feedbackWidget; }

public slots:
    void slotOnClose();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const int m_type;
    CAppUpdateWidget *m_updateWidget = nullptr;
    CFeedbackWidget *m_feedbackWidget = nullptr;
};
