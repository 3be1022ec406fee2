#pragma once
// File names as the file manager compares, checks and proposes them. Names
// that Windows clients stored ("Roads\a.shp", "C:\Maps\a.shp") keep their
// backslashes as delimiters; a name given in another letter case than the
// disk has is brought to the disk's case before it is compared, since two
// names that differ in case are two files here.

#include <QString>

namespace tavex {

// The name with "\" read as a delimiter, made absolute (from the current
// folder), "." and ".." resolved, and each folder and the file itself in the
// letter case the disk has, where an entry differing only in case exists
// (an exact match wins; the first of several others is taken). Parts that
// do not exist keep the case given. A Windows absolute name ("C:\...") and
// an empty name come back unchanged.
QString ExpandFileNameCase(const QString& FileName);

// True for "C:\..." and "\\server\share\..." names.
bool IsWindowsAbsoluteName(const QString& FileName);

// The key of a file among the file manager's clients: for a depot reference
// (":Depot:...") the depot's upper-cased name; else the case-matched
// absolute name with symbolic links resolved when the file exists.
QString FileManagerKey(const QString& FileName);

// Not empty, not ending in a delimiter, and none of * ? " < > |. "/" is
// the folder delimiter here, so a full path is a valid name.
bool IsValidFileName(const QString& Name);

// Name itself while no file has it; else the digits ending the base name
// are taken as a counter (1 when there are none) raised until the name is
// free: Grid.ggd -> Grid1.ggd, Plan7.gdi -> Plan8.gdi.
QString MakeUniqueFileName(const QString& Name);

// "*" or "?" in the name.
bool HasWildcards(const QString& Name);

// FileName with its extension (from the last dot of the name part) replaced
// by Ext, which carries its dot; appended when there is none.
QString ChangeFileExt(const QString& FileName, const QString& Ext);

}  // namespace tavex
