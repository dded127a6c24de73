#pragma once

#include <QWidget>

class QLabel;

// A picture with a message: no device matches, or a large image failed.
class CDeviceEmptyWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDeviceEmptyWidget(const QString &text, QWidget *parent = nullptr);
    QString text() const;

private:
    QLabel *textLabel = nullptr;
};
