#include "platform/status.h"

#include <cerrno>

namespace platform {

int dos_error_from_errno(int host_errno, bool for_device) {
    if (for_device) {
        // Only the numbers the error trap treats as a printer to correct, never a fatal one.
        switch (host_errno) {
            case ENOSPC:
            case EDQUOT:
            case EFBIG:
                return dos_error::kOutOfPaper;
            case EIO:
                return dos_error::kDeviceIoError;
            case ETIMEDOUT:
                return dos_error::kDeviceTimeout;
            default:
                return dos_error::kDeviceFault;  // EPIPE, ENOENT, ENXIO and the rest
        }
    }
    switch (host_errno) {
        case 0:
            return dos_error::kNone;
        case ENOENT:
            return dos_error::kFileNotFound;
        case ENOTDIR:
            return dos_error::kPathNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
        case ETXTBSY:
            return dos_error::kPermissionDenied;
        case EEXIST:
        case ENOTEMPTY:
        case EISDIR:
            return dos_error::kPathFileAccessError;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return dos_error::kDiskFull;
        case ENAMETOOLONG:
            return dos_error::kBadFileName;
        case EMFILE:
        case ENFILE:
            return dos_error::kFileAlreadyOpen;
        case ENXIO:
        case ENODEV:
            return dos_error::kDeviceUnavailable;
        default:
            return dos_error::kDeviceIoError;  // EIO and anything unexpected
    }
}

Status status_from_errno(int host_errno, std::string context, bool for_device) {
    return Status(dos_error_from_errno(host_errno, for_device), std::move(context));
}

}  // namespace platform
