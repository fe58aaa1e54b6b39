// Errors as values. A Status carries the DOS error number the programs test (0 = success)
// and a short context for messages and logs. Host errno values are translated in one place.
#pragma once

#include <string>
#include <utility>

namespace platform {

// The DOS / BASIC run-time error numbers this system meets.
namespace dos_error {
inline constexpr int kNone = 0;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileName = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kFileAlreadyOpen = 55;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kInputPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileNameOrNumber = 64;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kPermissionDenied = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kPathFileAccessError = 75;
inline constexpr int kPathNotFound = 76;
}  // namespace dos_error

// The printer errors (device time-out, device fault, out of paper, device I/O error): the ones
// the error trap answers with the off-line prompt.
constexpr bool is_printer_error(int error) {
    return error == dos_error::kDeviceTimeout || error == dos_error::kDeviceFault ||
           error == dos_error::kOutOfPaper || error == dos_error::kDeviceIoError;
}

class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(int dos_error, std::string context) : error_(dos_error), context_(std::move(context)) {}

    static Status ok() { return {}; }
    bool is_ok() const { return error_ == 0; }
    explicit operator bool() const { return is_ok(); }
    int error() const { return error_; }
    const std::string& context() const { return context_; }

  private:
    int error_ = 0;
    std::string context_;
};

// errno → DOS error number. `for_device` picks the printer numbers (24, 25, 27, 57) only.
int dos_error_from_errno(int host_errno, bool for_device = false);
Status status_from_errno(int host_errno, std::string context, bool for_device = false);

// A value or the Status that explains why there is none.
template <class T>
class [[nodiscard]] Result {
  public:
    Result(T value) : value_(std::move(value)) {}          // NOLINT: implicit by design
    Result(Status status) : status_(std::move(status)) {}  // NOLINT: implicit by design

    bool is_ok() const { return status_.is_ok(); }
    explicit operator bool() const { return is_ok(); }
    const Status& status() const { return status_; }
    T& value() { return value_; }
    const T& value() const { return value_; }
    T& operator*() { return value_; }
    T* operator->() { return &value_; }

  private:
    Status status_;
    T value_{};
};

}  // namespace platform
