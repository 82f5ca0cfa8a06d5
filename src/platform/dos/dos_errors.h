// DOS's error codes as dayroll meets them, and one of dayroll's own.
#pragma once

constexpr int kDosFileNotFound = 0x02;
constexpr int kDosAccessDenied = 0x05;
// What DOS returns when a critical error was answered "fail"; the real reason
// is then asked of int 21h AH=59h.
constexpr int kDosFailedCriticalError = 0x53;
// The first of the extended errors that stand for a critical error's codes
// (0 write-protected: 13h, ... 0Ch general failure: 1Fh).
constexpr int kDosCriticalErrors = 0x13;
// A write that wrote fewer bytes than asked: DOS reports no error, the disk
// is full. The number is the one DOS's extended errors give a full disk.
constexpr int kDosDiskFull = 0x27;
// Ours, not DOS's: a device (CON, NUL) named where a file is read.
constexpr int kDosIsDevice = 0x100;
// Ours: a file that stayed longer than 0 bytes after every way of emptying it.
constexpr int kDosNotEmptied = 0x101;
// Ours: a name with a wildcard (? or *) to write, which DOS cannot make;
// an emulator on a host folder would make a file of that name.
constexpr int kDosWildcardName = 0x102;
// Ours: a directory named where a file is written.
constexpr int kDosIsDirectory = 0x103;
