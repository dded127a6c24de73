#pragma once

#include <QPoint>
#include <QWidget>

class CLanguageWidget;
class CSoftwareUpdateWidget;
class CSystemOptionWidget;
class QScrollArea;

// The left column of the settings page in one scroll area: the update
// block, then the language block with the system options overlapping its
// lower part (the open language list is stacked above them).
class CSettingScrollWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CSettingScrollWidget(QWidget *parent = nullptr);

    CSoftwareUpdateWidget *softwareUpdateWidget() const { return m_softwareUpdate; }
    CLanguageWidget *languageWidget() const { return m_language; }
    CSystemOptionWidget *systemOptionWidget() const { return m_systemOption; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

public slots:
    void slotOnLanguagePopup(bool open);
    void slotOnClosePopup(QPoint pos);

private:
    QScrollArea *m_scrollArea;
    QWidget *m_content;
    CSoftwareUpdateWidget *m_softwareUpdate;
    QWidget *m_holder;
    CLanguageWidget *m_language;
    CSystemOptionWidget *m_systemOption;
};
