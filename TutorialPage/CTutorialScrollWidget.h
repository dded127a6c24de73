#pragma once

#include "core/TutorialDetail.h"

#include <QPixmap>
#include <QString>
#include <QVector>
#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

// One tutorial of the list: its picture, title and second line. A left press
// reports the tutorial's address and its full (not shortened) title.
class CTutorialScrollItem : public QWidget
{
    Q_OBJECT
public:
    explicit CTutorialScrollItem(QWidget *parent = nullptr);
    void setImage(const QByteArray &image);
    void setTitle(const QString &title);
    void setContent(const QString &text);
    void setUrl(const QString &url);

    enum Look { Normal = 0, Hover = 1, Pressed = 2 };
    int look() const { return m_look; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *contentLabel() const { return m_content; }
    bool hasPicture() const { return !m_picture.isNull(); }

signals:
    void signalClicked(QString url, QString title);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setLook(int look);

    QLabel *m_title = nullptr;
    QLabel *m_content = nullptr;
    QPixmap m_picture;
    QString m_url;
    QString m_fullTitle;
    int m_look = Normal;
};

// The scrolling list of one product's tutorials. Each entry's click goes to
// this widget's parent, which has slotOnTutorialScrollItemClicked(QString, QString).
class CTutorialScrollWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CTutorialScrollWidget(QWidget *parent = nullptr);
    // Replaces every entry; the old ones are deleted once the event loop runs.
    void setTutorialList(const QVector<kelto::var::TutorialDetail> &entries);
    QList<CTutorialScrollItem *> items() const;
    QScrollArea *scrollArea() const { return m_scrollArea; }

private:
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_content = nullptr;
    QVBoxLayout *m_layout = nullptr;
};
