#pragma once

// The full-window shell around the image cropper. It re-emits the cropper's
// result (the saved file's path, empty when cancelled or failed), then closes
// and deletes itself.

#include <QRect>
#include <QWidget>

class CImageCropperWidget;

class CImageCropperPopupWindow : public QWidget
{
    Q_OBJECT

public:
    // Saves into an owner-only folder in the system temporary folder.
    CImageCropperPopupWindow(int type, QRect cropRect, QWidget *parent = nullptr);
    // Saves into saveDir (created when missing).
    CImageCropperPopupWindow(int type, QRect cropRect, QString saveDir, QWidget *parent = nullptr);

    // Call right after construction, before show().
    void loadImage(const QString &path);

    CImageCropperWidget *cropper() const { return m_cropper; }

signals:
    void signalClose(QString path);

public slots:
    void slotOnClose(QString path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CImageCropperWidget *m_cropper;
    bool m_closed = false;
};
