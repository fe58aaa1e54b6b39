// A test double for a program of the chain: it writes the block it received to
// $KORVALDEN_MACHINE/received-<its name>.txt and ends. Installed under the name of the program
// a scenario hands over to.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/common_block.h"
#include "platform/process.h"

int main(int, char** argv) {
    std::string name = argv[0];
    name = name.substr(name.rfind('/') + 1);
    std::string bytes = platform::take_received_block();
    common::CommonBlock block;
    bool ok = common::CommonBlock::deserialise(bytes, block);
    const char* machine = std::getenv("KORVALDEN_MACHINE");
    if (machine == nullptr) return 2;
    std::string path = std::string(machine) + "/received-" + name + ".txt";
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) return 3;
    std::fprintf(out, "valid=%d\nfunction_code=%g\nstarted=%g\n", ok ? 1 : 0, block.function_code,
                 block.started);
    std::fprintf(out, "display_type=%s\nprogram_path=%s\ndata_path=%s\n",
                 block.display_type.c_str(), block.program_path.c_str(), block.data_path.c_str());
    std::fprintf(out, "company_prefix=%s\nperiod_from=%s\nperiod_to=%s\n",
                 block.company_prefix.c_str(), block.period_from.c_str(), block.period_to.c_str());
    std::fprintf(out, "block_hex=%s\n", platform::encode_hex(bytes).c_str());
    std::fclose(out);
    return 0;
}
