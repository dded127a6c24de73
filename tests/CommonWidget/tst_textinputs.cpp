/*
 * Checks what three text fields accept and what they give back: the feedback text is cut at 400
 * units, the contact text comes back as typed, and the name is filtered, limited and shortened for
 * display. The name tests follow one cycle: setName stores and shows a name, startEdit opens the
 * field with the full text, and finishEdit or slotEditingFinished closes it. Between edits the
 * line edit may hold an elided text, so getName and the tool tip are compared with the full name
 * separately.
 */
#include "tests/CommonWidget/WidgetTestEnv.h"

#include "CommonWidget/CContactInputWidget.h"
#include "CommonWidget/CNameInputWidget.h"
#include "CommonWidget/CTextInputWidget.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTextEdit>
#include <QValidator>
#include <QtTest>

class TestTextInputs : public QObject
{
    Q_OBJECT

private:
    // Built together with the test object, after QTEST_MAIN has made the application, and
    // destroyed after the last test, so it outlives the widgets, which are locals.
    kelto::test::WidgetTestEnv m_env;

private slots:
    void feedbackTextIsCut_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("length");
        const QString pair = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
        QTest::newRow("short") << QString(10, 'a') << 10;
        QTest::newRow("exactly 400") << QString(400, 'a') << 400;
        QTest::newRow("401st cut") << QString(401, 'a') << 400;
        QTest::newRow("paste 1000") << QString(1000, QChar(0x4E2D)) << 400;
        // The 400th unit would be the first half of a pair: the pair goes whole.
        QTest::newRow("pair across the limit") << QString(399, 'a') + pair + "b" << 399;
        // 398 letters and the two units of the pair make exactly 400, so the pair stays and only
        // the "b" is lost.
        QTest::newRow("pair inside the limit") << QString(398, 'a') + pair + "b" << 400;
    }

    // The cut happens inside the widget, yet listeners must see one change only, with the length
    // after the cut. For the 401-letter row that is a single signal carrying 400.
    void feedbackTextIsCut()
    {
        QFETCH(QString, text);
        QFETCH(int, length);
        CTextInputWidget input;
        QSignalSpy changed(&input, &CTextInputWidget::signalTextChanged);
        input.editor()->setPlainText(text);
        QCOMPARE(input.getText().size(), length);
        QVERIFY(text.startsWith(input.getText()));
        QVERIFY(!input.getText().isEmpty() && !QChar(input.getText().back()).isHighSurrogate());
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.last().at(0).toInt(), length);
        if (text.size() > length)
            QCOMPARE(input.editor()->textCursor().position(), length);
    }

    // The blanks at both ends come back unchanged, so a caller that wants a trimmed contact has to
    // trim it.
    void contactTextIsUntrimmed()
    {
        CContactInputWidget input;
        QCOMPARE(input.lineEdit()->objectName(), QStringLiteral("lineEdit_CContactInputWidget"));
        input.lineEdit()->setText(QStringLiteral("  me@example.com "));
        QCOMPARE(input.getText(), QStringLiteral("  me@example.com "));
    }

    void nameValidator_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("mixed") << QString::fromUtf8("ab_C-9 中") << true;
        QTest::newRow("full stop") << "a.b" << false;
        QTest::newRow("comma") << "a,b" << false;
        QTest::newRow("emoji") << QString::fromUtf8("a\xF0\x9F\x98\x80") << false;
        QTest::newRow("empty") << "" << true;
    }

    void nameValidator()
    {
        QFETCH(QString, name);
        QFETCH(bool, accepted);
        CNameInputWidget input;
        // validate() takes the text and the position by reference and may change them, so it gets
        // a copy. Any result other than Acceptable counts as a refusal, Intermediate included.
        QString text = name;
        int pos = 0;
        QCOMPARE(input.lineEdit()->validator()->validate(text, pos) == QValidator::Acceptable, accepted);
    }

    void typingIsFiltered()
    {
        CNameInputWidget input;
        input.show();
        input.setName(QString());
        input.startEdit();
        // Keys reach the text only after startEdit, since the field is read-only outside an edit.
        // A blank is refused here because it would be the first character.
        QTest::keyClick(input.lineEdit(), Qt::Key_Space);
        QCOMPARE(input.lineEdit()->text(), QString());
        QTest::keyClicks(input.lineEdit(), QStringLiteral("a.b,c"));
        QCOMPARE(input.lineEdit()->text(), QStringLiteral("abc"));
        QCOMPARE(input.getName(), QStringLiteral("abc"));

        // The limit is 100 characters, so the next key is dropped and the text stays as it was.
        input.lineEdit()->setText(QString(100, 'x'));
        QTest::keyClick(input.lineEdit(), Qt::Key_Y);
        QCOMPARE(input.lineEdit()->text(), QString(100, 'x'));
    }

    void leadingBlankIsDropped()
    {
        CNameInputWidget input;
        input.setName(QStringLiteral("name"));
        input.startEdit();
        // setText is not held back by a validator, so the widget itself has to remove the blank.
        // The cursor then stands at 4, the end of "name".
        input.lineEdit()->setText(QStringLiteral(" name"));
        QCOMPARE(input.lineEdit()->text(), QStringLiteral("name"));
        QCOMPARE(input.getName(), QStringLiteral("name"));
        QCOMPARE(input.lineEdit()->cursorPosition(), 4);
    }

    void longNameElidedOnlyInDisplay()
    {
        CNameInputWidget input;
        const QString name = QString::fromUtf8("一个非常非常非常非常非常非常长的名字");
        input.setName(name);
        QVERIFY(input.lineEdit()->isReadOnly());
        QVERIFY(input.lineEdit()->text() != name);
        // Only the dots are checked, because the place of the cut depends on the font.
        QVERIFY(input.lineEdit()->text().endsWith(QStringLiteral("...")));
        QCOMPARE(input.toolTip(), name);
        QCOMPARE(input.getName(), name);

        input.startEdit();
        QVERIFY(!input.lineEdit()->isReadOnly());
        QCOMPARE(input.lineEdit()->text(), name);
        QCOMPARE(input.lineEdit()->cursorPosition(), name.size());
        input.finishEdit();
        QVERIFY(input.lineEdit()->text() != name);
        QCOMPARE(input.getName(), name);
        QCOMPARE(input.toolTip(), name);
    }

    void emptiedNameFallsBack()
    {
        CNameInputWidget input;
        input.setName(QStringLiteral("before"));
        input.startEdit();
        input.lineEdit()->clear();
        // During an edit getName returns the live text, even when it is empty. The old name comes
        // back only when the edit ends.
        QCOMPARE(input.getName(), QString());
        input.slotEditingFinished();
        QVERIFY(!input.isEditing());
        QCOMPARE(input.getName(), QStringLiteral("before"));
        QCOMPARE(input.lineEdit()->text(), QStringLiteral("before"));
        QCOMPARE(input.toolTip(), QStringLiteral("before"));
    }

    // Focus leaving the read-only display must not make the elided text the name.
    void finishingOutsideAnEditKeepsTheName()
    {
        CNameInputWidget input;
        const QString name = QString(60, QChar(0x540D));
        input.setName(name);
        // Called without startEdit, so the displayed text must not be taken over as the name.
        input.slotEditingFinished();
        QCOMPARE(input.getName(), name);
    }

    void setNameWhileEditing()
    {
        CNameInputWidget input;
        input.setName(QStringLiteral("old"));
        input.startEdit();
        input.setName(QStringLiteral("accepted"));
        QCOMPARE(input.lineEdit()->text(), QStringLiteral("accepted"));
        // Emptying the field shows which name is the fallback: setName during the edit has
        // replaced "old" with "accepted" there too.
        input.lineEdit()->clear();
        input.finishEdit();
        QCOMPARE(input.getName(), QStringLiteral("accepted"));
    }
};

QTEST_MAIN(TestTextInputs)
#include "tst_textinputs.moc"
