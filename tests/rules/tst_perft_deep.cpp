#include "perft.h"
#include "positions.h"
#include "testutil.h"

#include <QTest>

// The published counts at the depths of record: hundreds of millions of leaves each, so
// this runs with the slow tests only.
class TestPerftDeep : public QObject {
    Q_OBJECT

private slots:
    void standardPositions_data() {
        QTest::addColumn<QString>("fen");
        QTest::addColumn<int>("depth");
        QTest::addColumn<quint64>("nodes");
        for (const PublishedCount& p : standardDeep)
            QTest::newRow(p.name) << p.fen << p.depth << quint64(p.nodes);
    }

    void standardPositions() {
        QFETCH(QString, fen);
        QFETCH(int, depth);
        QFETCH(quint64, nodes);
        QCOMPARE(quint64(perft(fromFen(fen.toLatin1().constData()), depth)), nodes);
    }
};

QTEST_APPLESS_MAIN(TestPerftDeep)
#include "tst_perft_deep.moc"
