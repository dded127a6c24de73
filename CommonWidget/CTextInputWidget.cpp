/*
 * Wraps a plain-text editor in a fixed frame and enforces the length limit after the fact. Each
 * edit reaches slotOnTextChanged, which cuts an overlong text back, restores the cursor and then
 * reports the resulting length, so listeners are told the size after the cut.
 */
#include "CommonWidget/CTextInputWidget.h"

#include "CommonWidget/CCustomScrollBar.h"
#include "CommonWidget/WidgetLook.h"
#include "core/TranslationKeys.h"

#include <QTextEdit>

namespace {
const QString kBackgroundImage = QStringLiteral(":/resource/image/CommonWidget/TextInputWidget/background_4x.png");
}

CTextInputWidget::CTextInputWidget(QWidget *parent)
    : QWidget(parent)
    , m_sheet(kelto::widgets::look::selfImageSheet(QStringLiteral("CTextInputWidget"), kBackgroundImage))
    , m_editorSheet(QStringLiteral("QTextEdit{border: none; background: transparent; font-family: \"%1\"; "
                                   "font-weight: 400; font-size: 14px; color: rgba(255, 255, 255, 0.6);}")
                        .arg(QString::fromLatin1(kelto::widgets::look::kFontFamily)))
    , m_editor(new QTextEdit(this))
{
    setFixedSize(625, 82);
    setStyleSheet(m_sheet);

    m_editor->setGeometry(12, 8, 601, 66);
    m_editor->setAcceptRichText(false);
    m_editor->setPlaceholderText(kelto::widgets::look::text(KeltoLumra_TextInputWidget_PlaceholderText));
    m_editor->setStyleSheet(m_editorSheet);
    m_editor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_editor->setVerticalScrollBar(new CCustomScrollBar(4, 2, 1, m_editor));
    m_editor->setWordWrapMode(QTextOption::WordWrap);
    m_editor->setLineWrapMode(QTextEdit::WidgetWidth);
    connect(m_editor, &QTextEdit::textChanged, this, &CTextInputWidget::slotOnTextChanged);
}

QString CTextInputWidget::getText() const
{
    return m_editor->toPlainText();
}

void CTextInputWidget::slotOnTextChanged()
{
    QString text = m_editor->toPlainText();
    if (text.size() > kMaxLength) {
        int cut = kMaxLength;
        // Keep a character made of two UTF-16 units whole: drop it instead.
        if (text.at(cut - 1).isHighSurrogate())
            --cut;
        // With 405 units cut is 400; if index 399 holds the first half of a pair, cut and the
        // reported length are 399.
        text.truncate(cut);
        // Without the block, setPlainText would emit textChanged and run this slot again from
        // inside itself.
        m_editor->blockSignals(true);
        m_editor->setPlainText(text);
        QTextCursor cursor = m_editor->textCursor();
        // setPlainText sends the cursor to the start, so it is put at the end of the kept text,
        // even after an insertion in the middle.
        cursor.setPosition(cut);
        m_editor->setTextCursor(cursor);
        m_editor->blockSignals(false);
    }
    emit signalTextChanged(text.size());
}

void CTextInputWidget::paintEvent(QPaintEvent *)
{
    // A plain QWidget subclass does not draw its style-sheet background by itself, so the frame
    // image depends on this call.
    kelto::widgets::look::paintStyleSheet(this);
}
