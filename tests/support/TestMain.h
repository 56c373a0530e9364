#pragma once
// Every test file of a folder is compiled into one program (one translation unit, so that the
// headers are read once); ctest names the test class to run as the program's first argument.
// A test file ends with ORVO_TEST_MAIN(Class) or ORVO_TEST_GUILESS_MAIN(Class) where a lone test
// would end with QTEST_MAIN / QTEST_GUILESS_MAIN; the class runs exactly as it would there.

#include <QStringList>
#include <QtTest>

namespace orvo::test {

using TestRun = int (*)(int argc, char** argv);

// Registers the run of the test class of `file` (tst_name.cpp is run as "name").
bool registerTest(const char* file, TestRun run);

// The program's main: runs the test its first argument names, with that argument taken away;
// a program of one test runs it without a name.
int runNamedTest(int argc, char** argv);

// The arguments that start this program again as the test running now, followed by `arguments`
// (for tests that start copies of themselves).
QStringList selfArguments(const QStringList& arguments);

}  // namespace orvo::test

#define ORVO_TEST_WRAPPER(TestObject, ...)                                 \
    static int orvoTestRun_##TestObject(int argc, char* argv[]) {          \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>(); \
        __VA_ARGS__                                                        \
        TestObject tc;                                                     \
        QTEST_SET_MAIN_SOURCE_PATH                                         \
        return QTest::qExec(&tc, argc, argv);                              \
    }                                                                      \
    [[maybe_unused]] static const bool orvoTestRegistered_##TestObject =   \
        orvo::test::registerTest(__FILE__, orvoTestRun_##TestObject);

#define ORVO_TEST_MAIN(TestObject) ORVO_TEST_WRAPPER(TestObject, QTEST_MAIN_SETUP())
#define ORVO_TEST_GUILESS_MAIN(TestObject) ORVO_TEST_WRAPPER(TestObject, QTEST_QAPP_SETUP(QCoreApplication))
