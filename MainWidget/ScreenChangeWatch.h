#pragma once

#include <QObject>

class QScreen;

namespace kelto::mainwidget {

// Says when the display layout changed: a screen added or removed, the
// primary screen changed, or a screen's geometry or logical DPI changed.
class ScreenChangeWatch : public QObject
{
    Q_OBJECT
public:
    explicit ScreenChangeWatch(QObject *parent = nullptr);

signals:
    void displayChanged();

private:
    void watch(QScreen *screen);
};

} // namespace kelto::mainwidget
