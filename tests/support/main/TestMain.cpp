/*
 * Hands the program's arguments to the registry and returns its result.
 */
#include "tests/support/TestMain.h"

int main(int argc, char** argv) {
    return orvo::test::runNamedTest(argc, argv);
}
