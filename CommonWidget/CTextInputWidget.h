#pragma once

// The multi-line problem description of the feedback form: at most 400
// UTF-16 units (never splitting a character made of two), reporting its
// length after every change.

#include <QWidget>

class QTextEdit;

class CTextInputWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 400;

    explicit CTextInputWidget(QWidget *parent = nullptr);

    QString getText() const;
    QTextEdit *editor() const { return m_editor; }

signals:
    void signalTextChanged(int length);

public slots:
    void slotOnTextChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_sheet;
    QString m_editorSheet;
    QTextEdit *m_editor;
};
