// Reading the simulator's messages: only a well-formed message of the right
// size yields a sample or an identifier; anything else is dropped whole.
#include "telemetry_process/SimMessage.h"

#include <QtEndian>
#include <QtTest>

#include <cstring>

namespace {
using Kind = SimMessage::Kind;

// Packs 32-bit words little-endian whatever the host's byte order. In {12, 6, 3} the first word is
// the message's size in bytes and the third its kind.
QByteArray words(std::initializer_list<quint32> values)
{
    QByteArray out;
    for (quint32 value : values) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        out.append(bytes, 4);
    }
    return out;
}

// An object-data message for a request; sizeField < 0 means "the true size".
QByteArray objectData(quint32 request, const QByteArray &data, qint64 sizeField = -1)
{
    // Ten words, 40 bytes, come before the data. The first is a placeholder for the size, which is
    // known only once the data is appended: 40 + 48 * 8 = 424 for a full sample.
    QByteArray message = words({0, 6, 8, request, 0, request, 0, 1, 1, 1}) + data;
    const quint32 size = sizeField < 0 ? quint32(message.size()) : quint32(sizeField);
    qToLittleEndian(size, message.data());
    return message;
}

// Number i is i * 1.25 - 3.0, so neighbours differ and a shifted or swapped field shows up. These
// values are exact in binary.
QByteArray sampleBytes(int count)
{
    QByteArray out(count * 8, '\0');
    for (int i = 0; i < count; ++i) {
        const double value = i * 1.25 - 3.0;
        std::memcpy(out.data() + i * 8, &value, 8);
    }
    return out;
}

// Reads from an odd address: the numbers are never read in place as doubles.
SimMessage readUnaligned(const QByteArray &message)
{
    // The buffer ends with this function, so the callers' checks on the result rely on it holding
    // copies, not pointers into the message.
    QByteArray buffer = QByteArray(1, '\0') + message;
    return SimMessage::read(buffer.constData() + 1, quint32(message.size()));
}
} // namespace

class TestSimMessage : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data()
    {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<qint64>("received"); // bytes that arrived; -1: all of message
        QTest::addColumn<int>("kind");

        const QByteArray full = objectData(0, sampleBytes(48));
        QTest::newRow("a full sample, 424 bytes") << full << qint64(-1) << int(Kind::Sample);
        // The size field is true here too (423), so it is the incomplete last number that gets the
        // message dropped.
        QTest::newRow("one byte short, 423 bytes") << objectData(0, sampleBytes(48).left(383))
                                                   << qint64(-1) << int(Kind::Dropped);
        QTest::newRow("size field larger than the message")
            << objectData(0, sampleBytes(48), 425) << qint64(-1) << int(Kind::Dropped);
        QTest::newRow("size field smaller than the message")
            << objectData(0, sampleBytes(48), 423) << qint64(-1) << int(Kind::Dropped);
        // The size field still says 424 while read() is told that only 416 bytes came.
        QTest::newRow("fewer bytes arrived than the size field says")
            << full << qint64(full.size() - 8) << int(Kind::Dropped);
        // The size field is true, but 8 bytes end before the third word, which tells the kind.
        QTest::newRow("short header") << words({8, 6}) << qint64(-1) << int(Kind::Dropped);
        // Nine words with a true size of 36, one word short of the ten that precede the data.
        QTest::newRow("object data without its fixed part")
            << words({36, 6, 8, 0, 0, 0, 0, 0, 0}) << qint64(-1) << int(Kind::Dropped);
        // Request 0 carries samples and 1 identifiers; the data is a full sample, so only the
        // request number is wrong.
        QTest::newRow("unknown request") << objectData(7, sampleBytes(48)) << qint64(-1)
                                         << int(Kind::Dropped);
        QTest::newRow("quit") << words({12, 6, 3}) << qint64(-1) << int(Kind::Quit);
        QTest::newRow("open answer") << words({16, 6, 2, 0}) << qint64(-1) << int(Kind::Other);
        QTest::newRow("identifier") << objectData(1, "KSEA\0") << qint64(-1)
                                    << int(Kind::WaypointId);
        QTest::newRow("nothing") << QByteArray() << qint64(-1) << int(Kind::Dropped);
    }

    void kinds()
    {
        QFETCH(QByteArray, message);
        QFETCH(qint64, received);
        QFETCH(int, kind);
        QByteArray buffer = QByteArray(1, '\0') + message;
        // The empty row passes a null pointer with length 0, so read() must check the length
        // before it touches the bytes.
        const SimMessage read = SimMessage::read(
            message.isEmpty() ? nullptr : buffer.constData() + 1,
            quint32(received < 0 ? message.size() : received));
        QCOMPARE(int(read.kind), kind);
    }

    void sampleCopiesEveryNumberInOrder()
    {
        // Five bytes beyond the 48 numbers do not spoil a sample: a longer message is accepted, a
        // shorter one is not.
        const SimMessage read = readUnaligned(objectData(0, sampleBytes(48) + "extra"));
        QCOMPARE(int(read.kind), int(Kind::Sample));
        QCOMPARE(read.values.planeLatitude, -3.0);
        // Camera state is number 21, counted from 0, so 23.25 is expected; the last, number 47,
        // gives 55.75.
        QCOMPARE(read.values.cameraState, 21 * 1.25 - 3.0);
        QCOMPARE(read.values.simulationTime, 47 * 1.25 - 3.0);
    }

    void otherKindKeepsItsNumber()
    {
        QCOMPARE(readUnaligned(words({16, 6, 2, 0})).id, quint32(2));
    }

    void waypointIdIsBounded_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("id");
        // The length is given because a plain literal would end at its first zero and lose the
        // bytes that must be ignored.
        QTest::newRow("up to the first zero") << QByteArray("KSEA\0XYZW", 9) << "KSEA";
        QTest::newRow("no zero: to the end of the message") << QByteArray("ABCDE") << "ABCDE";
        QTest::newRow("no zero: at most 256 bytes") << QByteArray(300, 'W') << QString(256, 'W');
        QTest::newRow("UTF-8") << QByteArray("Z\xc3\xbcrich\0", 8) << QString::fromUtf8("Zürich");
        QTest::newRow("empty") << QByteArray(1, '\0') << QString();
        QTest::newRow("no data at all") << QByteArray() << QString();
    }

    void waypointIdIsBounded()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, id);
        const SimMessage read = readUnaligned(objectData(1, data));
        QCOMPARE(int(read.kind), int(Kind::WaypointId));
        QCOMPARE(read.waypointId, id);
    }
};

// No application object is created, so tests added here cannot rely on an event loop.
QTEST_APPLESS_MAIN(TestSimMessage)
#include "tst_simmessage.moc"
