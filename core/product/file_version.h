#pragma once
// Version information of module files, and the other small machine queries of
// the utility unit: the user and organisation and the processor's tick
// counter.
//
// A Linux executable or shared module has no version resource; ours carries a
// version block instead, a text "TavexSoft-VersionInfo:" followed by
// "major:minor:release:build:flags:date;" (flags as the Windows file flags,
// date in seconds since 1970, 0 for none). ReadFileVersion finds it in any
// file; a file without it reads as version 0.

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/system/datetime.h"

namespace tavex {

enum TProductBuild : uint8_t { pbRelease, pbPreRelease, pbSpecial, pbPrivate, pbDebug };

// The file flags of a version block.
enum : uint32_t {
  VS_FF_DEBUG = 0x01,
  VS_FF_PRERELEASE = 0x02,
  VS_FF_PATCHED = 0x04,
  VS_FF_PRIVATEBUILD = 0x08,
  VS_FF_SPECIALBUILD = 0x20,
};

// The block as it is stored in a file.
QByteArray MakeVersionBlock(int32_t Major, int32_t Minor, int32_t Release, int32_t Build, uint32_t Flags,
                            int64_t UnixDate);

void ReadFileVersion(const QString& FileName, int32_t& Major, int32_t& Minor, int32_t& Release, int32_t& Build,
                     TDateTime& Date, TProductBuild& ProductBuild);

// The user's login name, else the full name of the account; empty when neither.
QString GetUserOrOwnerName();
// No registered organisation exists here: always empty.
QString GetRegisteredOrganization();

// The processor's time-stamp counter where there is one, else a monotonic
// nanosecond clock; only differences of two readings mean anything.
uint64_t ReadTimeStampCounter();

}  // namespace tavex
