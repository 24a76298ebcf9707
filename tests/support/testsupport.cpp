/*
 * Gives each test process a throwaway home and runtime folder, and picks which registered test to
 * run from the command line. prepareEnvironment makes one temporary directory, points HOME and
 * XDG_RUNTIME_DIR into it and deletes it at exit, and homePath reports it. registerTest keys each
 * runner by its source file's base name. runRegisteredTest lists those names, runs the one named,
 * or runs the only one there is.
 */
#include "testmain.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace TestSupport {

static QTemporaryDir *s_home = nullptr;

void prepareEnvironment()
{
    // Repeated calls keep the first folder and environment.
    if (s_home)
        return;
    s_home = new QTemporaryDir(QDir::tempPath() + "/milvor2-test-home-XXXXXX");
    const QByteArray home = QFile::encodeName(s_home->path());
    qputenv("HOME", home);
    const QString runtime = s_home->path() + "/runtime";
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    std::atexit([] { delete s_home; s_home = nullptr; });
}

QString homePath()
{
    return s_home ? s_home->path() : QDir::homePath();
}

namespace {
// A function-local static is built on first use, so registrations made from other files' static
// initializers find it ready whatever order those run in.
std::map<std::string, TestRunner> &registeredTests()
{
    static std::map<std::string, TestRunner> tests;
    return tests;
}
}

bool registerTest(const char *sourceFile, TestRunner run)
{
    std::string name = sourceFile;
    // "tests/ui/tst_dock.cpp" becomes "tst_dock"; the first dot ends the name, so "a.b.cpp"
    // becomes "a".
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos)
        name.erase(dot);
    if (!registeredTests().emplace(name, run).second) {
        std::fprintf(stderr, "two tests named %s in one executable\n", name.c_str());
        std::abort();
    }
    return true;
}

int runRegisteredTest(int argc, char **argv)
{
    const auto &tests = registeredTests();
    if (argc > 1 && std::strcmp(argv[1], "-tests") == 0) {
        for (const auto &test : tests)
            std::printf("%s\n", test.first.c_str());
        return 0;
    }
    if (argc > 1) {
        const auto test = tests.find(argv[1]);
        if (test != tests.end()) {
            // The test's own arguments follow its name.
            argv[1] = argv[0];
            // "prog tst_dock -v2" reaches the test as "prog -v2" with argc 2.
            return test->second(argc - 1, argv + 1);
        }
    }
    // With a single test, every argument passes through unchanged.
    if (tests.size() == 1)
        return tests.begin()->second(argc, argv);
    std::fprintf(stderr, "usage: %s <test> [QTest arguments]; %s -tests lists the tests\n", argv[0], argv[0]);
    return 2;
}

}
