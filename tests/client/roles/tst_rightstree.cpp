// The rights tree of the role windows: what a warrant marks (whole keys only, blanks and line
// breaks ignored, letter case not, the old texts of nodes 14, 47 and 83 to 87 read as those nodes),
// what the tree writes (nothing checked: the login's default deny-list; everything checked: the
// empty warrant), a user's check box changing only its own node, and the rights a warrant allows
// beyond another's.
#include "client/core/DefaultWarrant.h"
#include "client/roles/RightsTree.h"
#include "database/WarrantTexts.h"
#include "tests/client/roles/RoleTestKit.h"
#include "tests/support/TestMain.h"

#include <QTest>

using namespace orvo::client;

namespace {

// The numbers of the unchecked nodes from `first` on.
QList<int> unchecked(const RightsTree& tree, int first = 2) {
    QList<int> out;
    for (int n = first; n <= 103; ++n)
        if (!tree.isChecked(n))
            out << n;
    return out;
}

using roletest::key;

}  // namespace

class TestRightsTree : public QObject {
    Q_OBJECT

private slots:
    void nothingCheckedWritesTheDefaultList() {
        RightsTree tree;
        tree.build();
        QCOMPARE(tree.topLevelItemCount(), 1);
        QCOMPARE(tree.node(1)->text(0), QString("角色权限"));
        QCOMPARE(tree.node(1)->childCount(), 6);
        QVERIFY(tree.node(1)->isExpanded());
        tree.applyWarrant(DefaultWarrant::text(), 2);  // the login window's list, line by line
        QCOMPARE(unchecked(tree).size(), 102);
        QCOMPARE(tree.getWarrantString(), DefaultWarrant::oneLine());
        QCOMPARE(tree.getWarrantString().size(), DefaultWarrant::oneLine().size());
        // The list holds the mended keys, so tree, login default and rights data agree.
        QVERIFY(tree.getWarrantString().contains("frmCstDetail:ActiveBar21:myBand:order,"));
        QVERIFY(!tree.getWarrantString().contains("AciterBar21"));
        QVERIFY(tree.getWarrantString().contains("frmMain:mainBar:mnuModelTotal:curModelTotal,"));
        QVERIFY(!tree.getWarrantString().contains("frmmodelFixList:ActiveBar21:mnuModelTotal"));

        // Everything allowed is the empty text, never a null one: a null is stored as NULL, which
        // the login reads as the default deny-list.
        tree.applyWarrant(QString(), 1);
        QVERIFY(unchecked(tree, 1).isEmpty());
        QCOMPARE(tree.getWarrantString(), QString(""));
        QVERIFY(!tree.getWarrantString().isNull());
        QVERIFY(!RightsTree::warrantOf(QList<bool>(103, false)).isNull());
        QVERIFY(!RightsTree::warrantOf({}).isNull());
    }

    void marking_data() {
        QTest::addColumn<QString>("warrant");
        QTest::addColumn<QList<int>>("denied");
        const QString k98 = key(98);
        const QString k81 = key(81);
        QTest::newRow("one key") << k98 << QList<int>{98};
        QTest::newRow("blanks and line breaks inside")
            << QString(k98).replace(":", " :\r\n").replace(",", ", \n") << QList<int>{98};
        QTest::newRow("lower-cased key") << k98.toLower() << QList<int>{};
        QTest::newRow("half a key") << k98.section(',', 0, 0) + "," << QList<int>{};
        QTest::newRow("shared first entry told apart") << k81 << QList<int>{81};
        QString old;
        for (const orvo::database::MendedKey& m : orvo::database::mendedKeys())
            old += m.oldKey;
        QTest::newRow("old texts") << old << QList<int>{14, 47, 83, 84, 85, 86, 87};
        QTest::newRow("old text of 83 with blanks") << orvo::database::mendedKeys().at(2).oldKey + "  \r\n"
                                                    << QList<int>{83};
    }
    void marking() {
        QFETCH(QString, warrant);
        QFETCH(QList<int>, denied);
        RightsTree tree;
        tree.build();
        tree.applyWarrant(warrant, 1);
        QCOMPARE(unchecked(tree, 1), denied);
        for (int n : {1, 2, 98}) {
            const bool on = tree.isChecked(n);
            QCOMPARE(tree.node(n)->font(0).bold(), on);
            QCOMPARE(tree.node(n)->foreground(0).color(), on ? QColor(0, 0, 0) : QColor(100, 100, 100));
        }
        // What the tree writes back names the nodes by today's keys.
        QString expected;
        for (int n : denied)
            expected += key(n);
        QCOMPARE(tree.getWarrantString(), expected);
    }

    // The user's check box changes its own node, nothing above or below it.
    void aCheckBoxIsItsNodeAlone() {
        RightsTree tree;
        tree.build();
        tree.applyWarrant(DefaultWarrant::oneLine(), 2);
        QList<int> changed;
        connect(&tree, &RightsTree::nodeChanged, this, [&changed](int n) { changed << n; });
        tree.node(97)->setCheckState(0, Qt::Checked);
        QCOMPARE(changed, QList<int>{97});
        QVERIFY(tree.isChecked(97));
        QVERIFY(!tree.isChecked(91) && !tree.isChecked(98) && !tree.isChecked(99));
        QVERIFY(tree.node(97)->font(0).bold());
        QVERIFY(!tree.getWarrantString().contains(key(97)));
        QVERIFY(tree.getWarrantString().contains(key(98)));
        // The root's box writes nothing.
        tree.node(1)->setCheckState(0, Qt::Unchecked);
        QVERIFY(!tree.getWarrantString().contains("headContent"));

        tree.expandEverything();
        QVERIFY(tree.node(4)->isExpanded() || tree.node(4)->childCount() == 0);
        QVERIFY(tree.node(3)->isExpanded());
        tree.collapseToMenus();
        QVERIFY(tree.node(1)->isExpanded());
        QVERIFY(!tree.node(2)->isExpanded());
    }

    void allowedBeyond_data() {
        QTest::addColumn<QString>("candidate");
        QTest::addColumn<QString>("limit");
        QTest::addColumn<QList<int>>("beyond");
        QTest::newRow("same") << key(98) << key(98) << QList<int>{};
        QTest::newRow("denies more") << key(98) + key(99) << key(98) << QList<int>{};
        QTest::newRow("allows one more") << key(99) << key(98) + key(99) << QList<int>{98};
        QList<int> all;
        for (int n = 2; n <= 103; ++n)
            all << n;
        QTest::newRow("empty against the default") << QString() << DefaultWarrant::oneLine() << all;
    }
    void allowedBeyond() {
        QFETCH(QString, candidate);
        QFETCH(QString, limit);
        QFETCH(QList<int>, beyond);
        QCOMPARE(RightsTree::allowedBeyond(candidate, limit), beyond);
    }
};

ORVO_TEST_MAIN(TestRightsTree)
#include "tst_rightstree.moc"
