#pragma once

// Picks the part of a picture that becomes a game cover (type 4, rectangle)
// or an avatar (type 5, the ellipse inscribed in the crop rectangle). The user
// drags and zooms the picture under a fixed crop shape; Confirm cuts the part
// out at the picture's own resolution, saves it as "crop_tmp_<ms>.png" and
// reports the path (empty when cancelled, closed, nothing to crop or the save
// failed). The saved file is the caller's to use and remove.

#include <QPixmap>
#include <QRect>
#include <QWidget>

#include "common/DpiPixmapHelper.h"

class CCloseButton;
class COkCancelButton;
class QLabel;

class CImageCropperWidget : public QWidget
{
    Q_OBJECT

public:
    CImageCropperWidget(int type, QRect cropRect, QString saveDir, QWidget *parent = nullptr);
    CImageCropperWidget(int type, QRect cropRect, QWidget *parent = nullptr);

    void loadImage(const QString &path);

    // The chosen part at source resolution; null without a picture or when
    // the crop rectangle misses it.
    QPixmap cropImage() const;

    double scale() const { return m_scale; }
    QRect pictureRect() const { return m_pictureRect; }
    QRect cropRect() const { return m_cropRect; }
    QRect viewArea() const { return m_viewArea; }
    bool hasPicture() const { return !m_source.isNull(); }
    bool isDragging() const { return m_dragging; }
    QString lastResultPath() const { return m_lastResultPath; }

    // Where a crop goes when no save folder is given: an owner-only folder in
    // the system temporary folder (other users must not read or plant it).
    static QString defaultSaveFolder();

signals:
    void signalClose(QString path);

public slots:
    void slotOnClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void clampToCrop(QRect &rect) const;
    QString saveResult(const QPixmap &result) const;

    QString m_lastResultPath;
    QString m_saveDir;
    kelto::widgets::DpiPixmapHelper m_background;
    QLabel *m_title = nullptr;
    CCloseButton *m_closeButton = nullptr;
    kelto::widgets::DpiPixmapHelper m_viewBackground;
    const QRect m_viewArea{30, 79, 480, 360};
    QPixmap m_source;
    QRect m_pictureRect;
    QRect m_cropRect;
    QLabel *m_hint = nullptr;
    COkCancelButton *m_cancelButton = nullptr;
    COkCancelButton *m_confirmButton = nullptr;
    int m_type;
    double m_scale = 1.0;
    const double m_maxScale = 10.0;
    bool m_dragging = false;
    QPoint m_lastMousePos;
};
