#include "platform/keys.h"

namespace platform::keys {

std::string key_name(std::string_view key) {
    if (is_extended(key)) {
        switch (scan_code(key)) {
            case kScanF1: return "<F1>";
            case kScanF2: return "<F2>";
            case kScanF3: return "<F3>";
            case kScanF4: return "<F4>";
            case kScanF5: return "<F5>";
            case kScanF6: return "<F6>";
            case kScanF7: return "<F7>";
            case kScanF8: return "<F8>";
            case kScanF9: return "<F9>";
            case kScanF10: return "<F10>";
            case kScanHome: return "<Home>";
            case kScanUp: return "<Up>";
            case kScanPgUp: return "<PgUp>";
            case kScanLeft: return "<Left>";
            case kScanRight: return "<Right>";
            case kScanEnd: return "<End>";
            case kScanDown: return "<Down>";
            case kScanPgDn: return "<PgDn>";
            case kScanIns: return "<Ins>";
            case kScanDel: return "<Del>";
            default: return "<#0><#" + std::to_string(scan_code(key)) + ">";
        }
    }
    if (key.size() != 1) return "<?>";
    auto c = static_cast<unsigned char>(key[0]);
    switch (c) {
        case '\r': return "<Enter>";
        case 27: return "<Esc>";
        case '\t': return "<Tab>";
        case '\b': return "<BS>";
        case '<': return "<lt>";
        case '>': return "<gt>";
        default: break;
    }
    if (c >= 1 && c <= 26) return std::string("<Ctrl-") + static_cast<char>('A' + c - 1) + ">";
    if (c < 32 || c >= 127) return "<#" + std::to_string(c) + ">";
    return std::string(1, static_cast<char>(c));
}

}  // namespace platform::keys
