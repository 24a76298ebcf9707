/*
 * Entry point of each test executable; the registry picks which test runs.
 */
#include "testmain.h"

int main(int argc, char **argv)
{
    return TestSupport::runRegisteredTest(argc, argv);
}
