/*
 * Keeps the full name in m_currentName and uses the line edit for two purposes: an elided copy
 * while idle and the full text while editing. The elided copy must therefore never be read back as
 * the name. startEdit puts the full text in, slotOnTextChanged follows the typing, and
 * slotEditingFinished or a direct finishEdit returns to the elided form. The class blocks the line
 * edit's signals around its own text changes, so they are not taken for typing.
 */
#include "CommonWidget/CNameInputWidget.h"

#include "CommonWidget/WidgetLook.h"
#include "CommonWidget/PaintUtils.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {
const QString kEditBackground = QStringLiteral("://resource/image/HomePage/UserWidget/userName_background_edit_4x.png");
// The star lets an empty field count as acceptable input. QLineEdit holds back editingFinished
// while its validator is not satisfied, so an emptied name could not otherwise be finished with
// Return.
const QString kNamePattern = QStringLiteral("^[\\p{Han}a-zA-Z0-9\\-_\\s]*$");

QString lineEditSheet(const QString &extra)
{
    return QStringLiteral("QLineEdit{background: transparent; border: none; font-family: \"%1\"; "
                          "font-weight: 440; font-size: 16px; color: #FFFFFF;%2}")
        .arg(QString::fromLatin1(kelto::widgets::look::kFontFamily), extra);
}
} // namespace

CNameInputWidget::CNameInputWidget(QWidget *parent)
    : QWidget(parent)
    , m_normalSheet(lineEditSheet(QString()))
    , m_editSheet(lineEditSheet(QStringLiteral(" border-image: url(%1);").arg(kEditBackground)))
    , m_lineEdit(new QLineEdit(this))
{
    setFixedSize(136, 26);
    m_lineEdit->setGeometry(0, 0, 136, 26);
    m_lineEdit->setAlignment(Qt::AlignCenter);
    m_lineEdit->setMaxLength(kMaxLength);
    m_lineEdit->setReadOnly(true);
    m_lineEdit->setStyleSheet(m_normalSheet);
    m_lineEdit->setValidator(new QRegularExpressionValidator(QRegularExpression(kNamePattern), this));
    connect(m_lineEdit, &QLineEdit::textChanged, this, &CNameInputWidget::slotOnTextChanged);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &CNameInputWidget::slotEditingFinished);
}

// The tooltip always carries the full name, since the field may show only a shortened one.
void CNameInputWidget::setCurrentName(const QString &name)
{
    m_currentName = name;
    setToolTip(name);
}

void CNameInputWidget::setName(const QString &name)
{
    setCurrentName(name);
    // Kept as the fallback for finishEdit. Typing changes only m_currentName, so this value
    // survives the whole edit.
    m_previousName = name;
    if (!m_editing) {
        refresh();
        return;
    }
    const bool blocked = m_lineEdit->blockSignals(true);
    m_lineEdit->setText(name);
    m_lineEdit->blockSignals(blocked);
}

QString CNameInputWidget::getName() const
{
    return m_currentName;
}

void CNameInputWidget::startEdit()
{
    m_editing = true;
    m_lineEdit->setReadOnly(false);
    m_lineEdit->setStyleSheet(m_editSheet);
    const bool blocked = m_lineEdit->blockSignals(true);
    // Replaces the elided text with the full name before the user can type; editing the shortened
    // form would lose the rest.
    m_lineEdit->setText(m_currentName);
    m_lineEdit->blockSignals(blocked);
    m_lineEdit->setCursorPosition(m_lineEdit->text().size());
    m_lineEdit->setFocus();
}

void CNameInputWidget::finishEdit()
{
    // Cleared first because refresh does nothing while editing.
    m_editing = false;
    m_lineEdit->setReadOnly(true);
    m_lineEdit->setStyleSheet(m_normalSheet);
    if (m_currentName.isEmpty())
        setCurrentName(m_previousName);
    refresh();
}

void CNameInputWidget::slotOnTextChanged(const QString &text)
{
    // setText moves the caret to the end, so its position is saved and moved back by the removed
    // character. A space typed before "ab" puts the caret at 1; after the removal it is at 0,
    // still before the "a".
    if (!text.isEmpty() && text.at(0).isSpace()) {
        // One leading whitespace character goes per change.
        const int caret = m_lineEdit->cursorPosition();
        const bool blocked = m_lineEdit->blockSignals(true);
        m_lineEdit->setText(text.mid(1));
        m_lineEdit->setCursorPosition(std::max(0, caret - 1));
        m_lineEdit->blockSignals(blocked);
        return;
    }
    if (m_editing)
        setCurrentName(text);
}

void CNameInputWidget::slotEditingFinished()
{
    // editingFinished also fires on focus loss of a read-only field.
    if (!m_editing)
        return;
    // The field must be read before finishEdit, which overwrites it with the elided name.
    setCurrentName(m_lineEdit->text());
    finishEdit();
}

void CNameInputWidget::refresh()
{
    if (m_editing)
        return;
    // The style sheet's font reaches the line edit only when it is polished. Without this an early
    // call would measure the name in the wrong font and cut it at the wrong place.
    m_lineEdit->ensurePolished();
    const QString shown = kelto::widgets::elideText(m_lineEdit->font(), m_lineEdit->width(), m_currentName);
    const bool blocked = m_lineEdit->blockSignals(true);
    m_lineEdit->setText(shown);
    m_lineEdit->blockSignals(blocked);
}

void CNameInputWidget::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void CNameInputWidget::paintEvent(QPaintEvent *)
{
    kelto::widgets::look::paintStyleSheet(this);
}
