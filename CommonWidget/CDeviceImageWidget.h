#pragma once

// A device picture given as encoded bytes, shrunk (never enlarged) into a
// picture area with its aspect ratio kept, and centred there.

#include <QPixmap>
#include <QWidget>

class CDeviceImageWidget : public QWidget
{
    Q_OBJECT

public:
    CDeviceImageWidget(QSize size, QRect imageRect, QByteArray image, QWidget *parent = nullptr);

    // Empty bytes clear the picture; bytes that do not decode show nothing.
    void setImage(const QByteArray &image);

    QPixmap shownPixmap() const { return m_shown; }
    // Where the shown picture is drawn (null without a picture).
    QRect shownRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void decode(const QByteArray &image);
    void fit();

    QSize m_size;
    QRect m_imageRect;
    QPixmap m_source;
    QPixmap m_shown;
};
