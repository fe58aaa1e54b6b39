// Test rig of the data-file tests: a temporary folder mapped as drive C, a Disk over it and a
// shared block whose data files are C:\000001.<ext>; host-side reads and writes of those files.
#pragma once

#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/journal.h"
#include "platform/drive_map.h"
#include "platform/files.h"
#include "tests/unit/platform_rig.h"

namespace data_drive {

inline platform::DriveMap drive_c(const platform_rig::TempMachine& machine) {
    platform::DriveMap map;
    map.set_drive('C', machine.drive('C'));
    return map;
}

struct DataDrive {
    DataDrive() : disk(drive_c(machine)) {
        block.data_path = "C:\\";
        block.company_prefix = "000001";
    }

    std::string host(std::string_view extension) const {
        return machine.host('C', "000001." + std::string(extension));
    }
    // The whole file as bytes ("" when missing).
    std::string file(std::string_view extension) const {
        return platform_rig::read_host(host(extension));
    }
    bool exists(std::string_view extension) const {
        return platform_rig::host_exists(host(extension));
    }
    // Whether the journal's file holds a journal not yet done with: the file stays once its
    // group is done, its header cleared.
    bool journal_pending() const { return common::journal::pending(file("JNL")); }
    void put(std::string_view extension, std::string_view bytes) const {
        platform_rig::write_host(host(extension), bytes);
    }

    platform_rig::TempMachine machine{"C"};
    platform::HostDisk disk;
    common::CommonBlock block;
};

}  // namespace data_drive
