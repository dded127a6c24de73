#pragma once

#include <QWidget>

class CLanguageComboBoxWidget;
class QLabel;

// The settings page's language block. A confirmed other language is stored
// for the next start and the program restarts with "--restart" alone; when
// the restart cannot start, the program keeps running in its language and
// says so.
class CLanguageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CLanguageWidget(QWidget *parent = nullptr);
    CLanguageComboBoxWidget *comboBox() const { return m_comboBox; }

signals:
    void signalPopup(bool shown);

public slots:
    void slotOnItemClicked(QString name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_titleLabel;
    CLanguageComboBoxWidget *m_comboBox;
};
