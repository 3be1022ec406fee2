#pragma once
// Tests that need a second process start their own executable again as a
// named child: the child's routine runs in place of the tests, so a normal
// run neither runs nor skips it.
//
//   TAVEX_TEST_CHILD(RegistryReader) {
//     tavex::testing::ChildCheck(value == 5, "value");
//     return tavex::testing::ChildResult();
//   }
//   ...
//   QProcess p;
//   tavex::testing::StartChild(p, "RegistryReader", env);
//
// (Header only: the test main runs the child; the tests start it.)

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tavex::testing {

using TChildMain = int (*)();

inline std::map<std::string, TChildMain>& Children() {
  static std::map<std::string, TChildMain> children;
  return children;
}

struct TChildRegistrar {
  TChildRegistrar(const char* name, TChildMain main) { Children()[name] = main; }
};

// The variable that names the child a process is to be.
inline constexpr const char* kChildVariable = "TAVEX_TEST_CHILD";

inline int& ChildFailures() {
  static int failures = 0;
  return failures;
}

// Notes a failed check of the child on its output (which the parent reads).
inline bool ChildCheck(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "child check failed: %s\n", what);
    ++ChildFailures();
  }
  return ok;
}

// The child's exit status: 0 when every check passed.
inline int ChildResult() { return ChildFailures() == 0 ? 0 : 1; }

// Runs the child the environment names and gives its exit status; -1 when
// the process is no child. An unknown name is status 2.
inline int RunChildIfAsked() {
  const char* name = std::getenv(kChildVariable);
  if (!name || !*name) return -1;
  const auto it = Children().find(name);
  if (it == Children().end()) {
    std::fprintf(stderr, "no test child named %s\n", name);
    return 2;
  }
  return it->second();
}

// Starts this executable as child Name with the environment given.
inline void StartChild(QProcess& process, const QString& name,
                       QProcessEnvironment env = QProcessEnvironment::systemEnvironment()) {
  env.insert(QString::fromLatin1(kChildVariable), name);
  process.setProcessEnvironment(env);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(QCoreApplication::applicationFilePath(), QStringList());
}

}  // namespace tavex::testing

#define TAVEX_TEST_CHILD(Name)                                                                    \
  static int TavexTestChild_##Name();                                                             \
  static const ::tavex::testing::TChildRegistrar TavexTestChildRegistrar_##Name(#Name,            \
                                                                                &TavexTestChild_##Name); \
  static int TavexTestChild_##Name()
