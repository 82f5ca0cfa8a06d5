// Files through int 21h handles. DOS builds only.
#include "platform/dos/dos_calls.h"
#include "platform/dos/dos_errors.h"
#include "platform/bytes.h"
#include "platform/platform.h"

namespace {

// Bytes per read or write call: CX is 16 bits, and no buffer in a 64 KB
// segment is larger.
constexpr long kMaxTransfer = 0x8000;

unsigned long Address(const void* p) { return reinterpret_cast<unsigned long>(p) & 0xFFFFu; }

// The error of a failed call (AX with carry set): DOS's extended error
// (AH=59h), asked at once, names the cause where AX often does not (a
// write-protected disk is 5, "access denied", in AX). AX stays where the
// extended error says nothing, and for a function DOS does not have (1),
// which a DOS without it may not note as an extended error at all.
int FailureCode(unsigned long ax) {
  int code = static_cast<int>(ax & 0xFFFFu);
  if (code == 0x01) return code;
  DosRegisters r;
  r.eax = 0x5900;
  r.ebx = 0;
  DosInt21(&r);
  int cause = static_cast<int>(r.eax & 0xFFFFu);
  if (cause != 0 && cause != kDosFailedCriticalError) code = cause;
  return code;
}

// A call fails when DOS says so, and also when our int 24h handler ran
// during it: a kernel may answer a failed read with no error and no bytes,
// which would read as the end of the file. The reason is then the critical
// error's own (DOS's extended errors 13h-1Fh are its codes 0-0Ch).
bool Call(DosRegisters& r, int& error) {
  g_dos_critical = 0;
  DosInt21(&r);
  if (g_dos_critical != 0) {
    error = kDosCriticalErrors + g_dos_critical - 1;
    g_dos_critical = 0;
    return false;
  }
  if ((r.flags & kCarryFlag) == 0) return true;
  error = FailureCode(r.eax);
  return false;
}

// The handles OpenFile gave out and CloseFile has not closed, one bit
// each: CloseOpenFiles closes them at the end, under our int 24h handler.
// Left to DOS, a handle's close at the exit runs under the shell's
// handler, which asks "Abort, Retry, Fail?" of a pulled disk: a nightly
// machine nobody answers hangs.
unsigned long g_open_handles = 0;

void NoteOpen(int handle) {
  if (handle >= 0 && handle < 32) g_open_handles |= 1ul << handle;
}

bool Seek(int handle, unsigned how, int& error) {
  DosRegisters r;
  r.eax = 0x4200u | how;  // AL: 0 from the start, 2 from the end; CX:DX = 0
  r.ebx = static_cast<unsigned long>(handle);
  return Call(r, error);
}

// The file's length, as DOS's seek to its end gives it (DX:AX); the handle
// then stands at the end.
bool FileLength(int handle, unsigned long& length, int& error) {
  DosRegisters r;
  r.eax = 0x4202;
  r.ebx = static_cast<unsigned long>(handle);
  if (!Call(r, error)) return false;
  length = ((r.edx & 0xFFFFu) << 16) | (r.eax & 0xFFFFu);
  return true;
}

// The path each handle opened kWrite or kCreate was opened by, for
// EmptyFile to open the file again (and to create it again where the write
// of no bytes did not empty it).
constexpr int kMaxWritten = 2;
constexpr int kMaxPath = 128;  // DOS's own limit for a path, its 0 included
struct WrittenFile {
  int handle = -1;
  char path[kMaxPath];
};
WrittenFile g_written[kMaxWritten];

void RememberPath(int handle, const char* path) {
  WrittenFile* slot = nullptr;
  for (WrittenFile& w : g_written) {
    if (w.handle == handle || (slot == nullptr && w.handle < 0)) slot = &w;
  }
  if (slot == nullptr) return;  // then EmptyFile has no second way, and says so
  int n = 0;
  while (path[n] != '\0' && n < kMaxPath - 1) {
    slot->path[n] = path[n];
    ++n;
  }
  if (path[n] != '\0') {  // longer than DOS takes: nothing to create again
    slot->handle = -1;
    return;
  }
  slot->path[n] = '\0';
  slot->handle = handle;
}

const char* RememberedPath(int handle) {
  for (const WrittenFile& w : g_written) {
    if (w.handle == handle) return w.path;
  }
  return nullptr;
}

void ForgetPath(int handle) {
  for (WrittenFile& w : g_written) {
    if (w.handle == handle) w.handle = -1;
  }
}

// Files locked by LockFile, unlocked at the end (DOS leaves a lock held at
// the process's end undefined).
constexpr int kMaxLocks = 4;
int g_locked[kMaxLocks];
int g_lock_count = 0;

// The byte that stands for "the whole file" in DOS's byte-range locks: far
// past any real data, so the lock keeps other dayroll runs out and lets
// every reader of the file through, as an advisory lock does.
constexpr unsigned long kLockOffset = 0xFFFFFFFEul;

bool LockCall(int handle, unsigned action, int& error) {
  DosRegisters r;
  r.eax = 0x5C00u | action;  // AL: 0 lock, 1 unlock
  r.ebx = static_cast<unsigned long>(handle);
  r.ecx = kLockOffset >> 16;
  r.edx = kLockOffset & 0xFFFFu;
  r.esi = 0;  // SI:DI, the length: one byte
  r.edi = 1;
  return Call(r, error);
}

// Whether the handle is a character device (DX bit 7 of its device
// information).
bool DeviceInformation(int handle, bool& device, int& error) {
  unsigned info = 0;
  if (!DeviceWord(handle, info, error)) return false;
  device = (info & kDeviceBit) != 0;
  return true;
}

// A wildcard in a name: DOS makes no file of it.
bool FindWildcard(const char* path) {
  for (; *path != '\0'; ++path) {
    if (*path == '?' || *path == '*') return true;
  }
  return false;
}

// A file with DOS's read-only attribute. DOS itself refuses to write one,
// but not every DOS: the FAT drivers of DOSBox and DOSBox-X open it for
// writing all the same.
bool ReadOnlyFile(const char* path) {
  DosRegisters r;
  r.eax = 0x4300;
  r.edx = Address(path);
  int error = 0;
  return Call(r, error) && (r.ecx & 0x01u) != 0;
}

// A path that names a directory: by its attributes (bit 4), or by its form
// where DOS gives none (the root, "C:", a path ending in \ or "."). Asked
// before a file is made of it: DOS would create one of a garbage name.
bool DirectoryPath(const char* path) {
  DosRegisters r;
  r.eax = 0x4300;
  r.edx = Address(path);
  int error = 0;
  if (Call(r, error) && (r.ecx & 0x10u) != 0) return true;
  int n = 0;
  while (path[n] != '\0') ++n;
  if (n == 0) return false;
  char last = path[n - 1];
  if (last == '\\' || last == '/' || last == ':') return true;
  // "." or ".." as the last part
  int dots = 0;
  while (dots < n && path[n - 1 - dots] == '.') ++dots;
  if (dots == 0 || dots > 2) return false;
  return dots == n || path[n - 1 - dots] == '\\' || path[n - 1 - dots] == '/' || path[n - 1 - dots] == ':';
}

}  // namespace

unsigned DosVersion() {
  // Asked once: every append to the bulletin asks for its identity.
  static unsigned version = 0;
  if (version != 0) return version;
  DosRegisters r;
  r.eax = 0x3000;
  DosInt21(&r);
  version = ((r.eax & 0xFFu) << 8) | ((r.eax >> 8) & 0xFFu);
  return version;
}

bool DeviceWord(int handle, unsigned& info, int& error) {
  DosRegisters r;
  r.eax = 0x4400;
  r.ebx = static_cast<unsigned long>(handle);
  if (!Call(r, error)) return false;
  info = static_cast<unsigned>(r.edx & 0xFFFFu);
  return true;
}

bool IsDevice(int handle) {
  bool device = false;
  int error = 0;
  return DeviceInformation(handle, device, error) && device;
}

int OpenFile(const char* path, FileMode mode, int& error) {
  // A control byte is in no DOS name, but a kernel may end the name there
  // and open what comes before it (FreeDOS opens "ACTIVITY.LOG" for
  // "ACTIVITY.LOG\nT"): the file named is not there.
  for (const char* p = path; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20) {
      error = kDosFileNotFound;
      return -1;
    }
  }
  // DOS has no FIFO: reading back is reading.
  bool reading = mode == FileMode::kRead || mode == FileMode::kReadBack;
  if (!reading && FindWildcard(path)) {
    error = kDosWildcardName;
    return -1;
  }
  if (!reading && DirectoryPath(path)) {
    error = kDosIsDirectory;
    return -1;
  }
  if (!reading && ReadOnlyFile(path)) {
    error = kDosAccessDenied;
    return -1;
  }
  DosRegisters r;
  r.edx = Address(path);
  switch (mode) {
    case FileMode::kRead:
    case FileMode::kReadBack:
      r.eax = 0x3D00;  // read only; DOS refuses a directory
      break;
    case FileMode::kCreate:
      r.eax = 0x3C00;  // created or truncated, no attributes
      r.ecx = 0;
      break;
    case FileMode::kAppend:
    case FileMode::kWrite:
      r.eax = 0x3D01;  // write only; fails when the file is missing
      break;
  }
  if (!Call(r, error)) {
    if (mode != FileMode::kWrite || error != kDosFileNotFound) return -1;
    DosRegisters create;  // missing: created (nothing to empty)
    create.eax = 0x3C00;
    create.ecx = 0;
    create.edx = Address(path);
    if (!Call(create, error)) return -1;
    int handle = static_cast<int>(create.eax & 0xFFFFu);
    NoteOpen(handle);
    RememberPath(handle, path);
    return handle;
  }
  int handle = static_cast<int>(r.eax & 0xFFFFu);
  NoteOpen(handle);
  if (mode == FileMode::kWrite || mode == FileMode::kCreate) RememberPath(handle, path);
  if (reading && IsDevice(handle)) {
    // CON, AUX, NUL...: not files. CON would wait on the keyboard, where
    // DOS itself swallows a Ctrl-C, and a nightly event must not hang.
    int ignored = 0;
    CloseFile(handle, ignored);
    error = kDosIsDevice;
    return -1;
  }
  if (mode == FileMode::kAppend) {
    if (!Seek(handle, 2, error)) {
      int ignored = 0;
      CloseFile(handle, ignored);
      return -1;
    }
  }
  return handle;
}

long ReadFile(int handle, char* into, long capacity, int& error) {
  // Files and devices only: nothing on DOS waits the way a FIFO does, so a
  // break never cuts a read short.
  if (capacity <= 0) return 0;
  if (capacity > kMaxTransfer) capacity = kMaxTransfer;
  DosRegisters r;
  r.eax = 0x3F00;
  r.ebx = static_cast<unsigned long>(handle);
  r.ecx = static_cast<unsigned long>(capacity);
  r.edx = Address(into);
  if (!Call(r, error)) return -1;
  return static_cast<long>(r.eax & 0xFFFFu);
}

namespace {

// A write that failed may leave clusters the kernel took for it past the
// length it keeps for the file (FreeDOS, a failing sector: a chain longer
// than the file, which CHKDSK or fsck then finds lost). A write of no bytes
// at that length gives them back. Best effort: the failure stands.
void DropUnwritten(int handle) {
  int ignored = 0;
  unsigned long length = 0;
  if (!FileLength(handle, length, ignored)) return;
  DosRegisters cut;
  cut.eax = 0x4000;
  cut.ebx = static_cast<unsigned long>(handle);
  Call(cut, ignored);
}

}  // namespace

bool WriteFile(int handle, const char* bytes, long length, int& error) {
  // Never a write of no bytes: DOS takes it as "truncate the file here".
  while (length > 0) {
    long part = length > kMaxTransfer ? kMaxTransfer : length;
    DosRegisters r;
    r.eax = 0x4000;
    r.ebx = static_cast<unsigned long>(handle);
    r.ecx = static_cast<unsigned long>(part);
    r.edx = Address(bytes);
    if (!Call(r, error)) {
      DropUnwritten(handle);
      return false;
    }
    long written = static_cast<long>(r.eax & 0xFFFFu);
    if (written < part) {
      error = kDosDiskFull;
      return false;
    }
    bytes += part;
    length -= part;
  }
  return true;
}

bool CloseFile(int handle, int& error) {
  ForgetPath(handle);
  DosRegisters r;
  r.eax = 0x3E00;
  r.ebx = static_cast<unsigned long>(handle);
  if (!Call(r, error)) return false;  // still ours to close at the end
  if (handle >= 0 && handle < 32) g_open_handles &= ~(1ul << handle);
  return true;
}

void CloseOpenFiles() {
  for (int handle = 0; handle < 32; ++handle) {
    if ((g_open_handles & (1ul << handle)) == 0) continue;
    int ignored = 0;
    CloseFile(handle, ignored);
    g_open_handles &= ~(1ul << handle);  // once: a failed close stays failed
  }
}

bool SyncFile(int handle, int& error) {
  if (IsDevice(handle)) return true;
  // Commit came with DOS 3.3; before it the call is unknown and its answer
  // (AL=0, the carry as it was) means nothing. There the close does the
  // same: it writes DOS's buffers of the file out.
  if (DosVersion() < 0x031E) return true;
  DosRegisters r;
  r.eax = 0x6800;
  r.ebx = static_cast<unsigned long>(handle);
  return Call(r, error);
}

namespace {

bool NotEmptied(int& error) {
  error = kDosNotEmptied;
  return false;
}

bool Locked(int handle) {
  for (int i = 0; i < g_lock_count; ++i) {
    if (g_locked[i] == handle) return true;
  }
  return false;
}

// Closes `handle` and opens its file again by its path with int 21h `ax`
// (3C00h created again, 3D01h as it was opened), under the same handle number
// (AH=46h where DOS gave another) and with its lock taken again. Closed
// first, as a second opening beside the first would leave the first's idea
// of the file's length and clusters stale.
bool OpenAgain(int handle, unsigned long ax, int& error) {
  const char* remembered = RememberedPath(handle);
  if (remembered == nullptr) return NotEmptied(error);
  char path[kMaxPath];
  for (int i = 0; (path[i] = remembered[i]) != '\0'; ++i) {
  }
  bool locked = Locked(handle);
  if (locked) LockCall(handle, 1, error);  // given back before the close, as DOS asks
  if (!CloseFile(handle, error)) return false;
  DosRegisters open;
  open.eax = ax;
  open.ecx = 0;  // AH=3Ch: no attributes
  open.edx = Address(path);
  if (!Call(open, error)) return false;
  int made = static_cast<int>(open.eax & 0xFFFFu);
  NoteOpen(made);
  if (made != handle) {
    DosRegisters move;
    move.eax = 0x4600;
    move.ebx = static_cast<unsigned long>(made);
    move.ecx = static_cast<unsigned long>(handle);
    bool moved = Call(move, error);
    if (moved) NoteOpen(handle);
    int ignored = 0;
    CloseFile(made, ignored);
    if (!moved) return false;
  }
  RememberPath(handle, path);
  // Still listed in g_locked: only the lock itself went with the close.
  if (locked && !LockCall(handle, 0, error)) return false;
  return true;
}

}  // namespace

bool EmptyFile(int handle, int& error) {
  bool device = false;
  if (!DeviceInformation(handle, device, error)) return false;
  if (device) return true;  // CON, NUL...: nothing to empty
  if (!Seek(handle, 0, error)) return false;
  // The one write of no bytes: DOS ends the file where the handle stands.
  DosRegisters r;
  r.eax = 0x4000;
  r.ebx = static_cast<unsigned long>(handle);
  r.ecx = 0;
  r.edx = 0;
  if (!Call(r, error)) return false;
  // Not every DOS file system honours it (DOSBox's FAT driver ignores it):
  // asked, not assumed, else the new text would follow the old.
  unsigned long length = 0;
  if (!FileLength(handle, length, error)) return false;
  // Else created again, the way every DOS honours.
  if (length != 0 &&
      !(OpenAgain(handle, 0x3C00, error) && FileLength(handle, length, error) && (length == 0 || NotEmptied(error)))) {
    return false;
  }
  // The handle given back must be a fresh opening: the one that emptied
  // the file has written (the write of no bytes, or the creation), and a
  // DOS gives each opening its own idea of the file's length. A real
  // kernel writes a written handle's length into the directory at its
  // close: the bulletin's handle, kept open to the end beside the ones
  // that write it, set the bulletin back to 0 bytes at the exit, and the
  // directory showed the next opening the old length meanwhile. An opening
  // nothing is written through has nothing to write back at its close (DOS
  // 3.3 to 7 and FreeDOS update the directory at a close only for a handle
  // whose "written" flag is set; DOSBox's images, where the suites run
  // too, agree), and closing the writer now puts the empty file's length
  // in the directory before any other opening.
  return OpenAgain(handle, 0x3D01, error);
}

LockResult LockFile(int handle, bool wait, int& error) {
  for (;;) {
    int code = 0;
    if (LockCall(handle, 0, code)) {
      if (g_lock_count < kMaxLocks) g_locked[g_lock_count++] = handle;
      return LockResult::kTaken;
    }
    // Locks need SHARE (or a network); without it DOS has no such call.
    if (code == 0x01) return LockResult::kUnsupported;
    if (code != 0x20 && code != 0x21) {  // not a sharing or lock violation
      error = code;
      return LockResult::kFailed;
    }
    if (!wait) return LockResult::kBusy;
    // Another node holds it: ask again in a while, unless a break comes (it
    // stays pending, for the caller to take).
    if (WaitMilliseconds(250) != 0) {
      error = kErrorInterrupted;
      return LockResult::kFailed;
    }
  }
}

void ReleaseFileLocks() {
  while (g_lock_count > 0) {
    int ignored = 0;
    LockCall(g_locked[--g_lock_count], 1, ignored);
  }
}

bool SameFile(const char* a, const char* b) {
  // DOS's own full name of each (int 21h AH=60h: drive, folders, upper case,
  // "." and ".." worked out), for files that exist (AX=4300h).
  char full[2][128];
  const char* paths[2] = {a, b};
  for (int i = 0; i < 2; ++i) {
    int error = 0;
    DosRegisters exists;
    exists.eax = 0x4300;
    exists.edx = Address(paths[i]);
    if (!Call(exists, error)) return false;
    DosRegisters name;
    name.eax = 0x6000;
    name.esi = Address(paths[i]);
    name.edi = Address(full[i]);
    if (!Call(name, error)) return false;
  }
  for (int i = 0; i < 128; ++i) {
    if (full[0][i] != full[1][i]) return false;
    if (full[0][i] == '\0') return true;
  }
  return true;
}

namespace {

// The System File Table entry of DOS 4 and later, FreeDOS's too: the
// fields read here.
constexpr unsigned kSftEntrySize = 0x3B;
constexpr unsigned kSftHeaderSize = 6;  // the next table (far), the entries in this one
struct SftEntry {
  unsigned short openings;      // 00h: the handles that lead to it; 0 unused
  unsigned char mode_attribute[3];
  unsigned short flags;         // 05h: the device information; drive in bits 0-5
  unsigned char other[0x1B - 7];
  unsigned long entry_sector;   // 1Bh: the sector of its directory entry
  unsigned char entry_index;    // 1Fh: that entry's place in the sector
} __attribute__((packed));
static_assert(sizeof(SftEntry) == 0x20, "the entry's first 32 bytes, as DOS lays them out");

// Which file a handle's opening reached, where the kernel says: DOS has
// no call for it, but DOS 4 and later and FreeDOS keep for each open file
// its drive and the place of its directory entry (sector and index) in
// the System File Table entry the handle leads to (the PSP's handle table,
// then the tables the list of lists of AH=52h chains). FreeDOS itself
// compares openings by these. No answer where the entry is not a local
// file's: a device, a network or CD-ROM drive (bit 15) keep no sectors,
// and DOSBox's tables are zeros (no sector 0 holds a directory entry).
void ReadIdentity(int handle, FileFacts& facts) {
  if (DosVersion() < 0x0400) return;  // other layouts
  struct {
    unsigned short size;
    unsigned short offset, segment;
  } __attribute__((packed)) handles;
  FarRead(OwnSegment(), 0x32, &handles, sizeof handles);  // a .COM runs in its PSP's segment
  if (handle >= handles.size) return;
  unsigned char left = 0xFF;  // not open: in no table
  FarRead(handles.segment, handles.offset + static_cast<unsigned>(handle), &left, 1);
  static unsigned long lists = 0;  // the same for the whole run: asked once
  if (lists == 0) lists = DosEsBx(0x5200);
  struct {
    unsigned short offset, segment;
    unsigned short count;
  } __attribute__((packed)) table;
  FarRead(lists >> 16, (lists & 0xFFFFu) + 4, &table, 4);
  // A bound on the chain: a garbage chain must not keep the run.
  for (int tables = 0; tables < 32 && table.offset != 0xFFFFu && left != 0xFF; ++tables) {
    unsigned segment = table.segment, offset = table.offset;
    FarRead(segment, offset, &table, kSftHeaderSize);
    if (left >= table.count) {
      left = static_cast<unsigned char>(left - table.count);
      continue;
    }
    SftEntry entry;
    FarRead(segment, offset + kSftHeaderSize + left * kSftEntrySize, &entry, sizeof entry);
    if (entry.openings == 0 || (entry.flags & (kDeviceBit | 0x8000u)) != 0 || entry.entry_sector == 0) return;
    facts.identity_known = true;
    facts.device = (entry.flags & 0x3Fu) << 8 | entry.entry_index;
    facts.serial = entry.entry_sector;
    return;
  }
}

}  // namespace

bool ReadFileFacts(int handle, FileFacts& facts, int& error) {
  // The size is where a seek to the end lands (int 21h AX=4202h), the
  // handle put back where it stood after.
  facts = FileFacts();
  bool device = false;
  if (!DeviceInformation(handle, device, error)) return false;
  if (device) return true;  // a device: not regular, no size
  facts.regular = true;
  ReadIdentity(handle, facts);
  DosRegisters here;
  here.eax = 0x4201;  // CX:DX = 0 from where it stands: DX:AX is the position
  here.ebx = static_cast<unsigned long>(handle);
  if (!Call(here, error)) return false;
  unsigned long length = 0;
  if (!FileLength(handle, length, error)) return false;
  facts.size = static_cast<long long>(length);
  DosRegisters back;
  back.eax = 0x4200;
  back.ebx = static_cast<unsigned long>(handle);
  back.ecx = here.edx & 0xFFFFu;
  back.edx = here.eax & 0xFFFFu;
  return Call(back, error);
}

bool ReadPathFacts(const char* path, FileFacts& facts, int& unknown) {
  // A directory by its attributes (AX=4300h, bit 4); anything else opened
  // for reading, which on DOS waits for nothing, and asked as a handle.
  unknown = 0;  // no identities to lose: a failure is a file not there
  int error = 0;
  DosRegisters attributes;
  attributes.eax = 0x4300;
  attributes.edx = Address(path);
  if (Call(attributes, error) && (attributes.ecx & 0x10u) != 0) {
    facts = FileFacts();
    facts.directory = true;
    return true;
  }
  DosRegisters r;
  r.eax = 0x3D00;
  r.edx = Address(path);
  if (!Call(r, error)) return false;
  int handle = static_cast<int>(r.eax & 0xFFFFu);
  NoteOpen(handle);
  bool known = ReadFileFacts(handle, facts, error);
  CloseFile(handle, error);
  return known;
}

char* LogReadBuffer(long& size) {
  // In .bss, so the linker script's check of the segment counts it.
  static char buffer[kDosLogReadBufferSize];
  size = sizeof buffer;
  return buffer;
}

// Real mode has no pages to map a file into: the log is read.
WindowResult MapFileWindow(int, long, const char*&, long&, int&) { return WindowResult::kUnmappable; }
bool EndFileWindows(int, int&) { return true; }

bool WriteStandardOutput(const char* bytes, int length) {
  // Handle 1 is DOS's standard output, the screen or a file, where a line
  // ends in CR LF: each LF goes out with a CR before it.
  int error = 0;
  const char* end = bytes + length;
  while (bytes < end) {
    const char* line_feed = FindByte(bytes, end, '\n');
    const char* stop = line_feed == nullptr ? end : line_feed;
    if (!WriteFile(1, bytes, stop - bytes, error)) return false;
    if (line_feed == nullptr) break;
    if (!WriteFile(1, "\r\n", 2, error)) return false;
    bytes = line_feed + 1;
  }
  return true;
}
