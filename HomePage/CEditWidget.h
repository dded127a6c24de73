#pragma once

// The game editor over the main window: adds a game by hand (the add title)
// or edits a hand-added game (the edit title). The game is its executable,
// named by the executable's base name; the cover is kept (auto) or a picked
// and cropped picture (custom). A name that another hand-added game has is
// refused with a toast and the editor stays open. A Steam game cannot be
// changed here. It deletes itself when it closes.

#include <QString>
#include <QWidget>

class QLabel;
class QToolButton;

// The executable chooser: the chosen path, shortened, and a select button.
class CSelectBox : public QWidget
{
    Q_OBJECT
public:
    CSelectBox(QString gamePath, QWidget *parent = nullptr);

    void setInactiveLook();
    QString shownText() const;

signals:
    void signalUpdateGamePath(QString path);

public slots:
    void slotOnClicked();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void showPath(const QString &path);

    QString m_path;
    QLabel *m_pathLabel;
    QToolButton *m_selectButton;
};

// A radio choice drawn as an icon and a text; the editor sets its selection.
class CRadioButton : public QWidget
{
    Q_OBJECT
public:
    CRadioButton(QString text, QWidget *parent = nullptr);

    void setSelected();
    void setUnselected();
    void setInactiveLook();
    bool isSelected() const { return m_selected; }
    QString text() const;

signals:
    void signalClicked(QString text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
    bool m_selected = false;
};

class CEditWidget : public QWidget
{
    Q_OBJECT
public:
    CEditWidget(QWidget *parent, QString title, QString gameName, QString gamePath, QString coverPath);

    void showToast(QString text);
    void lockForSteamGame(QString path);

    bool isEditMode() const;
    int coverMode() const { return m_coverMode; }
    QString gamePath() const { return m_gamePath; }
    QString coverPath() const { return m_coverPath; }
    QString coverPathText() const;
    CSelectBox *selectBox() const { return m_selectBox; }
    CRadioButton *autoRadio() const { return m_autoRadio; }
    CRadioButton *customRadio() const { return m_customRadio; }
    QLabel *coverPathLabel() const { return m_coverPathLabel; }
    QWidget *panel() const { return m_panel; }

signals:
    void signalEdit(QString &gameName, QString &gamePath, QString &coverPath);
    void signalClose();

public slots:
    void slotOnClose();
    void slotOnRadioBtnClicked(QString text);
    void slotOnOKClicked();
    void slotOnOKPressed();
    void slotOnUpdateGamePath(QString path);
    void slotOnImageCropperPopupWindowClose(QString path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showCoverPath(bool custom);
    void refuseAsTaken();

    QString m_gameName;
    QString m_originalName;
    QString m_gamePath;
    QString m_coverPath;
    QString m_title;
    int m_coverMode = 0;
    bool m_pathChanged = false;
    bool m_closed = false;
    QWidget *m_panel;
    QLabel *m_titleLabel;
    QToolButton *m_closeButton;
    QLabel *m_pathTitleLabel;
    CSelectBox *m_selectBox;
    QLabel *m_coverTitleLabel;
    CRadioButton *m_autoRadio;
    CRadioButton *m_customRadio;
    QLabel *m_coverPathLabel;
    QToolButton *m_okButton;
};

// Asks whether a game is to be hidden from the own-games list; Confirm emits
// signalHide with the game's name. It deletes itself when it closes.
class CHideWidget : public QWidget
{
    Q_OBJECT
public:
    CHideWidget(QString gameName, QWidget *parent = nullptr);

    QToolButton *cancelButton() const { return m_cancelButton; }
    QToolButton *confirmButton() const { return m_confirmButton; }
    QString contentText() const;

signals:
    void signalHide(QString &gameName);

public slots:
    void slotOnClose();
    void slotOnOK();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_gameName;
    QLabel *m_contentLabel;
    QToolButton *m_cancelButton;
    QToolButton *m_confirmButton;
};
