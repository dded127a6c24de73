#pragma once

// The one-line contact field of the feedback form. Its line edit takes its
// look from the application style sheet through its object name.

#include <QWidget>

class QLineEdit;

class CContactInputWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CContactInputWidget(QWidget *parent = nullptr);

    // As typed, not trimmed.
    QString getText() const;
    QLineEdit *lineEdit() const { return m_lineEdit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_lineEdit;
};
