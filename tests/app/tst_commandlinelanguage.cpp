// The "-language" option of the main program's command line.
#include "app/CommandLineLanguage.h"

#include <QtTest>

using kelto::app::CommandLineLanguage;
using Outcome = kelto::app::CommandLineLanguage::Outcome;
// Lets QVariant carry an Outcome, which addColumn and QFETCH need; without it the Outcome column
// does not compile.
Q_DECLARE_METATYPE(Outcome)

class TestCommandLineLanguage : public QObject
{
    Q_OBJECT

private slots:
    void parses_data()
    {
        QTest::addColumn<QStringList>("arguments"); // after the program
        QTest::addColumn<Outcome>("outcome");
        // 1 for English, 0 for Chinese, -1 whenever the outcome is not Valid.
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("rawValue");

        // The values must be streamed in the order and with the exact types of the columns above.
        // Rows that leave out raw are those whose rawValue parses() does not compare.
        const auto row = [](const char *name, const QStringList &args, Outcome outcome, int language,
                            const QString &raw = QString()) {
            QTest::newRow(name) << args << outcome << language << raw;
        };
        row("-Language en-US", {"-Language", "en-US"}, Outcome::Valid, 1, "en-US");
        row("--LANGUAGE=EN", {"--LANGUAGE=EN"}, Outcome::Valid, 1, "EN");
        row("-language=zh", {"-language=zh"}, Outcome::Valid, 0, "zh");
        row("--language zh_CN", {"--language", "zh_CN"}, Outcome::Valid, 0, "zh_CN");
        // Blanks and case are ignored when matching, yet rawValue keeps the argument exactly as
        // typed.
        row("value with blanks", {"-language", " En_us "}, Outcome::Valid, 1, " En_us ");
        // An argument starting with a hyphen is not taken as the value, so "--restart" stays an
        // option of its own.
        row("-language --restart", {"-language", "--restart"}, Outcome::MissingValue, -1);
        row("-language last", {"--restart", "-language"}, Outcome::MissingValue, -1);
        row("-language then empty", {"-language", ""}, Outcome::MissingValue, -1);
        // Unlike the separate empty argument above, an empty value after "=" counts as given but
        // invalid.
        row("-language=", {"-language="}, Outcome::InvalidValue, -1, "");
        row("-language fr", {"-language", "fr"}, Outcome::InvalidValue, -1, "fr");
        // The first occurrence decides even when it fails: in the next row the later "en" does not
        // rescue it.
        row("first option counts", {"-language", "en", "-language", "zh"}, Outcome::Valid, 1, "en");
        row("first option missing its value", {"-language", "-x", "-language", "en"},
            Outcome::MissingValue, -1);
        row("a longer option name is another option", {"-languages=en"}, Outcome::Absent, -1);
        row("three hyphens", {"---language", "en"}, Outcome::Absent, -1);
        row("no option", {"--restart", "--keltosystemstart"}, Outcome::Absent, -1);
    }

    void parses()
    {
        QFETCH(QStringList, arguments);
        QFETCH(Outcome, outcome);
        QFETCH(int, language);
        QFETCH(QString, rawValue);
        // Puts a program path in front, since the parser expects the full argument list.
        const CommandLineLanguage result =
            kelto::app::parseCommandLineLanguage(QStringList{"/opt/Kelto Lumra"} + arguments);
        QCOMPARE(result.outcome, outcome);
        QCOMPARE(result.language, language);
        if (outcome == Outcome::InvalidValue || outcome == Outcome::Valid)
            QCOMPARE(result.rawValue, rawValue);
    }

    // The program path itself is never read as the option.
    void firstArgumentIsTheProgram()
    {
        QCOMPARE(kelto::app::parseCommandLineLanguage({"-language=en"}).outcome, Outcome::Absent);
    }
};

QTEST_GUILESS_MAIN(TestCommandLineLanguage)
#include "tst_commandlinelanguage.moc"
