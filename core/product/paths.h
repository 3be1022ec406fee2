#pragma once
// Paths as captions and documents use them: shortening for display, paths
// relative to a document and back, titles from file names with an optional
// word list of replacements.
//
// Documents written by Windows clients store paths with drive letters and
// backslashes ("C:\Data\Maps\Roads\a.shp", "..\x.shp"). Such paths keep their
// Windows meaning here (both delimiters, letter case ignored, results in
// backslashes); Linux paths ("/data/maps") keep theirs (case matters, "/").
// A relative path from stored data is resolved against a Linux folder with
// its backslashes read as delimiters.

#include <QString>
#include <cstdint>

namespace tavex {

// The path shortened with "..." to at most MaxLength characters (at least 20)
// where the folders allow it, keeping its beginning and its file name.
QString ShortenPathForDisplay(const QString& Path, int32_t MaxLength);

// Whether a file can be looked at without delay. With OnlyFixed: only a file
// that exists on a local file system. Otherwise network and optical file
// systems answer true without touching them; a Windows drive or network
// share that this machine cannot reach answers false.
bool FileAvailable(const QString& FileName, bool OnlyFixed);

// False for "C:..." (a drive), "\..." and "/..." (a root), true otherwise.
bool IsRelativePath(const QString& Path);
QString MakeRelativePath(const QString& BaseFolder, const QString& Path);
QString MakeAbsolutePath(const QString& BaseFolder, const QString& Path);

// A readable title from a file name: the name without folder and extension,
// replaced from the word list, or brought from all one case to "Capitalised".
QString FileNameToCaption(const QString& FileName, bool UseWordList);

// The word list "TavexDictionary.dic" of NAME=Replacement lines, read once
// from the running program's folder (never from the current folder).
void LoadWordList();
// Where LoadWordList looks; empty when the program's folder is unknown.
QString WordListFileName();
// Replaces the list with the entries of a file (for a caller that keeps its
// own word list, and for tests).
void LoadWordListFile(const QString& FileName);
QString WordListReplace(const QString& Word);

bool IsLatinLetter(QChar C);

}  // namespace tavex
