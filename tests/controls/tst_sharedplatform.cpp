// The control library and the program share one platform: the message service the library speaks
// through is the program's own, held by the platform's shared library and by nothing else.
#include "controls/SuperList.h"
#include "platform/core/Ticker.h"
#include "platform/ui/Messages.h"
#include "tests/support/TestMain.h"

#include <QFileInfo>
#include <QTest>

#include <dlfcn.h>

using orvo::ui::Messages;

namespace {

// The file that holds the code at an address, and the symbol's name there.
struct Holder {
    QString file;
    QByteArray symbol;
    void* address = nullptr;
};

Holder holderOf(void* address) {
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return {QFileInfo(QString::fromLocal8Bit(info.dli_fname)).fileName(), QByteArray(info.dli_sname),
            info.dli_saddr};
}

}  // namespace

class TestSharedPlatform : public QObject {
    Q_OBJECT
private slots:
    void init() { Messages::reset(); }

    // A box the control shows is the program's: its answer comes from the program's script, and
    // the program sees what was asked.
    void oneMessageServiceForProgramAndLibrary() {
        int asked = 0;
        Messages::setAnswerer([&](const orvo::ui::MessageRequest&) {
            ++asked;
            return int(orvo::ui::AnswerOK);
        });
        orvo::controls::SuperList list;
        list.append(QStringLiteral("名称"), QStringLiteral("name"));
        list.append(QStringLiteral("另一个"), QStringLiteral("NAME"));
        QCOMPARE(asked, 1);
        QCOMPARE(Messages::shown().size(), 1);
        QCOMPARE(Messages::shown().first().text, QStringLiteral("该键值已存在!"));
        QCOMPARE(list.elementCount(), 1);
    }

    // The platform symbols the control library uses resolve in the platform's libraries, to the
    // very code the program calls; the library carries no copy of its own.
    void theLibraryCarriesNoPlatformCopy_data() {
        QTest::addColumn<void*>("programAddress");
        QTest::addColumn<QString>("library");
        using ShowFn = int (*)(const orvo::ui::MessageRequest&, QWidget*);
        QTest::newRow("message service")
            << reinterpret_cast<void*>(static_cast<ShowFn>(&Messages::show)) << "liborvo_platform_ui.so";
        QTest::newRow("ticker clock")
            << reinterpret_cast<void*>(&orvo::core::Ticker::isManual) << "liborvo_platform_core.so";
    }
    void theLibraryCarriesNoPlatformCopy() {
        QFETCH(void*, programAddress);
        QFETCH(QString, library);
        const Holder program = holderOf(programAddress);
        QCOMPARE(program.file, library);
        QVERIFY(!program.symbol.isEmpty());

        void* list = dlopen("liblist.so", RTLD_LAZY | RTLD_NOLOAD);
        QVERIFY2(list, dlerror());
        // Looked up through the control library: the library itself first, then what it loads.
        void* seenByList = dlsym(list, program.symbol.constData());
        dlclose(list);
        QVERIFY(seenByList);
        QCOMPARE(seenByList, program.address);
        QCOMPARE(holderOf(seenByList).file, library);
    }
};

ORVO_TEST_MAIN(TestSharedPlatform)
#include "tst_sharedplatform.moc"
