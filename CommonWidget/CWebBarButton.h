#pragma once

#include "CommonWidget/PointerButton.h"

#include <QStringList>

class QLabel;

// Icon-and-text command of the tutorial web bar, 28 px high and as wide as
// its text plus the icon. Types: 0 tutorial list, 1 initial link, 2 refresh.
// On the left release it restores its default look, then reports its type.
class CWebBarButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    CWebBarButton(int iconType, const QString &text, QWidget *parent = nullptr);

signals:
    void signalClicked(int iconType);

protected:
    // By then the default look is back.
    void emitClicked() override { emit signalClicked(m_type); }

private:
    // look 0 default, 1 hover, 2 clicked
    void showLook(int lookIndex);

    QStringList m_iconSheets; // entry 3 * type + look
    QStringList m_textSheets; // normal, hover, pressed
    int m_type;
    QLabel *m_iconLabel;
    QLabel *m_textLabel;
};
