#pragma once

#include "core/SoftwareUpdateInfo.h"

#include <QMap>
#include <QStringList>
#include <QWidget>

class CCheckUpdateButton;
class CSoftwareUpdateButton;
class CVersionTipWidget;
class QLabel;

// The settings page's update block: the installed version of the program,
// whether updates wait (from every update check, through the signal hub),
// the button that opens the update dialog and the one that checks again.
// Its two version tips are children of the settings page. GUI thread only.
class CSoftwareUpdateWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSoftwareUpdateWidget(QWidget *parent = nullptr);

    void refreshInstalledVersions();
    void showUpdateInfo();

    bool isChecking() const { return m_checking; }
    QLabel *newVersionLabel() const { return m_newVersionLabel; }
    QLabel *installedVersionLabel() const { return m_installedVersionLabel; }
    QLabel *dateLabel() const { return m_dateLabel; }
    CSoftwareUpdateButton *updateButton() const { return m_updateButton; }
    CCheckUpdateButton *checkButton() const { return m_checkButton; }
    CVersionTipWidget *newVersionTip() const { return m_newVersionTip; }
    CVersionTipWidget *installedVersionTip() const { return m_installedVersionTip; }

    // "V" put in front of a trimmed version unless it begins with one.
    static QString displayVersion(const QString &version);

public slots:
    void slotOnSoftwareUpdateButtonClicked();
    void slotOnSoftwareUpdateInfo(QMap<QString, SoftwareUpdateInfo> updates);
    void slotOnCheckUpdateButtonClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeTip(CVersionTipWidget *tip, QLabel *besideLabel, int y, const QStringList &rows);

    QLabel *m_titleLabel;
    QLabel *m_newVersionLabel;
    QLabel *m_installedVersionLabel;
    QLabel *m_dateLabel;
    CSoftwareUpdateButton *m_updateButton;
    CCheckUpdateButton *m_checkButton;
    CVersionTipWidget *m_newVersionTip;
    CVersionTipWidget *m_installedVersionTip;
    QMap<QString, SoftwareUpdateInfo> m_updates;
    bool m_checking = false;
};
