#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;

// The consent line of the account forms: a tick box, then a lead text, a
// link, a joining word and a second link. A left press on the box ticks or
// unticks it; a left release on a link emits signalClicked with the link
// (0 the service agreement, 1 the privacy policy) and leaves the box alone.
// checkState: 0 normal, 1 hovered, 2 ticked (consent given).
class CheckBoxTextBase : public QWidget
{
    Q_OBJECT
public:
    enum Link { ServiceAgreementLink = 0, PrivacyPolicyLink = 1 };
    enum BoxState { BoxNormal = 0, BoxHovered = 1, BoxTicked = 2 };

    int checkState() const { return m_state; }
    QLabel *boxLabel() const { return m_box; }
    // The four texts in order: lead, first link, joining word, second link.
    QList<QLabel *> textLabels() const { return m_labels; }

signals:
    void signalClicked(int link);

protected:
    struct Look
    {
        QSize size;
        int spacing;
        QSize boxSize;
        int pixelSize;
        QString plainSheet;
        QStringList texts; // lead, first link, joining word, second link
        int firstLink;     // which Link the first link label is
    };
    CheckBoxTextBase(const Look &look, QWidget *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void setBoxState(int state);

    QLabel *m_box;
    QList<QLabel *> m_labels;
    QLabel *m_firstLink;
    QLabel *m_secondLink;
    int m_firstLinkKind;
    QStringList m_boxSheets; // default, hover, clicked
    int m_state = BoxNormal;
};

// The translated form (phone and WeChat login).
class CCheckBoxTextWidget : public CheckBoxTextBase
{
    Q_OBJECT
public:
    explicit CCheckBoxTextWidget(QWidget *parent = nullptr);
};

// The English form (e-mail registration).
class CCheckBoxTextWidgetEN : public CheckBoxTextBase
{
    Q_OBJECT
public:
    explicit CCheckBoxTextWidgetEN(QWidget *parent = nullptr);
};
