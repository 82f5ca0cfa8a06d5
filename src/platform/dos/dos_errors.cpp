// The texts of ErrorText. Pure: compiled on the host too, and tested there.
#include "platform/dos/dos_errors.h"
#include "platform/platform.h"

// Turns an error code set by the file calls into fixed English text through one switch, holding no
// state. The texts are string literals, so a caller can keep the pointer and must not free it.
const char* ErrorText(int error) {
  switch (error) {
    case 0x01: return "Invalid function";
    case 0x02: return "File not found";
    case 0x03: return "Path not found";
    case 0x04: return "Too many open files";
    case 0x05: return "Access denied";
    case 0x06: return "Invalid handle";
    case 0x08: return "Not enough memory";
    case 0x0C: return "Invalid access code";
    case 0x0F: return "Invalid drive";
    // From here to 1Fh the code may come from Call, which adds the critical error flag less one to
    // 13h: a flag of 3 gives 15h, "Drive not ready".
    case 0x13: return "Disk is write-protected";
    case 0x14: return "Unknown unit";
    case 0x15: return "Drive not ready";
    case 0x16: return "Unknown command";
    case 0x17: return "Data error (CRC)";
    case 0x19: return "Seek error";
    case 0x1A: return "Unknown media type";
    case 0x1B: return "Sector not found";
    case 0x1D: return "Write fault";
    case 0x1E: return "Read fault";
    case 0x1F: return "General failure";
    case 0x20: return "Sharing violation";
    case 0x21: return "Lock violation";
    case 0x22: return "Invalid disk change";
    case kDosDiskFull: return "Disk full";
    case kDosIsDevice: return "Is a device, not a file";
    case kDosNotEmptied: return "The old file could not be emptied";
    case kDosWildcardName: return "A file name holds no ? or *";
    case kDosIsDirectory: return "Is a directory";
    case 0x50: return "File exists";
    // Left only where FailureCode's AH=59h query named no better cause.
    case kDosFailedCriticalError: return "Disk or device error";
    // Gaps such as 18h land here, so the result is never null.
    default: return "Unknown DOS error";
  }
}
