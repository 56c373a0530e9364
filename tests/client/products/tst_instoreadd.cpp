// ORVO_DB_TEST: runs on SQLite and PostgreSQL.
// The receipt entry window through its real widgets: its fields and its reserved number, the
// checks in their order, the grid's typed check, the total weight, saves (header, lines, ids,
// removed lines), save-and-new, closing with and without changes, a failure at the third line
// (nothing written, the window as before, the next save stores everything once), a failure after
// the commit (no duplicates), a number that cannot be reserved, and the printout.
#include "client/products/frmInstoreAdd.h"
#include "tests/client/products/ProductTestKit.h"
#include "tests/support/TestMain.h"

#include <QClipboard>

using namespace protest;

namespace {

frmInstoreAdd* openAdd() {
    frmInstoreAdd* add = SharedForm<frmInstoreAdd>::instance();
    if (add)
        FormFactory::showChild(add);
    return add;
}

// A header that passes every check.
void fillHeader(frmInstoreAdd* add) {
    SuperList* l = add->fieldList1();
    l->setValueByKey("typeID", "生产入库");
    l->setValueByKey("submitCop", "一车间");
    l->setValueByKey("submitPsn", "张三");
    l->setValueByKey("stoInPsn", "李四");
}

QStringList lineTokens(qint32 receiptId, int visible = 1) {
    QStringList out;
    const auto rs = cn().query("SELECT remark FROM sto_InDetail WHERE mainID = ? AND visible = ? ORDER BY id",
                               {receiptId, visible});
    for (const QVariantList& row : rs.visibleRows())
        out << row.at(0).toString();
    return out;
}

}  // namespace

class TestInstoreAdd : public ProductTest {
    Q_OBJECT

private slots:
    void cleanup() {
        disarmFailure(m_db->engine());
        docnumber::setReserveHook({});
    }

    void openingReservesTheNumberAndFillsTheFields() {
        var::autoPy = true;
        receipt(today() + "004");
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proInStore"));
        QVERIFY(list);
        list->bar()->clickTool("functionBand", "add");
        frmInstoreAdd* add = SharedForm<frmInstoreAdd>::current();
        QVERIFY(add);
        SuperList* l = add->fieldList1();
        QCOMPARE(add->windowTitle(), QString("新增型材入库单"));
        QCOMPARE(l->keyList().mid(0, l->elementCount()),
                 (QStringList{"token", "madeDate", "typeID", "submitCop", "submitPsn", "stoInCop", "stoInPsn",
                              "madeBy", "totalWeight", "remark"}));
        QCOMPARE(l->captionList().mid(0, l->elementCount()),
                 (QStringList{"单据编号", "入库日期", "入库类型", "交库单位", "交 库 人", "入库单位",
                              "入 库 人", "登 记 人", "总 重(t)", "备    注"}));
        // The number follows the newest live header; its row is the window's record.
        QCOMPARE(l->getValueByKey("token"), today() + "005");
        QVERIFY(add->id > 0);
        QCOMPARE(column("sto_In", add->id, "token").toString(), today() + "005");
        QVERIFY(column("sto_In", add->id, "madeBy").isNull());
        QCOMPARE(l->lockedList().mid(0, 2), (QList<bool>{true, false}));
        QCOMPARE(l->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(l->getComboKeyByKey("stoInCop").toString(), QString::number(m_l.dept));
        QVERIFY(l->getValueByKey("totalWeight").isEmpty());
        QVERIFY(!add->isChanged());
        // Pick lists: types and persons with their initials, departments as a tree, no admin.
        QCOMPARE(l->getValueByKey("typeID"), QString());
        l->setComboKeyByKey("typeID", m_l.typeBack);
        QCOMPARE(l->getValueByKey("typeID"), QString("T|退货入库"));
        l->setComboKeyByKey("stoInCop", m_l.subDept);
        QCOMPARE(l->getValueByKey("stoInCop"), QString("E|二库"));
        QCOMPARE(comboItems(l, "typeID"), (QStringList{"S|生产入库", "T|退货入库"}));
        // Every list in the Chinese code order, as the line grid's pick lists.
        QCOMPARE(comboItems(l, "stoInCop"), (QStringList{"C|财务部", "C|成品库", "E|二库"}));
        QCOMPARE(comboItems(l, "stoInPsn"), (QStringList{"L|李四", "W|王五", "Z|张三"}));
        QCOMPARE(comboItems(l, "submitPsn"), (QStringList{"李四", "王五", "张三"}));
        QCOMPARE(comboItems(l, "submitCop"), (QStringList{"二车间", "一车间"}));
        // The text limits come from the receipt table; the number column has none.
        QCOMPARE(qobject_cast<QLineEdit*>(l->editorAt(0))->maxLength(), 20);
        QCOMPARE(qobject_cast<QLineEdit*>(l->editorAt(8))->maxLength(), 32767);
        // The grid: caption, hidden id, bold headings, pick lists without headings.
        DataGrid* g = add->lineGrid();
        QCOMPARE(g->caption(), QString(" 入库产品明细"));
        QVERIFY(!g->column("id")->visible);
        QCOMPARE(g->column("备注")->width, 1500);
        QCOMPARE(g->column("重量(t)")->numberFormat, QString(".######"));
        QVERIFY(g->column("货位")->dropDown);
        QCOMPARE(g->column("货位")->dropDown->dataSource()->recordCount(), 2);
        QVERIFY(errorProcs().isEmpty());
    }

    // The checks stop at the first failure, in order, with their message and nothing written.
    void checksInTheirOrder_data() {
        QTest::addColumn<QString>("broken");
        QTest::addColumn<QString>("message");
        QTest::newRow("type") << "typeID"
                              << "请选择入库类型!";
        QTest::newRow("delivering unit") << "submitCop"
                                         << "请输入交库单位!";
        QTest::newRow("delivering person") << "submitPsn"
                                           << "请输入交库人!";
        QTest::newRow("receiving department") << "stoInCop"
                                              << "请选择入库单位!";
        QTest::newRow("total weight") << "totalWeight=abc"
                                      << "总重应为数字格式!";
        QTest::newRow("product code") << "产品编号"
                                      << "请选择产品编号!";
        QTest::newRow("cut length") << "定尺"
                                    << "请输入定尺!";
        QTest::newRow("colour") << "颜色"
                                << "请选择颜色!";
        QTest::newRow("position") << "货位"
                                  << "请选择货位!";
        QTest::newRow("unknown code") << "产品编号=X9"
                                      << "您输入的产品编号不存在!";
        QTest::newRow("unknown colour") << "颜色=金色"
                                        << "您输入的颜色不存在!";
        QTest::newRow("unknown alloy") << "合金牌=7075"
                                       << "您输入的合金牌不存在!";
        QTest::newRow("unknown position") << "货位=Z区"
                                          << "您输入的货位不存在!";
    }
    void checksInTheirOrder() {
        QFETCH(QString, broken);
        QFETCH(QString, message);
        frmInstoreAdd* add = openAdd();
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1"));
        typeLine(g, 1, goodLine("2"));
        const QString field = broken.section('=', 0, 0);
        const QString value = broken.section('=', 1);
        if (add->fieldList1()->keyList().contains(field)) {
            add->fieldList1()->setValueByKey(field, value);
        } else {
            // The second line breaks; its first failure is the one shown, on that line.
            typeInto(g, 1, g->columnIndex(field), value);
        }
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{message});
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 0);
        QVERIFY(column("sto_In", add->id, "madeBy").isNull());
        if (!add->fieldList1()->keyList().contains(field))
            QCOMPARE(g->row(), 1);
        QVERIFY(add->isChanged());
    }

    void gridRefusesWhatALineCannotHold() {
        frmInstoreAdd* add = openAdd();
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("产品编号"), "P100");
        typeInto(g, 0, g->columnIndex("支数"), "abc");
        QCOMPARE(frmAlert::shown(), QStringList{"数据格式不正确!"});
        add->lines().moveFirst();
        QVERIFY(add->lines().value("支数").isNull());
        // An emptied cell holds Null, not an empty text.
        typeInto(g, 0, g->columnIndex("批号"), "B1");
        typeInto(g, 0, g->columnIndex("批号"), "");
        add->lines().moveFirst();
        QVERIFY(add->lines().value("批号").isNull());
        // Esc while the grid has the focus does not close the window.
        g->focusGrid();
        QTest::keyClick(g->view(), Qt::Key_Escape);
        QVERIFY(SharedForm<frmInstoreAdd>::current());
    }

    // A value a cell or a header field refuses is never saved without a word: a refused cell keeps
    // the save from going on until it is corrected, and a header field refuses a pasted text it
    // would have to cut, or one holding a control character, whole.
    void refusedInputStopsTheSave_data() {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("refused");
        QTest::newRow("a remark longer than the line takes") << "备注" << QString(51, QChar(u'长'));
        QTest::newRow("a NUL inside a batch") << "批号" << QString("B") + QChar(0) + "7";
        QTest::newRow("an escape inside a remark") << "备注" << QString("a\x1b[0m");
    }
    void refusedInputStopsTheSave() {
        QFETCH(QString, heading);
        QFETCH(QString, refused);
        frmInstoreAdd* add = openAdd();
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1"));
        typeInto(g, 0, g->columnIndex(heading), refused);
        QCOMPARE(frmAlert::shown(), QStringList{"数据格式不正确!"});
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(messages(), QStringList{"第1行" + heading + "的数据格式不正确，请改正后再保存!"});
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 0);
        QVERIFY(column("sto_In", add->id, "madeBy").isNull());
        // The cell stands open with the refused text, to be corrected.
        QVERIFY(g->editor());
        QCOMPARE(g->editor()->text(), refused);
        QCOMPARE(g->col(), g->columnIndex(heading));
        typeInto(g, 0, g->columnIndex(heading), "改好");
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(frmAlert::shown().last(), QString("保存成功!"));
        const char* field = heading == "批号" ? "agreeNum" : "remark";
        QCOMPARE(cn().scalar(QString("SELECT %1 FROM sto_InDetail").arg(field)).toString(), QString("改好"));
    }

    void headerFieldsRefuseWhatTheyWouldCut_data() {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("message");
        QTest::newRow("longer than the field")
            << QString(51, QChar(u'厂')) << "交库单位最多只能输入50个字符!";
        QTest::newRow("a NUL") << QString("一") + QChar(0) + "厂"
                               << "交库单位不能含有控制字符!";
        QTest::newRow("fits") << QString(50, QChar(u'厂')) << QString();
    }
    void headerFieldsRefuseWhatTheyWouldCut() {
        QFETCH(QString, pasted);
        QFETCH(QString, message);
        frmInstoreAdd* add = openAdd();
        SuperList* l = add->fieldList1();
        l->setValueByKey("submitCop", "外协厂");
        l->setFocusByKey("submitCop");
        QCoreApplication::processEvents();
        QApplication::clipboard()->setText(pasted);
        if (QWidget* dropped = QApplication::activePopupWidget())  // the list dropped on entering
            dropped->close();
        auto* combo = qobject_cast<QComboBox*>(l->editorAt(int(l->keyList().indexOf("submitCop"))));
        QVERIFY(combo && combo->lineEdit());
        combo->lineEdit()->selectAll();  // as entering the field leaves it
        windowtest::press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(messages(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(l->getValueByKey("submitCop"), message.isEmpty() ? pasted : QString("外协厂"));
    }

    // Opening a cell and leaving it as it was is no change: closing asks nothing.
    void anUntouchedCellIsNoChange() {
        frmInstoreAdd* add = openAdd();
        DataGrid* g = add->lineGrid();
        typeInto(g, 0, g->columnIndex("备注"), "x");
        add->setChanged(false);
        QTableView* v = g->view();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                          v->visualRect(g->model()->index(0, g->columnIndex("备注"))).center());
        QTest::keyClick(v, Qt::Key_F2);
        QVERIFY(g->editor());
        QTest::keyClick(g->editor(), Qt::Key_Escape);
        QVERIFY(!g->editor());
        QVERIFY(!add->isChanged());
        QTest::keyClick(v, Qt::Key_F2);
        QTest::keyClick(g->editor(), Qt::Key_Backspace);
        QVERIFY(add->isChanged());
    }

    // A colour as long as the dictionary keeps them is taken by the line that picks it.
    void aLineTakesTheDictionarysLongestValues() {
        const QString colour(50, QChar(u'银'));
        cn().insert("INSERT INTO pro_OxColor (oxColor) VALUES (?)", {colour});
        frmInstoreAdd* add = openAdd();
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1"));
        typeInto(g, 0, g->columnIndex("颜色"), colour);
        QVERIFY(frmAlert::shown().isEmpty());
        add->bar()->clickTool("myBand", "save");
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(cn().scalar("SELECT oxColor FROM sto_InDetail").toString(), colour);
    }

    void totalWeightFollowsTheLines() {
        frmInstoreAdd* add = openAdd();
        DataGrid* g = add->lineGrid();
        const int w = g->columnIndex("重量(t)");
        typeInto(g, 0, w, "1.5");
        QCOMPARE(add->fieldList1()->getValueByKey("totalWeight"), QString("1.5"));
        typeInto(g, 1, g->columnIndex("备注"), "无重量");
        typeInto(g, 2, w, "0.25");
        QCOMPARE(add->fieldList1()->getValueByKey("totalWeight"), QString("1.75"));
        // Typed over by hand, then recomputed by the next edit.
        add->fieldList1()->setValueByKey("totalWeight", "9");
        typeInto(g, 2, w, "0.5");
        QCOMPARE(add->fieldList1()->getValueByKey("totalWeight"), QString("2"));
        // Deleting the line without a weight changes nothing, and marks nothing changed.
        add->setChanged(false);
        deleteLine(g, 1);
        QCOMPARE(add->lines().recordCount(), 2);
        QVERIFY(!add->isChanged());
        deleteLine(g, 1);
        QCOMPARE(add->fieldList1()->getValueByKey("totalWeight"), QString("1.5"));
        QVERIFY(add->isChanged());
        deleteLine(g, 0);
        QCOMPARE(add->fieldList1()->getValueByKey("totalWeight"), QString("0"));
    }

    void saveWritesTheReceiptAndItsLines() {
        var::autoPy = true;
        auto* list = qobject_cast<ListForm*>(FormFactory::open("proInStore"));
        frmInstoreAdd* add = openAdd();
        const qint32 id = add->id;
        SuperList* l = add->fieldList1();
        l->setComboKeyByKey("typeID", m_l.typeIn);
        l->setValueByKey("submitCop", "外协厂");  // typed, in no list
        l->setValueByKey("submitPsn", "张三");
        l->setValueByKey("stoInPsn", "L|李四");
        l->setValueByKey("remark", "{\\rtf1\\ansi 加急\\par}");
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1.25", "第一"));
        typeInto(g, 0, g->columnIndex("产品编号"), "  P100 ");
        typeInto(g, 0, g->columnIndex("批号"), " B-7 ");
        typeLine(
            g, 1,
            {{"产品编号", "P200"}, {"定尺", "4.5"}, {"颜色", "古铜"}, {"货位", "B区"}, {"备注", "第二"}});
        QVERIFY(add->isChanged());

        add->bar()->clickTool("myBand", "save");
        QVERIFY2(errorProcs().isEmpty(), qPrintable(errorProcs().join(',')));
        QCOMPARE(frmAlert::shown(), QStringList{"保存成功!"});
        QCOMPARE(add->id, id);
        QVERIFY(!add->isChanged());
        QCOMPARE(column("sto_In", id, "token").toString(), today() + "001");
        QCOMPARE(column("sto_In", id, "typeID").toInt(), m_l.typeIn);
        QCOMPARE(column("sto_In", id, "madeDate").toDateTime(),
                 QDateTime(cn().serverDate().date(), QTime(0, 0)));
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("外协厂"));
        QCOMPARE(column("sto_In", id, "stoInCop").toInt(), m_l.dept);
        QCOMPARE(column("sto_In", id, "stoInPsn").toString(), QString("李四"));
        QCOMPARE(column("sto_In", id, "madeBy").toString(), QString("王五"));
        QCOMPARE(column("sto_In", id, "totalWeight").toDouble(), 1.25);
        QCOMPARE(column("sto_In", id, "remarkTxt").toString().trimmed(), QString("加急"));
        QCOMPARE(column("sto_In", id, "valid").toInt(), 1);
        QCOMPARE(column("sto_In", id, "visible").toInt(), 1);
        const auto lines = cn().query(
            "SELECT token, fixSize, oxColor, metal, agreeNum, branchNum, bundleNum, posID, weight, remark "
            "FROM sto_InDetail WHERE mainID = ? ORDER BY id",
            {id});
        QCOMPARE(lines.recordCount(), 2);
        const QVariantList first = lines.visibleRows().at(0);
        const QVariantList second = lines.visibleRows().at(1);
        QCOMPARE(first.at(0).toString(), QString("P100"));  // trimmed
        QCOMPARE(first.at(4).toString(), QString("B-7"));
        QCOMPARE(first.at(7).toInt(), m_l.pos);
        QCOMPARE(second.at(1).toDouble(), 4.5);
        QVERIFY(second.at(3).isNull());  // no alloy, no batch: Null
        QVERIFY(second.at(4).isNull());
        QCOMPARE(second.at(5).toInt(), 0);  // empty pieces, bundles and weight: 0
        QCOMPARE(second.at(6).toInt(), 0);
        QCOMPARE(second.at(8).toDouble(), 0.0);
        QCOMPARE(second.at(7).toInt(), m_l.pos2);
        // The store knows the stored ids; the list shows the receipt.
        add->lines().moveFirst();
        QVERIFY(add->lines().value("id").toInt() > 0);
        QCOMPARE(list->recordCount, 1);

        // A second save rewrites the same rows, a deleted line is marked removed.
        typeInto(g, 0, g->columnIndex("支数"), "12");
        deleteLine(g, 1);
        typeLine(g, 1, goodLine("0.5", "第三"));
        add->bar()->clickTool("mnuBand", "save");
        QCOMPARE(count("SELECT count(*) FROM sto_In"), 1);
        QCOMPARE(lineTokens(id), (QStringList{"第一", "第三"}));
        QCOMPARE(lineTokens(id, 0), QStringList{"第二"});
        QCOMPARE(count("SELECT branchNum FROM sto_InDetail WHERE remark = '第一'"), 12);
        QVERIFY(add->removedLines().isEmpty());
        // Closing after the save asks nothing and keeps the receipt.
        QVERIFY(add->close());
        QCOMPARE(count("SELECT count(*) FROM sto_In WHERE valid = 1"), 1);
        QCOMPARE(messages(), QStringList());
    }

    // A line's position is looked up where the line is written: one removed from the dictionary
    // after the pick list was read refuses the save at its line, and a lookup that fails fails the
    // save; either way nothing is written and the window keeps what was typed.
    void positionLookedUpInTheSave_data() {
        QTest::addColumn<bool>("lookupFails");
        QTest::newRow("position removed meanwhile") << false;
        QTest::newRow("lookup fails") << true;
    }
    void positionLookedUpInTheSave() {
        QFETCH(bool, lookupFails);
        frmInstoreAdd* add = openAdd();
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1"));
        typeLine(g, 1, goodLine("2"));
        typeInto(g, 1, g->columnIndex("货位"), "B区");
        if (lookupFails)
            cn().execute("ALTER TABLE sto_Pos RENAME TO sto_Pos_away");
        else
            m_db->second().execute("UPDATE sto_Pos SET visible = 0 WHERE id = ?", {m_l.pos2});
        const bool saved = add->doSave();
        if (lookupFails)
            cn().execute("ALTER TABLE sto_Pos_away RENAME TO sto_Pos");
        QVERIFY(!saved);
        if (lookupFails) {
            QCOMPARE(errorProcs(), QStringList{"doSave"});
        } else {
            QCOMPARE(messages(), QStringList{"您输入的货位不存在!"});
            QCOMPARE(g->row(), 1);
            QVERIFY(errorProcs().isEmpty());
        }
        QVERIFY(frmAlert::shown().isEmpty());
        QVERIFY(add->isChanged());
        QVERIFY(column("sto_In", add->id, "madeBy").isNull());
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 0);
        QCOMPARE(add->lines().recordCount(), 2);
    }

    void saveAndNewStartsTheNextReceipt() {
        frmInstoreAdd* add = openAdd();
        const qint32 first = add->id;
        // Not saved (no type): nothing new, the same number.
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(messages(), QStringList{"请选择入库类型!"});
        QCOMPARE(add->id, first);
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "001");
        fillHeader(add);
        add->fieldList1()->setComboKeyByKey("stoInCop", m_l.subDept);
        typeLine(add->lineGrid(), 0, goodLine("2"));
        add->bar()->clickTool("myBand", "add");
        QCOMPARE(column("sto_In", first, "valid").toInt(), 1);
        SuperList* l = add->fieldList1();
        QVERIFY(add->id != first);
        QCOMPARE(l->getValueByKey("token"), today() + "002");
        QCOMPARE(column("sto_In", add->id, "token").toString(), today() + "002");
        QCOMPARE(l->getValueByKey("typeID"), QString());
        QCOMPARE(l->getValueByKey("submitCop"), QString());
        QCOMPARE(l->getValueByKey("stoInPsn"), QString());
        QCOMPARE(l->getValueByKey("totalWeight"), QString("0"));
        QCOMPARE(l->getValueByKey("madeBy"), QString("王五"));
        QCOMPARE(l->getComboKeyByKey("stoInCop").toString(), QString::number(m_l.dept));
        QCOMPARE(add->lines().recordCount(), 0);
        QVERIFY(!add->isChanged());
    }

    // 保存并新增's next number: on SQLite reserved inside the save's transaction (another
    // workstation sees the save and the number only together), on PostgreSQL after the save's
    // commit. When the saved number is the day's last, the save stays and the window is left
    // without a number, as a reservation that fails at opening leaves it.
    void saveAndNewReservesTheNextNumber_data() {
        QTest::addColumn<bool>("lastOfTheDay");
        QTest::newRow("the next number") << false;
        QTest::newRow("the day's last number saved") << true;
    }
    void saveAndNewReservesTheNextNumber() {
        QFETCH(bool, lastOfTheDay);
        frmInstoreAdd* add = openAdd();
        const qint32 first = add->id;
        const QString saved = today() + (lastOfTheDay ? "32767" : "001");
        cn().execute("UPDATE sto_In SET token = ? WHERE id = ?", {saved, first});
        add->fieldList1()->setValueByKey("token", saved);
        int savesSeenElsewhere = -1;
        docnumber::setReserveHook([&](orvo::db::Connection&) {
            savesSeenElsewhere =
                m_db->second().scalar("SELECT count(*) FROM sto_In WHERE madeBy IS NOT NULL").toInt();
        });
        fillHeader(add);
        typeLine(add->lineGrid(), 0, goodLine("2"));
        add->bar()->clickTool("myBand", "add");
        docnumber::setReserveHook({});
        QCOMPARE(column("sto_In", first, "valid").toInt(), 1);
        QCOMPARE(column("sto_In", first, "token").toString(), saved);
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 1);
        QVERIFY(!add->isChanged());
        if (lastOfTheDay) {
            QCOMPARE(errorProcs(), QStringList{"setNewToken"});
            QCOMPARE(add->id, 0);
            QCOMPARE(add->fieldList1()->getValueByKey("token"), QString());
            QCOMPARE(count("SELECT count(*) FROM sto_In"), 1);
            return;
        }
        QVERIFY(errorProcs().isEmpty());
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "002");
        QCOMPARE(column("sto_In", add->id, "token").toString(), today() + "002");
        QVERIFY(column("sto_In", add->id, "madeBy").isNull());
        QCOMPARE(savesSeenElsewhere, m_db->engine() == orvo::db::Engine::SQLite ? 0 : 1);
    }

    void closingRemovesAnUnusedReservation() {
        // Untouched: the reserved row goes, and its number is issued again.
        frmInstoreAdd* add = openAdd();
        const qint32 reserved = add->id;
        QVERIFY(add->close());
        QVERIFY(column("sto_In", reserved, "token").isNull());
        add = openAdd();
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "001");

        // With changes: Cancel stays, Yes with a failing check stays, No closes and removes it.
        add->fieldList1()->setValueByKey("submitCop", "一车间");
        QVERIFY(add->isChanged());
        answer({orvo::ui::AnswerCancel});
        QVERIFY(!add->close());
        answer({orvo::ui::AnswerYes});
        QVERIFY(!add->close());
        QCOMPARE(messages(), (QStringList{"是否保存当前记录!", "是否保存当前记录!", "请选择入库类型!"}));
        QCOMPARE(count("SELECT count(*) FROM sto_In"), 1);
        answer({orvo::ui::AnswerNo});
        QVERIFY(add->close());
        QCOMPARE(count("SELECT count(*) FROM sto_In"), 0);

        // Saved once, then changed and closed with No: the receipt stays as last saved.
        add = openAdd();
        fillHeader(add);
        QVERIFY(add->doSave());
        add->fieldList1()->setValueByKey("submitCop", "二车间");
        answer({orvo::ui::AnswerNo});
        QVERIFY(add->close());
        QCOMPARE(count("SELECT count(*) FROM sto_In WHERE submitCop = '一车间' AND valid = 1"), 1);
    }

    // The third line cannot be written: nothing of the attempt stays, the window keeps what was
    // typed and what is pending, and the next save stores everything once.
    void failureAtTheThirdLineWritesNothing() {
        frmInstoreAdd* add = openAdd();
        const qint32 id = add->id;
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1", "一"));
        typeLine(g, 1, goodLine("1", "二"));
        QVERIFY(add->doSave());
        deleteLine(g, 1);
        add->fieldList1()->setValueByKey("submitCop", "二车间");
        typeLine(g, 1, goodLine("1", "三"));
        typeLine(g, 2, goodLine("1", "boom"));
        armFailure(m_db->engine());
        frmAlert::reset();
        QVERIFY(!add->doSave());
        QCOMPARE(errorProcs(), QStringList{"doSave"});
        QVERIFY(!cn().inTransaction());
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("一车间"));
        QCOMPARE(lineTokens(id), (QStringList{"一", "二"}));
        QVERIFY(add->isChanged());
        QCOMPARE(add->removedLines().size(), 1);
        add->lines().moveLast();
        QCOMPARE(add->lines().value("id").toInt(), 0);
        add->lines().movePrevious();
        QCOMPARE(add->lines().value("id").toInt(), 0);
        QVERIFY(frmAlert::shown().isEmpty());

        disarmFailure(m_db->engine());
        typeInto(g, 2, g->columnIndex("备注"), "四");
        QVERIFY(add->doSave());
        QCOMPARE(column("sto_In", id, "submitCop").toString(), QString("二车间"));
        QCOMPARE(lineTokens(id), (QStringList{"一", "三", "四"}));
        QCOMPARE(lineTokens(id, 0), QStringList{"二"});
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 4);
    }

    // What runs after the commit fails (the list cannot be opened, the server is not there): the
    // save stays made, and saving again inserts nothing a second time.
    void failureAfterTheCommitKeepsTheSave() {
        FormFactory::registerForm("proInStore", "frmInStoreList", []() -> QWidget* {
            throw orvo::db::DbError(orvo::db::DbError::Failed, "test", "the list cannot open");
        });
        frmInstoreAdd* add = openAdd();
        fillHeader(add);
        DataGrid* g = add->lineGrid();
        typeLine(g, 0, goodLine("1", "一"));
        typeLine(g, 1, goodLine("2", "二"));
        QVERIFY(add->doSave());
        QCOMPARE(frmError::shown().size(), 1);  // the stock request found no server
        QCOMPARE(frmError::shown().first().procName, QString("updateProStoreInfo"));
        QVERIFY(!add->isChanged());
        typeInto(g, 1, g->columnIndex("支数"), "3");
        QVERIFY(add->doSave());
        QCOMPARE(count("SELECT count(*) FROM sto_In"), 1);
        QCOMPARE(count("SELECT count(*) FROM sto_InDetail"), 2);
        QCOMPARE(count("SELECT branchNum FROM sto_InDetail WHERE remark = '二'"), 3);
    }

    // A number that cannot be reserved: the error dialog, an empty number; the save reserves first
    // and stores nothing while it cannot.
    void aNumberThatCannotBeReserved() {
        const qint32 last = receipt(today() + "32767");
        frmInstoreAdd* add = openAdd();
        QVERIFY(add);
        QCOMPARE(errorProcs(), QStringList{"setNewToken"});
        QCOMPARE(add->id, 0);
        QCOMPARE(add->fieldList1()->getValueByKey("token"), QString());
        fillHeader(add);
        QVERIFY(!add->doSave());
        QCOMPARE(errorProcs(), (QStringList{"setNewToken", "setNewToken"}));
        QCOMPARE(count("SELECT count(*) FROM sto_In"), 1);
        // Once a number is free again, the save takes it.
        cn().execute("UPDATE sto_In SET visible = 0 WHERE id = ?", {last});
        cn().execute("UPDATE sto_In SET token = ? WHERE id = ?", {today() + "099", last});
        cn().execute("UPDATE sto_In SET visible = 1 WHERE id = ?", {last});
        QVERIFY(add->doSave());
        QCOMPARE(add->fieldList1()->getValueByKey("token"), today() + "100");
        QCOMPARE(column("sto_In", add->id, "token").toString(), today() + "100");
        QCOMPARE(column("sto_In", add->id, "valid").toInt(), 1);
    }

    void printsTheReceiptAsShown() {
        var::autoPy = true;
        frmInstoreAdd* add = openAdd();
        add->fieldList1()->setComboKeyByKey("typeID", m_l.typeIn);
        add->fieldList1()->setValueByKey("submitCop", "一车间");
        typeLine(add->lineGrid(), 0, goodLine("1"));
        typeLine(add->lineGrid(), 1, goodLine("2"));
        add->bar()->clickTool("myBand", "print");
        rptAutoReport* report = rptAutoReport::current();
        QVERIFY(report);
        QCOMPARE(report->title, QString("型材入库单"));
        QCOMPARE(report->formCaption, QString("打印预览"));
        QCOMPARE(report->ColCount, 2);
        QStringList items;
        for (const auto& [key, value] : report->dicArray)
            items << key + "=" + value;
        const QString token = today() + "001";
        QCOMPARE(items.mid(0, 7),
                 (QStringList{"单据编号=" + token, "入库日期=" + add->fieldList1()->getValueByKey("madeDate"),
                              "入库类型=生产入库", "交库单位=一车间", "交 库 人=", "入库单位=成品库",
                              "入 库 人="}));
        QCOMPARE(report->DBGrid.data(), add->lineGrid());
        QVERIFY(add->isChanged());  // printing saves nothing
        QVERIFY(column("sto_In", add->id, "madeBy").isNull());
    }
};

ORVO_TEST_MAIN(TestInstoreAdd)
#include "tst_instoreadd.moc"
