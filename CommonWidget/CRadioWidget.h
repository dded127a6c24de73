#pragma once

// How a game starts: through Steam, or from an executable the user picks with
// the "select path" link. The chosen option emits nothing; the owner asks
// getLaunchPath when it needs the path. A newly picked executable is reported
// with signalUpdateCustomGamePath(game name, custom path, Steam path).

#include <QPixmap>
#include <QWidget>

#include <functional>

class QLabel;

// One painted radio option (0 normal, 1 hover, 2 selected); CRadioWidget
// drives it.
class CRadioItem : public QWidget
{
    Q_OBJECT

public:
    CRadioItem(QSize size, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setPixmaps(const QPixmap &normal, const QPixmap &hover, const QPixmap &selected);
    void setState(int state);
    int state() const { return m_state; }
    QString text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_state = 0;
    QString m_text;
    QPixmap m_normal;
    QPixmap m_hover;
    QPixmap m_selected;
};

class CRadioWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CRadioWidget(QWidget *parent = nullptr);

    void setGameName(const QString &name);
    QString getGameName() const;
    void setSteamGamePath(const QString &path);
    void setCustomGamePath(const QString &path);
    // The custom path while the custom option is selected, else the Steam path.
    QString getLaunchPath() const;

    CRadioItem *steamOption() const { return m_steamOption; }
    CRadioItem *customOption() const { return m_customOption; }
    QLabel *linkLabel() const { return m_linkLabel; }

    // Test seam: stands in for the open-file dialog (title, start folder,
    // filter) -> chosen file or empty.
    using FileChooser = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    void setFileChooserForTesting(FileChooser chooser);

signals:
    void signalUpdateCustomGamePath(QString gameName, QString customPath, QString steamPath);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void select(CRadioItem *option);
    void refreshLink();
    void chooseExecutable();

    CRadioItem *m_steamOption;
    CRadioItem *m_customOption;
    QLabel *m_linkLabel;
    QString m_gameName;
    QString m_customGamePath;
    QString m_steamGamePath;
    QString m_linkSheet;
    FileChooser m_fileChooser;
};
