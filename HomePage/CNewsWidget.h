#pragma once

// The news carousel at the top left of the home page: the built-in picture of
// the language first; once the news column and all its pictures arrived, the
// built-in picture and the news pictures in turn, one every interval, with a
// dot per picture that shows and selects it. A press opens the shown
// picture's page in the browser. Any failure keeps the built-in picture.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

class QHBoxLayout;
class QTimer;
class QToolButton;

class CNewsWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRotateIntervalMs = 3000;

    explicit CNewsWidget(QWidget *parent = nullptr);
    ~CNewsWidget() override;

    void showDefaultPicture();
    void startNewsRotation();

    // Tests shorten the rotation; it applies from the next (re)start.
    void setRotateInterval(int ms) { m_intervalMs = ms; }

    int currentIndex() const { return m_currentIndex; }
    bool newsMode() const { return m_newsMode; }
    bool interactive() const { return m_interactive; }
    QVector<QToolButton *> dots() const { return m_dots; }
    QList<QString> links() const { return m_links; }
    QVector<QByteArray> pictures() const { return m_pictures; }
    QPixmap currentPixmap() const { return m_currentPixmap; }
    QTimer *rotateTimer() const { return m_rotateTimer; }
    QString defaultLink() const { return m_defaultLink; }
    // The address a press at pos would open now; empty for none.
    QString linkAt(const QPoint &pos) const;

public slots:
    void slotOnSwitch();
    void slotOnTimeout();
    void slotOnGetNewsInfoReply(QJsonObject reply);
    void slotOnGetNewsImageBatchReply(bool finished, bool ok, int index, QByteArray data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showPicture(int index);
    void refreshHover();
    void updateCursor();

    QString m_defaultLinkZh;
    QString m_defaultLinkEn;
    QString m_defaultLink;
    QString m_defaultPicturePath;
    QWidget *m_dotStrip;
    QHBoxLayout *m_dotLayout;
    QVector<QToolButton *> m_dots;
    int m_currentIndex = -1;
    QTimer *m_rotateTimer;
    QPixmap m_currentPixmap;
    QVector<QByteArray> m_pictures;
    QList<QString> m_links;
    bool m_newsMode = false;
    bool m_interactive = false;
    // Set when a picture failed: the rest of that batch is ignored.
    bool m_batchFailed = false;
    int m_intervalMs = kRotateIntervalMs;
    QString m_currentDotSheet;
    QString m_otherDotSheet;
};
