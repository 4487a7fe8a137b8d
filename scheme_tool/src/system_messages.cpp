/*
 * Maps errno values to the tool's system codes and those codes to message texts, both by plain
 * switches without state, so a failed file call can be reported as a system error.
 */
#include "system_messages.h"

#include <cerrno>

namespace linkbinder {

std::string systemMessage(SystemError code) {
  switch (code) {
    case kSuccess: return "The operation completed successfully.";
    case kFileNotFound: return "The system cannot find the file specified.";
    case kPathNotFound: return "The system cannot find the path specified.";
    case kAccessDenied: return "Access is denied.";
    case kNotEnoughMemory: return "Not enough memory is available to complete this operation.";
    case kInvalidData: return "The data is invalid.";
    case kDiskFull: return "There is not enough space on the disk.";
    case kIoDevice: return "The request could not be performed because of an I/O device error.";
    case kInternalError: return "An internal error occurred.";
    // Also the case for 0xFFFFFFFF, the already-registered result.
    default: return {};
  }
}

SystemError errorFromErrno(int error) {
  switch (error) {
    case 0: return kSuccess;
    case ENOENT: return kFileNotFound;
    // A parent in the path is a file, not a directory.
    case ENOTDIR: return kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kAccessDenied;
    case ENOMEM: return kNotEnoughMemory;
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EIO: return kIoDevice;
    // Anything unlisted, such as EISDIR, becomes 1359.
    default: return kInternalError;
  }
}

}  // namespace linkbinder
