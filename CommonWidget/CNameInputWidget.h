#pragma once

// The nickname on the user card: shown elided and read-only until editing
// starts, then editable in full. Only Han characters, ASCII letters, digits,
// "-", "_" and whitespace are accepted, at most 100 characters, and a leading
// whitespace character is dropped as it is typed. An emptied name falls back
// to the last name set from outside.

#include <QWidget>

class QLineEdit;

class CNameInputWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxLength = 100;

    explicit CNameInputWidget(QWidget *parent = nullptr);

    void setName(const QString &name);
    QString getName() const;
    void startEdit();
    void finishEdit();

    bool isEditing() const { return m_editing; }
    QLineEdit *lineEdit() const { return m_lineEdit; }

public slots:
    void slotOnTextChanged(const QString &text);
    void slotEditingFinished();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void setCurrentName(const QString &name);

    QString m_normalSheet;
    QString m_editSheet;
    QLineEdit *m_lineEdit;
    QString m_currentName;
    QString m_previousName;
    bool m_editing = false;
};
