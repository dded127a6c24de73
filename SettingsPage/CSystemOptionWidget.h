#pragma once

#include <QWidget>

class CCloseButton;
class COkCancelButton;
class CSystemOptionButton;
class QLabel;

// The settings page's system options: start at login (the autostart entry
// of platform/AutoStart.h), start in the tray, close to the tray, and the
// original display scale, which applies at the next start and offers a
// restart. A switch that did not take effect is told and its box shows what
// is actually set. GUI thread only.
class CSystemOptionWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSystemOptionWidget(QWidget *parent = nullptr);

    CSystemOptionButton *autoStartRow() const { return m_rows[0]; }
    CSystemOptionButton *startToTrayRow() const { return m_rows[1]; }
    CSystemOptionButton *closeToTrayRow() const { return m_rows[2]; }
    CSystemOptionButton *originScaleRow() const { return m_rows[3]; }

    // Whether an autostart entry of the program's name runs something with
    // the start-by-system flag. Which file it runs is not compared: an entry
    // written by a copy in another folder still counts.
    static bool isAutoStartSet();
    static QString autoStartName();

public slots:
    void slotOnStartAuto(bool on);
    void slotOnStartMin(bool on);
    void slotOnCloseMin(bool on);
    void slotOnOriginScale(bool on);
    void slotOnOriginScalePopupWindowClose(int choice);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static void setRow(CSystemOptionButton *row, bool checked);

    QLabel *m_titleLabel;
    CSystemOptionButton *m_rows[4] = {};
};

// The restart prompt of the display-scale option: signalClose(0) for close
// or Cancel, signalClose(1) for Confirm; it then closes and deletes itself.
class COriginScalePopupWindow : public QWidget
{
    Q_OBJECT
public:
    explicit COriginScalePopupWindow(QWidget *parent = nullptr);
    COkCancelButton *confirmButton() const { return m_confirm; }
    COkCancelButton *cancelButton() const { return m_cancel; }

signals:
    void signalClose(int choice);

public slots:
    void slotOnClose();
    void slotOnOk();
    void slotOnCancel();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void finish(int choice);

    QWidget *m_panel;
    CCloseButton *m_close;
    COkCancelButton *m_cancel;
    COkCancelButton *m_confirm;
    bool m_done = false;
};
