/*
 * Static initialisers in the test files fill one map from short test name to run function before
 * main starts. The program's main then looks up its first argument there and passes the remaining
 * arguments on. The chosen name is kept, so a test can build the arguments that start its own
 * program again. Both stores are function-local statics and so exist whichever file's initialiser
 * runs first.
 */
#include "tests/support/TestMain.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace orvo::test {

namespace {

std::map<std::string, TestRun>& registry() {
    static std::map<std::string, TestRun> tests;
    return tests;
}

std::string& running() {
    static std::string name;
    return name;
}

// For example tests/tools/tst_dbpass.cpp loses its folders, then tst_, then everything from the
// first dot, which leaves dbpass.
std::string testName(const char* file) {
    std::string name(file);
    const std::size_t slash = name.find_last_of('/');
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    if (name.rfind("tst_", 0) == 0)
        name.erase(0, 4);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

}  // namespace

bool registerTest(const char* file, TestRun run) {
    registry()[testName(file)] = run;
    return true;
}

int runNamedTest(int argc, char** argv) {
    const auto& tests = registry();
    if (argc >= 2) {
        const auto found = tests.find(argv[1]);
        if (found != tests.end()) {
            running() = found->first;
            std::vector<char*> rest{argv[0]};
            rest.insert(rest.end(), argv + 2, argv + argc);
            // argv ends with a null pointer that argc does not count, hence argc - 1 for the
            // shortened list.
            rest.push_back(nullptr);
            return found->second(argc - 1, rest.data());
        }
    }
    if (tests.size() == 1)
        return tests.begin()->second(argc, argv);
    std::fprintf(stderr, "Name the test to run first; this program holds:\n");
    for (const auto& [name, run] : tests)
        std::fprintf(stderr, "  %s\n", name.c_str());
    return 2;
}

QStringList selfArguments(const QStringList& arguments) {
    if (running().empty())
        return arguments;
    return QStringList{QString::fromStdString(running())} + arguments;
}

}  // namespace orvo::test
