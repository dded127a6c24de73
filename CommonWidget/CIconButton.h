#pragma once

#include "CommonWidget/PointerButton.h"

#include <QStringList>

class QLabel;

// Social-link icon of the settings page. The type (0..11) picks the images
// and is what the left press reports. Type 3 (WeChat) ignores every event:
// its owner drives its look through the three WeChat operations.
class CIconButton : public kelto::widgets::PointerButton
{
    Q_OBJECT
public:
    CIconButton(int iconType, const QSize &size, QWidget *parent = nullptr);

    void setWechatDefaultStyle();
    void setWechatHoverStyle();
    void setWechatClickedStyle();

signals:
    void signalClicked(int iconType);

protected:
    void emitClicked() override { emit signalClicked(m_type); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Entry 3 * type + look, look 0 default, 1 hover, 2 clicked; an unknown
    // type shows nothing.
    QString sheet(int type, int lookIndex) const;

    QStringList m_sheets;
    int m_type;
    QLabel *m_label;
};
