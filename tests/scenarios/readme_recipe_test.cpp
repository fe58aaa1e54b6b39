// The README's install recipe, run as it stands there: its marked lines as a shell script in a
// scratch home, the programs as installed, headless, the operator's keys on each program's
// standard input, to the master menu. A README whose recipe no longer works fails here.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The lines between the recipe's marks, without their four spaces of indent.
std::vector<std::string> recipe_lines(const std::string& readme) {
    const std::string begin = "<!-- install recipe -->", end = "<!-- end of the install recipe -->";
    const std::size_t from = readme.find(begin), to = readme.find(end);
    std::vector<std::string> lines;
    if (from == std::string::npos || to == std::string::npos || to < from) return lines;
    std::istringstream block(readme.substr(from + begin.size(), to - from - begin.size()));
    for (std::string line; std::getline(block, line);)
        if (line.starts_with("    ")) lines.push_back(line.substr(4));
    return lines;
}

TEST(ReadmeRecipe, InstallsAndReachesTheMasterMenu) {
    const std::vector<std::string> lines =
        recipe_lines(read_file(std::string(KORVALDEN_SOURCE_DIR) + "/README.md"));
    ASSERT_GE(lines.size(), 5u) << "no marked install recipe in README.md";

    char pattern[] = "/tmp/korvalden-readme-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string home = pattern;
    write_file(home + "/setup.keys", "CC<F7>x");
    write_file(
        home + "/taly.keys",
        "x<Enter>ACME TOOL CO<Enter>12 MAIN ST<Enter>FRESNO, CA 93721<Enter><Down><Down><Down>W"
        "<F7><dump><Ctrl-S>");
    // The recipe as written; its two programs get their keys, and "today" is a fixed day (the
    // recipe asks for another on the 29th of February).
    std::string script = "set -e\n";
    for (std::string line : lines) {
        if (const std::size_t at = line.find("$(date +%m-%d)"); at != std::string::npos)
            line.replace(at, 14, "06-15");
        if (const std::size_t at = line.find("./SETUP"); at != std::string::npos)
            line.insert(at + 7, " < \"$HOME/setup.keys\"");
        if (const std::size_t at = line.find("./1989TALY"); at != std::string::npos)
            line.insert(at + 10, " < \"$HOME/taly.keys\"");
        script += line + "\n";
    }
    write_file(home + "/recipe.sh", script);

    // From the source folder, where the recipe's `build/bin` is the programs as installed.
    const std::string product = KORVALDEN_PRODUCT_BIN_DIR;
    const std::string build = product.substr(0, product.rfind("/bin"));
    const std::string command = "cd '" + build + "/..' && mkdir -p '" + home + "/src/build' && " +
                                "ln -sfn '" + product + "' '" + home + "/src/build/bin' && cd '" +
                                home + "/src' && env -i PATH=\"$PATH\" HOME='" + home +
                                "' KORVALDEN_CONSOLE=headless KORVALDEN_SCREEN_LOG='" + home +
                                "/screens.log' KORVALDEN_PDF=off bash '" + home +
                                "/recipe.sh' > '" + home + "/out.log' 2>&1";
    const int status = std::system(command.c_str());
    const std::string screens = read_file(home + "/screens.log");
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << script << read_file(home + "/out.log") << screens;
    EXPECT_NE(screens.find("MASTER MENU"), std::string::npos) << screens;
    EXPECT_NE(read_file(home + "/payroll/C/PAY89/DRIVE.FL").find("C:\\PAY89\\"), std::string::npos);
    if (::testing::Test::HasFailure())
        std::printf("kept %s\n", home.c_str());
    else
        std::system(("rm -rf '" + home + "'").c_str());
}

}  // namespace
