#pragma once

#include <QColor>

// Per-view settings. Default-constructed settings give a plain view.
class QCefSetting
{
public:
    void setBackgroundColor(const QColor &color) { m_background = color; }
    QColor backgroundColor() const { return m_background; }

private:
    QColor m_background = Qt::white;
};
