// Fuzz target: the ledger's verifier over any bytes as the ledger of a small company (one
// employee's year-to-date records, one register record). It never fails to answer, counts the
// ledger's lines, and every finding is one line of printable text a report can print as it is.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "common/common_block.h"
#include "common/ledger.h"
#include "platform/drive_map.h"
#include "platform/files.h"

namespace {

void require(bool condition) {
    if (!condition) __builtin_trap();
}

// A folder of its own for the whole run, as drive C.
struct Drive {
    Drive() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ledger_fuzz.XXXXXX");
        require(::mkdtemp(pattern.data()) != nullptr);
        folder = pattern;
        platform::DriveMap map;
        map.set_drive('C', folder);
        disk = std::make_unique<platform::HostDisk>(map);
        block.data_path = "C:\\";
        block.company_prefix = "000001";
        std::string ytd(458, ' ');
        ytd.replace(0, 5, " 100 ");
        require(static_cast<bool>(disk->write_bytes_atomic("C:\\000001.YTD", ytd)));
        require(static_cast<bool>(disk->write_bytes_atomic("C:\\000001.BAK", ytd)));
        require(
            static_cast<bool>(disk->write_bytes_atomic("C:\\000001.CHK", std::string(94, 'c'))));
    }
    ~Drive() {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::string folder;
    std::unique_ptr<platform::HostDisk> disk;
    common::CommonBlock block;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Drive drive;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        // Straight over the old one: a rewrite made to last through a power cut is slow.
        std::ofstream ledger(drive.folder + "/000001.LDG", std::ios::binary | std::ios::trunc);
        ledger.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        require(static_cast<bool>(ledger));
    }
    const common::LedgerCheck check = common::verify_ledger(*drive.disk, drive.block);
    std::int64_t lines = 0;
    for (std::size_t at = 0; at < size;) {
        const std::size_t end = bytes.find('\n', at);
        ++lines;
        at = end == std::string_view::npos ? size : end + 1;
    }
    require(check.lines == lines);
    for (const common::LedgerFinding& finding : check.findings) {
        require(!finding.text.empty());
        for (char c : finding.text) require(c >= ' ' && c <= '~');
    }
    return 0;
}
