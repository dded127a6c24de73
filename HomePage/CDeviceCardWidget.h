#pragma once

// The home page's device card: idle until the device page starts using a
// device, then that device's catalogue name and thumbnail (read from the
// device page's catalogue cache) with the in-use badge, until the device's
// plug-in reports it gone. Its button asks the main window for the device's
// plug-in page, or for the device page when no device is in use.

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QPair>
#include <QStringList>
#include <QWidget>

class QLabel;
namespace kelto::widgets {
class CDpiPixmapWidget;
class CDpiPixmapBlurWidget;
} // namespace kelto::widgets

// The card's button: text 0 "connect a device", 1 "configure".
class CConfigButton : public QWidget
{
    Q_OBJECT
public:
    explicit CConfigButton(QWidget *parent = nullptr);

    void setTextIndex(int index);
    int textIndex() const { return m_textIndex; }
    QString text() const;

signals:
    void signalClicked(int textIndex);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStringList m_texts;
    int m_textIndex = 0;
    QLabel *m_label;
    QString m_normalSheet;
    QString m_hoverSheet;
    QString m_pressedSheet;
};

// "In use" with its icon, as wide as its translated text needs.
class CInUseBtn : public QWidget
{
    Q_OBJECT
public:
    explicit CInUseBtn(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int textWidth() const;
    void layOut();

    QLabel *m_textLabel;
    QLabel *m_iconLabel;
};

class CDeviceCardWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceCardWidget(QWidget *parent = nullptr);
    ~CDeviceCardWidget() override;

    // (thumbnail path, name) of a uid in the catalogue cache; empty strings
    // when the cache or the row is missing. Re-reads the file when it changed.
    QPair<QString, QString> lookupDeviceInfo(const QString &uid);
    bool reloadCatalogueCache();

    QString usingUid() const { return m_usingUid; }
    QString cachePath() const { return m_cachePath; }

public slots:
    void slotOnStartUsing(QString uid);
    void slotOnPluginConnected(QString uid, bool connected);
    void slotOnConfigButtonClicked(int);

private:
    void showIdle();

    kelto::widgets::CDpiPixmapWidget *m_background;
    CConfigButton *m_configButton;
    CInUseBtn *m_inUseBadge;
    QLabel *m_nameLabel;
    kelto::widgets::CDpiPixmapBlurWidget *m_thumbnail;
    QString m_usingUid;
    QString m_language;
    QString m_cachePath;
    QJsonObject m_catalogue;
    QFileInfo m_cacheInfo;
    bool m_catalogueLoaded = false;
    QDateTime m_catalogueTime;
};
