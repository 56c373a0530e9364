/*
 * Fills, checks, reads back, clears and prints the field list of the person windows through free
 * functions that keep no state of their own and work on the SuperList they are handed. Fields are
 * addressed by key, and the keys are mostly the column names of table person, so the fields must
 * have been appended before anything else here is called. On the way to the database checkData
 * decides whether the values may go on and headerValues turns them into columns; on the way back
 * loadPerson puts a stored row under the same keys.
 */
#include "client/organisation/PersonFields.h"

#include "client/core/Administrator.h"
#include "client/core/DE.h"
#include "client/core/GetPY.h"
#include "client/core/MainClassData.h"
#include "client/core/MainClassUi.h"
#include "client/forms/FormKit.h"
#include "client/reports/AutoReport.h"
#include "controls/SuperList.h"
#include "platform/db/Sql.h"
#include "platform/ui/Messages.h"

namespace orvo::client::psnfields {

using controls::SuperList;

namespace {

// Both the start value of the birthday field and the value clearFields puts back, so a date nobody
// touches goes into the save as this one.
const QString kDefaultBirthday = QStringLiteral("1975-10-10");
// The administrator's row: never listed, picked or edited by the person windows.
const QString kNotAdmin = administrator::notAdministrator();

// The card's items: caption and the field shown.
const char* const kCard[][2] = {{"姓    名", "name"},     {"帐    号", "account"}, {"性    别", "gender"},
                                {"部    门", "deptID"},   {"职    务", "job"},     {"职    称", "title"},
                                {"出生日期", "birthday"}, {"籍    贯", "born"}};

// The message comes first and the focus second, so the user lands in the field after closing the
// box. An error while focusing is swallowed, because the refusal has already been told.
void information(SuperList* list, const QString& text, const QString& focusKey) {
    ui::Messages::show(text, ui::Buttons::OK, ui::Icon::Information);
    formkit::ignoringErrors([&] { list->setFocusByKey(focusKey); });
}

// The distinct values of a column over the live persons other than the administrator.
void addPickList(SuperList* list, const QString& column) {
    // The column name is put into the SQL text in four places and cannot be bound as a parameter,
    // so callers must pass a fixed identifier and no user input.
    const db::Recordset rows = DE::cn().query(
        QStringLiteral(
            "SELECT DISTINCT %1 FROM person WHERE visible = 1 AND %2 AND %1 IS NOT NULL AND %1 <> '' "
            "ORDER BY %1")
            .arg(column, kNotAdmin));
    // The items carry an empty key because these columns store the text itself, not an id. A new
    // text joins the list once a live person has been saved with it and the fields are built
    // again.
    for (const QVariantList& row : rows.visibleRows())
        list->AddListItem(column, QString(), formkit::cellText(row.at(0)));
}

}  // namespace

// Table, list key and sizes are the same for every caller. The setup is returned by value, so a
// window can still adjust its own copy, as the entry window does with menuPrint.
RecordSetup recordSetup(const QString& formName, const QString& caption) {
    RecordSetup setup;
    setup.formName = formName;
    setup.caption = caption;
    setup.toolbarCaption = QStringLiteral("人员资料");
    setup.listMargin = 150;
    setup.rtfHeight = 2000;
    setup.headerTable = QStringLiteral("person");
    setup.listKey = QStringLiteral("psnMng");
    return setup;
}

// Each field is appended before its items are added, since the items name their field by key. The
// keys equal the column names, which lets headerValues and loadPerson use one string for both
// sides.
QHash<qint32, QString> setDateStru(SuperList* list, Window window) {
    list->setEditEventEnabled(false);
    db::Connection& cn = DE::cn();
    // Sizes outside 1 to 32767 become 0, the value that fields without a limit pass too. A size of
    // 50 stays 50, while 65535 gives 0 instead of wrapping to a negative number in the 16-bit
    // argument.
    auto limit = [&cn](const char* column) -> qint16 {
        const int size = cn.definedSize(QStringLiteral("person"), QLatin1String(column));
        return size > 0 && size < 32768 ? qint16(size) : qint16(0);
    };
    list->append(QStringLiteral("姓    名"), QStringLiteral("name"), SuperList::kelText, QString(),
                 limit("name"));
    list->append(QStringLiteral("帐    号"), QStringLiteral("account"), SuperList::kelText, QString(),
                 limit("account"));
    if (window == Window::Entry) {
        // The password itself is stored as a digest of far more characters than anyone types.
        list->append(QStringLiteral("密    码"), QStringLiteral("password"), SuperList::kelText, QString(),
                     50, false, false, SuperList::Folder_Close, true);
    } else {
        // Here the field holds a choice and no password: key 0 clears, key 1 keeps. Neither
        // loadPerson nor headerValues touches it, so acting on the choice is left to the window.
        list->append(QStringLiteral("清除密码"), QStringLiteral("password"), SuperList::kelcombo);
        list->AddListItem(QStringLiteral("password"), QStringLiteral("0"), QStringLiteral("清除"), 0, false);
        list->AddListItem(QStringLiteral("password"), QStringLiteral("1"), QStringLiteral("保留"), 0, true);
    }
    list->append(QStringLiteral("性    别"), QStringLiteral("gender"), SuperList::kelcombo, QString(), 0,
                 false, true);
    list->append(QStringLiteral("部    门"), QStringLiteral("deptID"), SuperList::kelcombo, QString(), 0,
                 false, true, SuperList::Folder_Close);
    list->append(QStringLiteral("职    务"), QStringLiteral("job"), SuperList::kelcombotext, QString(),
                 limit("job"));
    list->append(QStringLiteral("职    称"), QStringLiteral("title"), SuperList::kelcombotext, QString(),
                 limit("title"));
    list->append(QStringLiteral("出生日期"), QStringLiteral("birthday"), SuperList::kelDate, kDefaultBirthday,
                 0, false, false, SuperList::Folder_Close, false, true);
    list->append(QStringLiteral("籍    贯"), QStringLiteral("born"), SuperList::kelText, QString(),
                 limit("born"));
    list->append(QStringLiteral("简    历"), QStringLiteral("resume"), SuperList::kelRtf);
    const int genderImage = window == Window::Entry ? SuperList::Folder_Open : SuperList::Folder_Close;
    // Gender is stored as the word itself, so these items have no key, unlike the departments
    // below.
    for (const QString& gender : {QStringLiteral("男"), QStringLiteral("女")})
        list->AddListItem(QStringLiteral("gender"), QString(), gender, 0, false, genderImage);

    // The departments as an indented tree, read by one query.
    QHash<qint32, QString> names;
    for (const formkit::TreeNode& dept : formkit::liveTree(
             cn, QStringLiteral("department"), QStringLiteral("deptName"), QStringLiteral("topID"))) {
        // The plain name goes into the result and the prefixed one into the list. A department
        // with id 7 at depth 2 becomes an item with key "7" and indent 2, and the caller can look
        // up 7 to print it without the prefix.
        names.insert(dept.id, dept.name);
        list->AddListItem(QStringLiteral("deptID"), QString::number(dept.id),
                          GetPY::addPYPrefix(QString(dept.name)), qint16(dept.depth), false,
                          SuperList::Folder_Close);
    }
    addPickList(list, QStringLiteral("job"));
    addPickList(list, QStringLiteral("title"));
    // Locking comes last, after all fields and items are in place; the edit window starts locked,
    // the entry window open.
    list->setLocked(window == Window::Edit);
    return names;
}

// The first failing check ends the function, so the user gets one message at a time. The tests on
// the texts run before the two that query the database, so an empty name or account is not
// searched for.
bool checkData(SuperList* list, qint32 id, Window window) {
    const QString name = list->getValueByKey(QStringLiteral("name"));
    const QString account = list->getValueByKey(QStringLiteral("account"));
    // Trimming serves the test alone: a name of blanks is refused, but a name with blanks around
    // it is searched for and stored as typed.
    if (name.trimmed().isEmpty()) {
        information(list, QStringLiteral("姓名不能为空!"), QStringLiteral("name"));
        return false;
    }
    if (name.trimmed() == QStringLiteral("系统认管理员")) {
        information(list, QStringLiteral("'系统认管理员'已经存在!"), QStringLiteral("name"));
        return false;
    }
    if (account.trimmed().isEmpty()) {
        information(list, QStringLiteral("帐号不能为空!"), QStringLiteral("account"));
        return false;
    }
    if (administrator::isAccount(account)) {
        information(list,
                    window == Window::Entry ? QStringLiteral("帐号admin为系统管理员帐号!")
                                            : QStringLiteral("帐号'admin'已经存在!"),
                    QStringLiteral("account"));
        return false;
    }
    // A check that could not ask the database has shown its error and stops the save.
    bool failed = false;
    // The check must answer true when the query fails as well, because failed is looked at only
    // inside the branch. True with failed set stops the save without a second message; true
    // without it means the name is taken.
    if (mainClass::checkNameExist(name, id, &failed)) {
        if (!failed)
            information(list, QStringLiteral("该姓名已存在,请修改后再保存!"), QStringLiteral("name"));
        return false;
    }
    if (mainClass::checkAccountExist(account, id, &failed)) {
        if (!failed)
            information(list, QStringLiteral("该帐号已存在,请修改后再保存!"), QStringLiteral("account"));
        return false;
    }
    // In the edit window this key holds the clear or keep choice, so the test applies to new
    // persons alone. The text is not trimmed, so blanks count as password characters.
    if (window == Window::Entry && list->getValueByKey(QStringLiteral("password")).isEmpty()) {
        information(list, QStringLiteral("密码不能为空,请修改后再作保存!"), QStringLiteral("password"));
        return false;
    }
    return true;
}

ColumnValues headerValues(SuperList* list) {
    ColumnValues values;
    for (const char* key : {"name", "account", "gender", "job", "title", "born"})
        values << qMakePair(QString::fromLatin1(key),
                            QVariant(list->getValueByKey(QString::fromLatin1(key))));
    // No department chosen is stored as 0, the value every reader takes for "none".
    values << qMakePair(
        QStringLiteral("deptID"),
        QVariant(formkit::storedKey(list, QStringLiteral("deptID")).toString().trimmed().toInt()));
    // Text that gives no valid date is written as Null. checkData does not look at the birthday,
    // so such a text does not stop the save.
    const QDate birthday = SuperList::textToDate(list->getValueByKey(QStringLiteral("birthday")));
    values << qMakePair(QStringLiteral("birthday"), birthday.isValid() ? QVariant(birthday) : QVariant());
    // The résumé is stored twice, as rich text and as the plain text taken from it. Both come from
    // the same reading; writing one column without the other would let them drift apart.
    const QString resume = list->getValueByKey(QStringLiteral("resume"));
    values << qMakePair(QStringLiteral("resume"), QVariant(resume));
    values << qMakePair(QStringLiteral("resumeTxt"), QVariant(list->RtfToText(resume)));
    // The reads of person in these functions ask for visible = 1, so a row written without it
    // could drop out of the lists and of loadPerson.
    values << qMakePair(QStringLiteral("visible"), QVariant(1));
    return values;
}

// When no row is found, the function returns before it touches a field or an output argument. The
// previous person's values are then still shown, and the caller has to call clearFields.
bool loadPerson(SuperList* list, qint32 id, QString* captionText, QString* storedAccount) {
    const db::Recordset row = DE::cn().query(
        QStringLiteral("SELECT * FROM person WHERE visible = 1 AND %1 AND id = ?").arg(kNotAdmin) +
            db::Sql::limit(1),
        {id});
    if (row.recordCount() == 0)
        return false;
    for (const char* key : {"name", "account", "gender", "job", "title", "born"})
        list->setValueByKey(QString::fromLatin1(key), formkit::cellText(row.value(QString::fromLatin1(key))));
    list->setValueByKey(QStringLiteral("resume"), formkit::cellText(row.value(QStringLiteral("resume"))));
    const QVariant birthday = row.value(QStringLiteral("birthday"));
    // A Null birthday empties the field; left alone, it would keep the default date or that of the
    // person loaded before.
    list->setValueByKey(QStringLiteral("birthday"),
                        birthday.isNull() ? QVariant() : QVariant(mainClass::formatDate(birthday)));
    // A department no longer reachable in the tree is kept under its name; 0 is none.
    const qint32 dept = row.value(QStringLiteral("deptID")).toInt();
    QVariant deptName;
    // This query has no visible condition, so a deleted department still gives its name. With
    // deptID 0 no query runs and the name stays empty.
    if (dept != 0)
        deptName = DE::cn().scalar(QStringLiteral("SELECT deptName FROM department WHERE id = ?"), {dept});
    // headerValues reads the department through storedKey, the counterpart of this call. Setting
    // the field's text alone would give the save no id to write back.
    formkit::showStoredKey(list, QStringLiteral("deptID"),
                           dept != 0 ? QVariant(QString::number(dept)) : QVariant(),
                           GetPY::addPYPrefix(deptName));
    *captionText = formkit::cellText(row.value(QStringLiteral("name")));
    *storedAccount = formkit::cellText(row.value(QStringLiteral("account")));
    return true;
}

void clearFields(SuperList* list, Window window) {
    for (const char* key : {"name", "account", "gender", "job", "title", "born", "resume"})
        list->setValueByKey(QString::fromLatin1(key), QString());
    // The edit window's password choice stays as the user left it.
    if (window == Window::Entry)
        list->setValueByKey(QStringLiteral("password"), QString());
    // The department is emptied through its key, since its items are keyed by department id and
    // the save reads the key.
    list->setComboKeyByKey(QStringLiteral("deptID"), QString());
    list->setValueByKey(QStringLiteral("birthday"), kDefaultBirthday);
}

// An empty result is the one sign of failure, so callers must take it as "change nothing" and
// cannot tell a cancel from a refused input. Cancelling shows no message.
QString askNewPassword(SuperList* list) {
    ui::DialogRequest request;
    request.kind = ui::DialogKind::NewPassword;
    request.title = QStringLiteral("设置新密码");
    const ui::DialogAnswer answer = ui::Messages::dialog(request);
    if (!answer.accepted)
        return QString();
    // This test has to come before the comparison: two empty texts are equal and would pass it.
    if (answer.text.isEmpty()) {
        information(list, QStringLiteral("密码不能为空,请修改后再作保存!"), QStringLiteral("password"));
        return QString();
    }
    if (answer.text != answer.confirmation) {
        information(list, QStringLiteral("输入的密码与确认密码不同,请修改后再作保存!"),
                    QStringLiteral("password"));
        return QString();
    }
    return answer.text;
}

// The values come from the fields and not from the database, so changes not yet saved are printed
// too.
void printCard(SuperList* list, const QString& deptName) {
    AutoReport job;
    job.sKeyWidth = 1800;
    job.title = QStringLiteral("人员信息");
    job.formCaption = QStringLiteral("打印预览");
    job.ColCount = 1;
    for (const auto& item : kCard) {
        const QString key = QString::fromLatin1(item[1]);
        // A department kept from the stored record prints under the name it shows.
        QString shown = list->getValueByKey(key);
        // Three cases: a field other than deptID prints as shown; the department prints as
        // deptName when the caller knows it; with an empty deptName the shown text is used after
        // its prefix is removed.
        job.AddHeadItem(QString::fromUtf8(item[0]), key != QLatin1String("deptID") ? shown
                                                    : deptName.isEmpty() ? GetPY::removePYPrefix(shown)
                                                                         : deptName);
    }
    job.ShowReport();
}

}  // namespace orvo::client::psnfields
