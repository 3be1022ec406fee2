#pragma once
// The facts that Windows answers through its own services (user and computer
// names, special folders, the temporary folder, the system's description and
// the running program's and module's files), answered the Linux way.

#include <QString>
#include <cstdint>

namespace tavex {

// The logged-on user's login name; empty when the system does not know it.
QString UserName();
// The full name from the user's account (the stand-in of the registered
// owner of a Windows installation); empty when none is recorded.
QString UserFullName();
// The machine's host name.
QString ComputerName();

// Full path of the running process's executable (/proc/self/exe); empty when
// it cannot be read.
QString ExecutableFilePath();
// Folder of ExecutableFilePath() without a trailing delimiter; empty when the
// executable is unknown (never the current folder).
QString ExecutableFolder();
// Full path of the shared object (the plug-in module, or the executable when
// the code is linked into it) that contains this code.
QString ModuleFilePath();

// The user's home, $XDG_CONFIG_HOME, $XDG_DATA_HOME and $XDG_CACHE_HOME (their
// defaults under the home when unset or relative), and the temporary folder
// ($TMPDIR as given, else QDir::tempPath). No trailing delimiter.
QString HomeFolder();
QString ConfigFolder();
QString DataFolder();
QString CacheFolder();
QString TempFolder();

// "Debian GNU/Linux 12 (bookworm)" and the like.
QString OsDescription();
// The kernel's release numbers (6.1.0 ...); zeros when unreadable.
struct TOsVersion {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;
};
TOsVersion OsVersion();
// True on a 64-bit x86 system.
bool IsArchitecture64();

// True while a debugger (any tracer) is attached to the process.
bool IsDebuggerPresent();

}  // namespace tavex
